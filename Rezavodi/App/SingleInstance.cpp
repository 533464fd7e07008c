#include "Rezavodi/App/SingleInstance.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

namespace {

// Why `folder` may not hold the lock and the socket, or nothing when it may: a
// folder (not a link to one) of this user's that no one else may enter.
std::optional<QString> notPrivate(const QString& folder) {
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(status.st_mode)) return folder + QStringLiteral(" is a link");
    if (!S_ISDIR(status.st_mode)) return folder + QStringLiteral(" is not a folder");
    if (status.st_uid != ::geteuid()) return folder + QStringLiteral(" belongs to another user");
    if ((status.st_mode & 077) != 0) return folder + QStringLiteral(" is open to other users");
    return std::nullopt;
}

// Whether a process with this id runs now (whoever's it is).
bool processRuns(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

Expected<QString> SingleInstance::privateFolder(const QString& runtime, const QString& temporary) {
    QString why;
    if (runtime.isEmpty())
        why = QStringLiteral("XDG_RUNTIME_DIR is not set");
    else if (!QDir::isAbsolutePath(runtime))
        why = QStringLiteral("XDG_RUNTIME_DIR is not an absolute path");
    else if (const auto problem = notPrivate(runtime))
        why = *problem;
    else
        return runtime;

    const QString fallback = QDir(temporary).filePath(QStringLiteral("rezavodi-") + QString::number(::geteuid()));
    std::optional<QString> problem;
    if (!QDir::isAbsolutePath(fallback)) {
        problem = fallback + QStringLiteral(" is not an absolute path");
    } else if (::mkdir(QFile::encodeName(fallback).constData(), 0700) == 0) {
        // Whatever the umask took away, the owner needs all three and no one else any.
        ::chmod(QFile::encodeName(fallback).constData(), 0700);
        problem = notPrivate(fallback);
    } else if (errno == EEXIST) {
        problem = notPrivate(fallback);
    } else {
        problem = fallback + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!problem) return fallback;
    return Error{(why + QStringLiteral("; ") + *problem).toStdString()};
}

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
    if (lock_.tryLock(0) || (lock_.error() == QLockFile::LockFailedError && takeOverOrphanedLock())) {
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

bool SingleInstance::takeOverOrphanedLock() {
    // The lock file names its owner. One that cannot be read was cut short by a
    // crash or a full disk; one that names a process that is gone was left by a
    // crash, whatever host name it has. The removal succeeds only while no living
    // process holds the file's own lock, so a launch that has just made the file
    // and is still writing its owner keeps it. Two launches that find the same
    // orphan take turns (under the lock beside it that the toolkit uses for the
    // same purpose), so neither removes the lock the other has just made.
    QLockFile removal(lockPath_ + QStringLiteral(".rmlock"));
    if (!removal.tryLock(0)) return false;
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock_.getLockInfo(&pid, &host, &application) && processRuns(pid)) return false;
    if (!lock_.removeStaleLockFile()) return false;
    WindowLog::log([&] { return "single instance: took over the orphaned lock " + lockPath_.toStdString(); });
    return lock_.tryLock(0);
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
            // The oldest connection makes room for a new one: a later launch sends
            // its request at once, so connections kept open idle cannot shut it out.
            while (!peers_.isEmpty() && peers_.size() >= std::max(1, maxConnections)) drop(peers_.first());
            peers_.append(peer);
            connect(peer, &QObject::destroyed, this, [this, peer] { peers_.removeOne(peer); });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            // One that keeps silent is dropped in time.
            QTimer::singleShot(requestTimeout, peer, [this, peer] { drop(peer); });
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine()) {
                    // Nothing but the one short line is ever expected.
                    if (peer->bytesAvailable() > 64) drop(peer);
                    return;
                }
                const QByteArray line = peer->readLine(64);
                if (line != reopenMessage) {
                    drop(peer);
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

void SingleInstance::drop(QLocalSocket* peer) {
    peers_.removeOne(peer);
    peer->abort();
    peer->deleteLater();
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
