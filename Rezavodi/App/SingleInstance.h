#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "CorvaneKit/Model/Expected.h"

class QSocketNotifier;

namespace corvane {

// One running application per user: the first launch holds a lock file and
// listens on a local socket beside it (in a folder only this user can reach); a
// later launch finds the lock taken, asks the running one to reopen over the
// socket and ends. A lock left by a crashed run, whether it names a process that
// no longer exists or now runs another program, or cannot be read at all (cut
// short by the crash or by a full disk), is taken over, as is its socket. So is
// any lock whose holder does not answer in time once no running process holds it
// and nobody listens on its socket, whatever process and host it names. A
// running one that is quitting marks its lock so and stops listening: a later
// launch then waits for it to let go of the lock, however long its quit takes,
// and runs itself, or hands over to the launch that runs first. One that is
// starting marks its lock so until its event loop turns: a later launch says at
// once that it waits for its answer, and waits however long its start takes.
// One that runs but is too busy to answer in time is waited for as well. Each
// wait ends early only for a holder that has stopped going on for good: one
// stopped by a signal or a debugger, or (starting or running) one whose main
// thread has not run at all for as long. Anything but a file at the lock's path
// (a folder, a link, a named pipe…) is nothing of ours: a launch says so at
// once and leaves it there.
//
// Launches take turns under a lock on the folder to make the lock file, lock it
// and write it, and to take a leftover over, so none ever finds another's lock
// between its making and its locking and takes it for a leftover. A guard that
// ends removes the socket and the lock only while they are still its own.
class SingleInstance : public QObject {
public:
    enum class Role {
        primary,    // this process runs the application
        secondary,  // another one runs it and was asked to reopen
        silent,     // another one holds the lock and runs, but did not answer
        blocked,    // something that is not a lock file stands at the lock's path
        stopped,    // the one that holds the lock has stopped going on for good: see stoppedHolder()
    };

    // What the one that holds the lock is doing, as its lock says.
    enum class Stage { starting, running, quitting };
    // How a launch found a holder it gave up on, at every look for stoppedWait.
    enum class Seen {
        stopped,   // stopped by a signal or a debugger
        asleep,    // its main thread waited for something that never came, and never ran
        onDevice,  // its main thread waited on a disk or a mount that never answered, and never ran
    };

    // The message a later launch sends, and the running one's answer.
    static constexpr const char* reopenMessage = "reopen\n";
    static constexpr const char* reopenAnswer = "ok\n";
    // The line a running one's lock ends with as it begins to quit.
    static constexpr const char* quittingLine = "quitting\n";
    // The line a primary's lock ends with until its event loop first turns, and
    // so until it can answer.
    static constexpr const char* startingLine = "starting\n";

    // The folder for the lock and the socket: `runtime` (the user's runtime
    // folder, empty when unset) where it is a folder of this user's that no one
    // else may enter; otherwise "rezavodi-<uid>" in `temporary`, made with mode
    // 0700 when it is not there. Never a link, a folder of another user's or one
    // open to others: when neither will do, the error says why, in a few words.
    static Expected<QString> privateFolder(const QString& runtime, const QString& temporary);

    // `folder` holds "<name>.lock" and "<name>.socket"; it must exist.
    explicit SingleInstance(const QString& folder, const QString& name = QStringLiteral("rezavodi"));
    ~SingleInstance() override;

    // Decides this process's role; a primary listens from now on, a secondary has
    // already delivered its request. `waitSeconds` bounds how long a secondary
    // waits for the running one to listen and answer.
    Role claim(double waitSeconds = 3);

    // Called on the primary, from the event loop, once for every reopen request
    // it answered, at a later turn than the one that answered it: the requests
    // waiting together are all answered before the first is acted on.
    std::function<void()> onReopen;
    // Called as a launch begins to wait, once for each holder it waits for, with
    // that one's process id: at once for one that quits (until it ends) or
    // starts (until it answers), and for one that runs once its answer is
    // later than usual. The wait lasts as long as that one goes on, so the
    // launch can say at once what it waits for.
    std::function<void(qint64 pid, Stage stage)> onWaiting;
    // What a launch says then, on one line.
    static std::string waitingSentence(qint64 pid, Stage stage);

    // The primary is quitting: it marks its lock so and stops listening, so that
    // a later launch waits for it to end and then runs, rather than asking it to
    // reopen or giving up on it. It keeps the lock until the guard goes.
    void quitting();

    // After claim() said blocked: what stands at the lock's path, in a few words
    // ("a folder", "a link", …).
    QString obstacle() const { return obstacle_; }

    // After claim() said stopped: the process that holds the lock, what it was
    // doing and how the launch found it.
    struct Holder {
        qint64 pid = 0;
        Stage stage = Stage::starting;
        Seen seen = Seen::stopped;
        bool operator==(const Holder&) const = default;
    };
    Holder stoppedHolder() const { return stoppedHolder_; }
    // What a launch says then, on one line: which process it waited for, what
    // it saw and what to do.
    static std::string stoppedSentence(const Holder& holder, const QString& lockPath, std::chrono::milliseconds wait);

    // How long a connection to the primary may take to send its request, and how
    // many may be open at once (beyond them, the oldest that has sent nothing
    // closes): idle ones would otherwise hold a descriptor each until the process
    // has none left. A turn of the event loop takes in at most that many new ones.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(3)};
    int maxConnections = 16;
    // A later launch waits for the one that holds the lock (quitting, starting,
    // or running and busy) for as long as that one goes on, however busy the
    // machine; it gives up only on one that has been stopped (by a signal, or by
    // a debugger) at every look for this long: such a one goes on only once
    // someone lets it. Starting or running, one whose main thread has not run at
    // all for this long (it waits in the system for something that does not
    // come: a named pipe, a hung mount) is given up on too; a quit is left to end.
    std::chrono::milliseconds stoppedWait{std::chrono::minutes(2)};
    // A while as a launch says it: "2 minutes", "90 seconds", "300 ms".
    static std::string spoken(std::chrono::milliseconds wait);
    // How many connections may wait to be taken in.
    static constexpr int listenQueue = 50;

    QString socketPath() const { return socketPath_; }
    QString lockPath() const { return lockPath_; }

private:
    enum class Claim {
        owned,   // this guard holds the lock now
        held,    // another process holds it, or is deciding whether to
        noLock,  // the folder cannot hold a lock
        blocked,  // something that is not a lock file stands in its place
    };
    Claim settle(bool unanswered, double turnSeconds);
    enum class Made { made, exists, failed };
    Made makeLock();
    bool isLeftover(bool unanswered) const;
    bool removeLeftover() const;
    enum class Answer {
        reopened,
        quitting,  // the holder quits: its process id is in `quitter`
        stopped,   // the holder, starting, has been stopped for good
        none,
    };
    struct Asked {
        Answer answer = Answer::none;
        qint64 quitter = 0;
    };
    Asked askToReopen(double waitSeconds);
    qint64 quittingHolder() const;
    void tellWaiting(qint64 pid, Stage stage);
    void giveUp(const Holder& holder);
    bool waitForRelease(qint64 quitter, bool tell);
    // The lock's last line: starting, quitting or, with nullptr, none.
    void markLock(const char* line);
    void stopListening();
    struct Peer;
    enum class Outcome { waiting, done, request };
    void listen();
    void accept();
    Outcome serve(Peer& peer);
    void keep(const Peer& peer);
    void makeRoom();
    void read(Peer* peer);
    void drop(Peer* peer);
    void reopened();
    void actOnReopen();

    QString folder_;
    QString obstacle_;
    QString lockPath_;
    QString socketPath_;
    int lock_ = -1;    // the lock file this guard made and holds, or -1
    qsizetype ownerLength_ = 0;  // the length of the owner's lines in it, before its last line
    bool starting_ = false;      // its lock says so
    Holder stoppedHolder_;
    qint64 toldAnswer_ = 0;      // the holder this launch said it waits for the answer of
    int reopens_ = 0;            // requests answered and not acted on yet
    int server_ = -1;  // the listening socket, or -1
    // The socket file this guard bound, by device and inode: the one it removes.
    struct FileId {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileId&) const = default;
    };
    std::optional<FileId> socketFile_;
    QSocketNotifier* serverNotifier_ = nullptr;
    std::vector<std::unique_ptr<Peer>> peers_;  // the open connections, oldest first
};

}  // namespace corvane
