#include "Rezavodi/App/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : lockPath_(QDir(folder).filePath(name + QStringLiteral(".lock"))),
      socketPath_(QDir(folder).filePath(name + QStringLiteral(".socket"))),
      lock_(lockPath_) {
    // Only a lock whose process is gone is stale, however old it is.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

SingleInstance::Role SingleInstance::claim(double waitSeconds) {
    if (lock_.tryLock(0)) {
        listen();
        return Role::primary;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        // The folder cannot hold a lock: run without the guard rather than not at all.
        WindowLog::log([&] { return "single instance: no lock in " + lockPath_.toStdString() + "; running anyway"; });
        return Role::primary;
    }
    return askToReopen(waitSeconds) ? Role::secondary : Role::silent;
}

void SingleInstance::listen() {
    // A socket file left by a crashed run would make listening fail.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        WindowLog::log([&] { return "single instance: cannot listen: " + server_->errorString().toStdString(); });
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine()) {
                    // Nothing but the one short line is ever expected.
                    if (peer->bytesAvailable() > 64) peer->abort();
                    return;
                }
                const QByteArray line = peer->readLine(64);
                if (line != reopenMessage) {
                    peer->abort();
                    return;
                }
                peer->write(reopenAnswer);
                peer->flush();
                peer->disconnectFromServer();
                WindowLog::log([] { return std::string("reopen requested by a second launch"); });
                if (onReopen) onReopen();
            });
        }
    });
}

bool SingleInstance::askToReopen(double waitSeconds) {
    const QDeadlineTimer deadline(static_cast<qint64>(waitSeconds * 1000));
    // The running one may hold the lock a moment before it listens: try again
    // until the deadline.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(reopenMessage);
            if (!socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
                return false;
            while (!socket.canReadLine() &&
                   socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            }
            return socket.readLine(64) == reopenAnswer;
        }
        QThread::msleep(50);
    }
    return false;
}

}  // namespace corvane
