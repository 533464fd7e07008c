#pragma once

#include <functional>
#include <memory>

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

namespace corvane {

// One running application per user: the first launch holds a lock file and
// listens on a local socket beside it (in the user's runtime folder); a later
// launch finds the lock taken, asks the running one to reopen over the socket
// and ends. A lock left by a crashed run names a process that no longer exists,
// and is taken over, as is its socket.
class SingleInstance : public QObject {
public:
    enum class Role {
        primary,    // this process runs the application
        secondary,  // another one runs it and was asked to reopen
        silent,     // another one holds the lock but did not answer
    };

    // The message a later launch sends, and the running one's answer.
    static constexpr const char* reopenMessage = "reopen\n";
    static constexpr const char* reopenAnswer = "ok\n";

    // `folder` holds "<name>.lock" and "<name>.socket"; it must exist.
    explicit SingleInstance(const QString& folder, const QString& name = QStringLiteral("rezavodi"));
    ~SingleInstance() override;

    // Decides this process's role; a primary listens from now on, a secondary has
    // already delivered its request. `waitSeconds` bounds how long a secondary
    // waits for the running one to listen and answer.
    Role claim(double waitSeconds = 3);

    // Called on the primary, from the event loop, for every reopen request.
    std::function<void()> onReopen;

    QString socketPath() const { return socketPath_; }
    QString lockPath() const { return lockPath_; }

private:
    bool askToReopen(double waitSeconds);
    void listen();

    QString lockPath_;
    QString socketPath_;
    QLockFile lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace corvane
