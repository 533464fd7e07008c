#include "Rezavodi/App/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSocketNotifier>
#include <QSysInfo>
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

// The socket's address, or nothing when the path does not fit in one.
std::optional<sockaddr_un> socketAddress(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    return address;
}

// The first line of `bytes` as the toolkit's readLine(64) gives it: at most 63
// bytes, up to and with its line feed.
QByteArray firstLine(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\n');
    return bytes.left(std::min<qsizetype>(end < 0 ? bytes.size() : end + 1, 63));
}

// What stands at `path` when it is not a file: "a folder", "a link", …; nothing
// when it is a file or nothing is there.
std::optional<QString> notAFile(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
    if (S_ISDIR(status.st_mode)) return QStringLiteral("a folder");
    if (S_ISLNK(status.st_mode)) return QStringLiteral("a link");
    if (S_ISFIFO(status.st_mode)) return QStringLiteral("a named pipe");
    if (S_ISSOCK(status.st_mode)) return QStringLiteral("a socket");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return QStringLiteral("a device");
    return QStringLiteral("something other than a file");
}

// The file at `path` open for reading, or -1 when it is not a file: never
// through a link, nor a named pipe, which would block the launch, nor a device,
// which may never end.
int openFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0 || !S_ISREG(named.st_mode)) return -1;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // Something else may have taken its name in between.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads what `fd` gives, up to `size` bytes, and closes it: the length read.
size_t readAndClose(int fd, char* buffer, size_t size) {
    size_t length = 0;
    while (length < size) {
        const ssize_t got = ::read(fd, buffer + length, size - length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        length += static_cast<size_t>(got);
    }
    ::close(fd);
    return length;
}

// Whether a running process holds the lock of the file at `path`, as the
// toolkit's lock files do for as long as they are locked.
bool heldByAProcess(const QString& path) {
    const int fd = openFile(path);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // and with it the lock, when this took it
    return held;
}

// What a lock file says of its owner (see ownerText()).
struct Owner {
    qint64 pid = 0;  // none when 0: the file is cut short, empty or not a lock
    QString program;
    bool quitting = false;
    bool starting = false;
};

// A lock of ours is a few short lines: no more than this is read of one.
constexpr size_t ownerBytes = 512;

Owner ownerOf(const QString& path) {
    Owner owner;
    const int fd = openFile(path);
    if (fd < 0) return owner;
    char buffer[ownerBytes];
    const size_t length = readAndClose(fd, buffer, sizeof buffer);
    const QList<QByteArray> lines = QByteArray(buffer, static_cast<qsizetype>(length)).split('\n');
    bool number = false;
    const qint64 pid = lines.value(0).toLongLong(&number);
    if (!number || pid <= 0) return owner;
    owner.pid = pid;
    owner.program = QString::fromUtf8(lines.value(1));
    // After the five lines of its owner.
    const QByteArray last = lines.size() > 5 ? lines[5] + '\n' : QByteArray();
    owner.quitting = last == SingleInstance::quittingLine;
    owner.starting = last == SingleInstance::startingLine;
    return owner;
}

// What a look at a process's main thread finds: its state ('R' running or
// ready to, 'S' asleep, 'D' waiting on a device, 'T' or 't' stopped…) and how
// often it has given up the processor. A thread that ran at all between two
// looks gave it up at least once since, or is running or ready to at the second.
struct MainThread {
    char state = 0;
    unsigned long long switches = 0;
};

std::optional<MainThread> mainThreadOf(qint64 pid) {
    if (pid <= 0) return std::nullopt;
    const std::string id = std::to_string(pid);
    const int fd = ::open(("/proc/" + id + "/task/" + id + "/status").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[4096];
    const size_t length = readAndClose(fd, buffer, sizeof buffer);
    MainThread thread;
    bool switches = false;
    std::string_view rest(buffer, length);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        if (key == "State" && !value.empty()) {
            thread.state = value.front();
        } else if (key == "voluntary_ctxt_switches" || key == "nonvoluntary_ctxt_switches") {
            thread.switches += std::strtoull(std::string(value).c_str(), nullptr, 10);
            switches = true;
        }
    }
    if (thread.state == 0 || !switches) return std::nullopt;
    return thread;
}

bool isStopped(char state) { return state == 'T' || state == 't'; }

const char* stageName(SingleInstance::Stage stage) {
    switch (stage) {
    case SingleInstance::Stage::starting: return "starting";
    case SingleInstance::Stage::quitting: return "quitting";
    case SingleInstance::Stage::running: break;
    }
    return "running";
}

// Whether a process listens on the socket at `address`: a connection to it is
// taken, or waits for room in its queue.
bool listenedOn(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;  // cannot tell: as if it were
    const bool listened =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EAGAIN;
    ::close(fd);
    return listened;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    pollfd entry{fd, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Whether two status records are of the same file: a name may stand for another
// file by now.
bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The file name of the program process `pid` ("self" for this one) runs, as the
// toolkit's lock files name their owner, or nothing when it cannot be read.
QString programOf(const QByteArray& pid) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(("/proc/" + pid + "/exe").constData(), target, sizeof target);
    if (length <= 0) return {};
    QByteArray path(target, length);
    // A program replaced on disk while it runs.
    if (path.endsWith(" (deleted)")) path.chop(10);
    return QFileInfo(QFile::decodeName(path)).fileName();
}

// Whether process `pid` runs a program other than `program`, the one its lock
// names; one that cannot be read (another user's) may be it.
bool runsAnotherProgram(qint64 pid, const QString& program) {
    const QString running = programOf(QByteArray::number(pid));
    return !running.isEmpty() && running != QFileInfo(program).fileName();
}

// The owner a lock file names, in the toolkit's lines, which earlier builds read:
// process id, program, host name, the machine's id and its boot's id.
QByteArray ownerText() {
    return QByteArray::number(static_cast<qint64>(::getpid())) + '\n' + programOf("self").toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

// The turn launches take to make the lock file, lock it and write it, and to
// take a leftover over: a lock on the folder itself. It goes with the process
// that holds it, where a file kept for the purpose could be left behind (empty,
// or a folder in its place) and shut every launch out.
class Turn {
public:
    enum class State {
        taken,
        busy,  // another process held it all the while
        none,  // the folder cannot be locked
    };

    // Waits at most `seconds` for the turn.
    Turn(const QString& folder, double seconds) {
        fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        const QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) return;
            if (deadline.hasExpired()) {
                state_ = State::busy;
                return;
            }
            QThread::msleep(5);
        }
        state_ = State::taken;
    }
    ~Turn() {
        if (fd_ >= 0) ::close(fd_);  // and with it the turn
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::none;
};

// Whether the holder a launch waits for has stopped going on for good: stopped
// (by a signal or a debugger) at every look for the guard's stoppedWait or,
// where asleep counts too, one whose main thread did not run once between the
// looks of that while. One that went on at any look, or another process in its
// place, starts the while again.
class StopWatch {
public:
    enum class Counts { stoppedOnly, stoppedOrAsleep };
    StopWatch(std::chrono::milliseconds wait, Counts counts) : wait_(wait), counts_(counts) {}

    bool stoppedForGood(qint64 pid) {
        const std::optional<MainThread> now = mainThreadOf(pid);
        const bool still = now && pid == pid_ &&
                           (isStopped(now->state) || (counts_ == Counts::stoppedOrAsleep && now->state != 'R' &&
                                                       now->switches == last_.switches));
        last_ = now.value_or(MainThread{});
        if (!still) {
            pid_ = pid;
            since_.invalidate();
            return false;
        }
        if (!since_.isValid()) since_.start();
        return since_.hasExpired(wait_.count());
    }

    // How it found the holder at the last look.
    SingleInstance::Seen seen() const {
        if (isStopped(last_.state)) return SingleInstance::Seen::stopped;
        return last_.state == 'D' ? SingleInstance::Seen::onDevice : SingleInstance::Seen::asleep;
    }

private:
    std::chrono::milliseconds wait_;
    Counts counts_;
    qint64 pid_ = 0;
    MainThread last_;
    QElapsedTimer since_;  // gone nowhere at every look since then
};

}  // namespace

// A connection from a later launch (or anyone else who may reach the folder):
// what it sent so far, and the timer that drops it when it keeps silent.
struct SingleInstance::Peer {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* silence = nullptr;
    QByteArray received;
};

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

std::string SingleInstance::waitingSentence(qint64 pid, Stage stage) {
    // The one quitting is waited for until it ends, the others until they answer.
    return "Rezavodi: waiting for the one " + std::string(stageName(stage)) + " (process " + std::to_string(pid) +
           (stage == Stage::quitting ? ") to end." : ") to answer.");
}

std::string SingleInstance::stoppedSentence(const Holder& holder, const QString& lockPath,
                                            std::chrono::milliseconds wait) {
    const std::string pid = std::to_string(holder.pid);
    const std::string who =
        "Rezavodi: the Rezavodi " + std::string(stageName(holder.stage)) + " (process " + pid + ") ";
    const std::string holds = " and still holds " + lockPath.toStdString() + "; ";
    const std::string again = ", then start Rezavodi again.";
    if (holder.seen == Seen::stopped)
        return who + "has been stopped for " + spoken(wait) + holds + "let it go on (kill -CONT " + pid +
               ") or end it (kill -KILL " + pid + ")" + again;
    const char* waited = holder.seen == Seen::onDevice ? "on a disk or a mount that does not respond"
                                                       : "for something that does not come";
    return who + "does not answer: its main thread has waited " + spoken(wait) + ", without running once, " +
           waited + "," + holds + "end it (kill -KILL " + pid + ")" + again;
}

std::string SingleInstance::spoken(std::chrono::milliseconds wait) {
    const auto count = wait.count();
    const auto in = [&](long long unit, const char* one, const char* many) {
        return std::to_string(count / unit) + (count == unit ? one : many);
    };
    if (count > 0 && count % 60'000 == 0) return in(60'000, " minute", " minutes");
    if (count > 0 && count % 1000 == 0) return in(1000, " second", " seconds");
    return std::to_string(count) + " ms";
}

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : folder_(folder),
      lockPath_(QDir(folder).filePath(name + QStringLiteral(".lock"))),
      socketPath_(QDir(folder).filePath(name + QStringLiteral(".socket"))) {}

SingleInstance::~SingleInstance() {
    // Ending before its event loop turned, it never answers: a launch meanwhile
    // is not to wait for it.
    if (starting_) markLock(nullptr);
    stopListening();
    if (lock_ >= 0) {
        // Removed while still held, and only while it is this guard's own: once
        // let go, the file is a leftover that another launch may take over and
        // make its own lock in its place, which must stay.
        struct stat held {};
        struct stat named {};
        if (::fstat(lock_, &held) == 0 && ::lstat(QFile::encodeName(lockPath_).constData(), &named) == 0 &&
            sameFile(held, named))
            ::unlink(QFile::encodeName(lockPath_).constData());
        ::close(lock_);
    }
}

void SingleInstance::quitting() {
    // Written before it stops listening: a launch that finds nobody listening
    // reads the lock again and learns why.
    markLock(quittingLine);
    stopListening();
    // A monitor on its way out opens no window.
    reopens_ = 0;
    WindowLog::log([] { return std::string("single instance: quitting; a later launch waits for this one to end"); });
}

SingleInstance::Role SingleInstance::claim(double waitSeconds) {
    // A launch deciding meanwhile holds the turn for a few system calls, unless
    // it is stopped: it is waited for as long as a holder's answer would be.
    Claim claim = settle(false, waitSeconds);
    int unanswered = 0;
    qint64 toldOf = 0;  // the last one quitting this launch said it waits for
    while (claim == Claim::held) {
        const Asked asked = askToReopen(waitSeconds);
        if (asked.answer == Answer::reopened) return Role::secondary;
        if (asked.answer == Answer::stopped) return Role::stopped;
        if (asked.answer == Answer::quitting) {
            // Once it has let go of its lock, this launch runs in its place, or
            // hands over to another launch that waited and ran first.
            if (!waitForRelease(asked.quitter, asked.quitter != toldOf)) return Role::stopped;
            toldOf = asked.quitter;
        } else if (++unanswered == 2) {
            // Its holder runs but is busy or hung, or another launch took the lock
            // over meanwhile and did not answer either.
            return Role::silent;
        }
        // Nobody answered in time. What the lock names proves nothing then: a
        // restart hands its process id to another program, and the machine may
        // have another name by now. Whether a running process still holds it decides.
        claim = settle(true, 0);
        // A leftover removed but no lock made in its place: asked again, as a held one.
        if (claim == Claim::noLock) claim = Claim::held;
    }
    switch (claim) {
    case Claim::owned:
        listen();
        return Role::primary;
    case Claim::noLock:
        // The folder cannot hold a lock: run without the guard rather than not at all.
        WindowLog::log([&] { return "single instance: no lock in " + lockPath_.toStdString() + "; running anyway"; });
        return Role::primary;
    case Claim::blocked:
        WindowLog::log([&] {
            return "single instance: " + lockPath_.toStdString() + " is " + obstacle_.toStdString() +
                   ", not a lock file";
        });
        return Role::blocked;
    case Claim::held:
        break;
    }
    return Role::silent;  // not reached: a held lock was asked about above
}

SingleInstance::Claim SingleInstance::settle(bool unanswered, double turnSeconds) {
    const Turn turn(folder_, turnSeconds);
    // Another launch is deciding: the one that makes the lock answers once it listens.
    if (turn.state() == Turn::State::busy) return Claim::held;
    const Made made = makeLock();
    if (made != Made::exists) return made == Made::made ? Claim::owned : Claim::noLock;
    // Nothing a launch of ours makes: left where it is, and named.
    if (const std::optional<QString> what = notAFile(lockPath_)) {
        obstacle_ = *what;
        return Claim::blocked;
    }
    // Without turns (a folder that cannot be locked) nothing is taken over: a
    // lock another launch has just made would look the same as a leftover.
    if (turn.state() != Turn::State::taken || !isLeftover(unanswered) || !removeLeftover()) return Claim::held;
    WindowLog::log([&] {
        return "single instance: took over the lock " + lockPath_.toStdString() +
               (unanswered ? " that nobody answered for" : " of a run that is gone");
    });
    const Made again = makeLock();
    if (again == Made::failed) return Claim::noLock;
    return again == Made::made ? Claim::owned : Claim::held;
}

SingleInstance::Made SingleInstance::makeLock() {
    const QByteArray path = QFile::encodeName(lockPath_);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? Made::exists : Made::failed;
    // Held from the start, so that no launch takes it for a leftover while this
    // one runs, and let go only as it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::string why = std::strerror(errno);
        WindowLog::log([&] { return "single instance: cannot lock " + lockPath_.toStdString() + ": " + why; });
    }
    // Starting until its event loop turns and it can answer.
    const QByteArray owner = ownerText();
    const QByteArray text = owner + startingLine;
    for (qsizetype written = 0; written < text.size();) {
        const ssize_t wrote = ::write(fd, text.constData() + written, static_cast<size_t>(text.size() - written));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A full disk: no lock rather than one cut short.
            ::unlink(path.constData());
            ::close(fd);
            return Made::failed;
        }
        written += wrote;
    }
    lock_ = fd;
    ownerLength_ = owner.size();
    starting_ = true;
    return Made::made;
}

void SingleInstance::markLock(const char* line) {
    starting_ = line == startingLine;
    if (lock_ < 0) return;
    // The two lines are as long as each other, so one takes the other's place
    // in a single write and a launch never reads a line cut short or none
    // between them.
    static_assert(std::char_traits<char>::length(startingLine) == std::char_traits<char>::length(quittingLine));
    if (!line) {
        while (::ftruncate(lock_, ownerLength_) != 0 && errno == EINTR) {}
        return;
    }
    const qsizetype length = static_cast<qsizetype>(std::strlen(line));
    for (qsizetype written = 0; written < length;) {
        const ssize_t wrote =
            ::pwrite(lock_, line + written, static_cast<size_t>(length - written), ownerLength_ + written);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;  // a full disk: a later launch finds it as it was
        written += wrote;
    }
}

bool SingleInstance::isLeftover(bool unanswered) const {
    // A launch of an earlier build, in the toolkit's own removal of a lock it
    // found stale, holds the file beside the lock meanwhile.
    if (heldByAProcess(lockPath_ + QStringLiteral(".rmlock"))) return false;
    if (unanswered) {
        // One that listens on the socket runs, even when it did not answer in time.
        const std::optional<sockaddr_un> address = socketAddress(socketPath_);
        return !address || !listenedOn(*address);
    }
    // Before asking, only a lock that cannot be read (cut short by a crash or a
    // full disk) or names a process that is gone or runs another program,
    // whatever its host name.
    const Owner owner = ownerOf(lockPath_);
    return owner.pid == 0 || !processRuns(owner.pid) || runsAnotherProgram(owner.pid, owner.program);
}

qint64 SingleInstance::quittingHolder() const {
    const Owner owner = ownerOf(lockPath_);
    return owner.quitting ? owner.pid : 0;
}

void SingleInstance::tellWaiting(qint64 pid, Stage stage) {
    WindowLog::log([&] {
        return "single instance: waiting for the one " + std::string(stageName(stage)) + " (process " +
               std::to_string(pid) + (stage == Stage::quitting ? ") to end: " : ") to answer: ") +
               lockPath_.toStdString();
    });
    if (onWaiting) onWaiting(pid, stage);
}

void SingleInstance::giveUp(const Holder& holder) {
    stoppedHolder_ = holder;
    WindowLog::log([&] {
        const std::string what = holder.seen == Seen::stopped    ? "has been stopped"
                                 : holder.seen == Seen::onDevice ? "has waited on a device without running"
                                                                 : "has slept without running";
        return "single instance: the one " + std::string(stageName(holder.stage)) + " (process " +
               std::to_string(holder.pid) + ") " + what + " for " + spoken(stoppedWait) + "; giving up on it";
    });
}

bool SingleInstance::waitForRelease(qint64 quitter, bool tell) {
    if (tell) tellWaiting(quitter, Stage::quitting);
    // However long its quit takes on a busy machine, as long as it goes on.
    StopWatch watch(stoppedWait, StopWatch::Counts::stoppedOnly);
    for (;;) {
        // Its holder keeps the file's own lock until it ends. A lock that says
        // anything else is another's, made once it had ended: another launch
        // that waited too runs now, and this one asks it to reopen.
        const Owner owner = ownerOf(lockPath_);
        if (!owner.quitting || owner.pid != quitter || !heldByAProcess(lockPath_)) return true;
        if (watch.stoppedForGood(quitter)) break;
        QThread::msleep(20);
    }
    giveUp({quitter, Stage::quitting, watch.seen()});
    return false;
}

bool SingleInstance::removeLeftover() const {
    // Only while no running process holds the file's own lock (its holder keeps
    // it from the moment it made the file until it ends), and only the file that
    // was locked here, not one made in its place meanwhile.
    const QByteArray path = QFile::encodeName(lockPath_);
    const int fd = openFile(lockPath_);
    if (fd < 0) return false;
    struct stat opened {};
    struct stat named {};
    const bool removed = ::fstat(fd, &opened) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                         ::lstat(path.constData(), &named) == 0 && sameFile(opened, named) &&
                         ::unlink(path.constData()) == 0;
    ::close(fd);  // and with it the lock on the file that is gone now
    return removed;
}

// Plain sockets rather than the toolkit's network module: a start then maps
// none of that module nor the proxy and Kerberos libraries it links.
void SingleInstance::listen() {
    const auto fail = [&](const char* step) {
        const std::string why = std::strerror(errno);
        WindowLog::log([&] { return "single instance: cannot listen: " + std::string(step) + ": " + why; });
        if (server_ >= 0) ::close(server_);
        server_ = -1;
        // It never answers: no launch is to wait for it as for one starting.
        markLock(nullptr);
    };
    const std::optional<sockaddr_un> address = socketAddress(socketPath_);
    if (!address) {
        errno = ENAMETOOLONG;
        return fail("the socket's path");
    }
    // A socket file left by a crashed run would make listening fail.
    ::unlink(address->sun_path);
    server_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (server_ < 0) return fail("socket");
    if (::bind(server_, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) return fail("bind");
    struct stat bound {};
    if (::lstat(address->sun_path, &bound) == 0) socketFile_ = FileId{bound.st_dev, bound.st_ino};
    // Only this user may connect, whatever the umask let through.
    ::chmod(address->sun_path, 0600);
    if (::listen(server_, listenQueue) != 0) return fail("listen");
    serverNotifier_ = new QSocketNotifier(server_, QSocketNotifier::Read, this);
    connect(serverNotifier_, &QSocketNotifier::activated, this, [this] { accept(); });
    // It answers from its event loop's first turn on; a launch meanwhile waits.
    QTimer::singleShot(0, this, [this] {
        if (starting_) markLock(nullptr);
    });
}

void SingleInstance::stopListening() {
    while (!peers_.empty()) drop(peers_.front().get());
    if (server_ < 0) return;
    delete serverNotifier_;
    serverNotifier_ = nullptr;
    ::close(server_);
    server_ = -1;
    // Only the socket file it bound: one in its place is another guard's, made
    // after this one's was removed behind its back.
    struct stat named {};
    if (socketFile_ && ::lstat(QFile::encodeName(socketPath_).constData(), &named) == 0 &&
        FileId{named.st_dev, named.st_ino} == *socketFile_)
        ::unlink(QFile::encodeName(socketPath_).constData());
    socketFile_.reset();
}

void SingleInstance::accept() {
    // Only so many a turn: a client that connects in a loop would otherwise keep
    // the event loop here, and the application with it.
    for (int taken = 0; taken < std::max(1, maxConnections); ++taken) {
        const int fd = ::accept4(server_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // none waiting, or none can be taken now: the notifier calls again
        }
        // A later launch sends its request as soon as it connects, so it is
        // mostly here already and answered without keeping the connection.
        Peer incoming;
        incoming.fd = fd;
        const Outcome outcome = serve(incoming);
        if (outcome == Outcome::waiting) {
            keep(incoming);
            continue;
        }
        ::close(fd);
        if (outcome == Outcome::request) reopened();
    }
}

SingleInstance::Outcome SingleInstance::serve(Peer& peer) {
    char buffer[256];
    const ssize_t got = ::recv(peer.fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return Outcome::waiting;
    if (got <= 0) return Outcome::done;  // gone before it finished its line
    peer.received.append(buffer, got);
    if (!peer.received.contains('\n'))
        // Nothing but the one short line is ever expected.
        return peer.received.size() > 64 ? Outcome::done : Outcome::waiting;
    if (firstLine(peer.received) != reopenMessage) return Outcome::done;
    // Acted on only when its launch is still there to hear the answer: one that
    // gave up and went has said so itself, and asks again, if at all, anew.
    const auto length = static_cast<ssize_t>(std::strlen(reopenAnswer));
    return ::send(peer.fd, reopenAnswer, static_cast<size_t>(length), MSG_NOSIGNAL) == length ? Outcome::request
                                                                                             : Outcome::done;
}

void SingleInstance::keep(const Peer& incoming) {
    auto peer = std::make_unique<Peer>(incoming);
    Peer* raw = peer.get();
    raw->notifier = new QSocketNotifier(raw->fd, QSocketNotifier::Read, this);
    connect(raw->notifier, &QSocketNotifier::activated, this, [this, raw] { read(raw); });
    // One that keeps silent is dropped in time.
    raw->silence = new QTimer(this);
    raw->silence->setSingleShot(true);
    connect(raw->silence, &QTimer::timeout, this, [this, raw] { drop(raw); });
    raw->silence->start(requestTimeout);
    peers_.push_back(std::move(peer));
    if (static_cast<int>(peers_.size()) > std::max(1, maxConnections)) makeRoom();
}

void SingleInstance::makeRoom() {
    // Any of them may have sent its request since it was last read: read them
    // all first, so that none holding one is closed in favour of an idle one.
    std::vector<Peer*> open;
    for (const auto& peer : peers_) open.push_back(peer.get());
    for (Peer* peer : open) read(peer);
    // Then the oldest that has sent nothing: a launch sends its request at once,
    // so connections kept open idle cannot shut it out.
    while (static_cast<int>(peers_.size()) > std::max(1, maxConnections)) {
        const auto idle =
            std::find_if(peers_.begin(), peers_.end(), [](const auto& p) { return p->received.isEmpty(); });
        drop(idle != peers_.end() ? idle->get() : peers_.front().get());
    }
}

void SingleInstance::read(Peer* peer) {
    const auto found = std::find_if(peers_.begin(), peers_.end(), [&](const auto& p) { return p.get() == peer; });
    if (found == peers_.end()) return;  // closed already
    const Outcome outcome = serve(*peer);
    if (outcome == Outcome::waiting) return;
    drop(peer);
    if (outcome == Outcome::request) reopened();
}

void SingleInstance::reopened() {
    // Acted on at a later turn of the loop, once it has answered every request
    // waiting now: acting (the settings window built on a busy machine) may
    // take long, and the launches behind this one would wait for it unanswered.
    if (++reopens_ == 1) QTimer::singleShot(0, this, [this] { actOnReopen(); });
}

void SingleInstance::actOnReopen() {
    if (reopens_ == 0) return;  // quitting meanwhile
    // One a turn: whoever asked meanwhile is answered before the next act.
    if (--reopens_ > 0) QTimer::singleShot(0, this, [this] { actOnReopen(); });
    WindowLog::log([] { return std::string("reopen requested by a second launch"); });
    if (onReopen) onReopen();
}

void SingleInstance::drop(Peer* peer) {
    const auto found = std::find_if(peers_.begin(), peers_.end(), [&](const auto& p) { return p.get() == peer; });
    if (found == peers_.end()) return;
    const std::unique_ptr<Peer> gone = std::move(*found);
    peers_.erase(found);
    // Called from their own signals: they go once those have returned.
    gone->notifier->setEnabled(false);
    gone->notifier->deleteLater();
    gone->silence->stop();
    gone->silence->deleteLater();
    ::close(gone->fd);
}

SingleInstance::Asked SingleInstance::askToReopen(double waitSeconds) {
    const auto slice = static_cast<qint64>(waitSeconds * 1000);
    QDeadlineTimer deadline(slice);
    StopWatch watch(stoppedWait, StopWatch::Counts::stoppedOrAsleep);
    bool stopped = false;
    // The one that holds the lock, while a running process does.
    const auto holder = [&]() -> std::optional<Owner> {
        Owner owner = ownerOf(lockPath_);
        if (owner.pid == 0 || !heldByAProcess(lockPath_)) return std::nullopt;
        return owner;
    };
    // Said at once: a start may take long on a busy machine.
    if (const std::optional<Owner> owner = holder(); owner && owner->starting && owner->pid != toldAnswer_)
        tellWaiting(toldAnswer_ = owner->pid, Stage::starting);
    // Once the wait for its answer has run out: a holder that is starting
    // answers once its event loop turns, and one that runs and listens once its
    // loop comes back to its socket, however long either takes on a busy
    // machine. Each is given as long again, for as long as it goes on.
    const auto waitLonger = [&](bool listens) {
        const std::optional<Owner> owner = holder();
        // Gone (its lock is a leftover now), or quitting: asked about anew.
        if (!owner || owner->quitting) return false;
        // Running, but it listens on nothing: it is not going to answer.
        if (!owner->starting && !listens) return false;
        const Stage stage = owner->starting ? Stage::starting : Stage::running;
        if (owner->pid != toldAnswer_) tellWaiting(toldAnswer_ = owner->pid, stage);
        if (watch.stoppedForGood(owner->pid)) {
            giveUp({owner->pid, stage, watch.seen()});
            stopped = true;
            return false;
        }
        deadline = QDeadlineTimer(std::max<qint64>(slice, 100));
        return true;
    };
    const std::optional<sockaddr_un> address = socketAddress(socketPath_);
    if (!address) return {};
    // The running one may hold the lock a moment before it listens: try again
    // until the deadline.
    bool listens = false;
    while (!deadline.hasExpired() || waitLonger(listens)) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return {};
        // A connection waits for room while the running one's queue is full (a
        // client that connects in a loop keeps it so), woken when there is some,
        // where one that gave up at once would hardly ever find room.
        const qint64 left = std::max<qint64>(1, deadline.remainingTime());
        const timeval limit{static_cast<time_t>(left / 1000), static_cast<suseconds_t>(left % 1000 * 1000)};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
            listens = true;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            QByteArray received;
            bool closed = false;  // by the running one, before it answered
            const size_t length = std::strlen(reopenMessage);
            if (waitFor(fd, POLLOUT, deadline)) {
                if (::send(fd, reopenMessage, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length)) {
                    closed = errno == EPIPE || errno == ECONNRESET;
                } else {
                    // On the one connection: its request is heard once, however
                    // long the answer takes.
                    char buffer[64];
                    while (!received.contains('\n') && (waitFor(fd, POLLIN, deadline) || waitLonger(true))) {
                        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                        closed = got <= 0 && received.isEmpty();
                        if (got <= 0) break;
                        received.append(buffer, got);
                    }
                }
            }
            ::close(fd);
            if (!closed) {
                if (firstLine(received) == reopenAnswer) return {Answer::reopened};
                return {stopped ? Answer::stopped : Answer::none};
            }
            // Closed unread, by one that began to quit meanwhile, or making room
            // for newer connections (a crowd of them came in before this one's
            // request was read): ask again.
            if (const qint64 quitter = quittingHolder()) return {Answer::quitting, quitter};
            QThread::msleep(10);
            continue;
        }
        const int why = errno;
        ::close(fd);
        // Refused or not there: nobody listens yet, or any more.
        if (const qint64 quitter = quittingHolder()) return {Answer::quitting, quitter};
        // Still waiting for room in a full queue: someone listens.
        listens = why == EAGAIN || why == EINTR;
        if (!listens) QThread::msleep(50);
    }
    return {stopped ? Answer::stopped : Answer::none};
}

}  // namespace corvane
