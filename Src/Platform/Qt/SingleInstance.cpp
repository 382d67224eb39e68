#include "Platform/Qt/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <spdlog/spdlog.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "Foundation/PrivateFiles.h"
#include "Foundation/ReplyParser.h"
#include "Foundation/SmallFile.h"

namespace briarton {

namespace {

// A folder of this user's that no one else may enter (nor replace: a link does not count).
bool isPrivateFolder(const QString& folder) {
    struct stat status {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// The session's runtime folder when it gives one of the user's own; else none, and the socket is
// in the app's data folder in the user's home. Never Qt's stand-in under the shared temporary
// folder: another user can make that first, and every start would then run on its own.
QString privateRuntimeFolder() {
    const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return isPrivateFolder(given) ? given : QString();
}

// The app's data folder as the folder itself, wherever links to it or to a folder above it lead:
// every start on the same data finds the same lock and socket, whichever way its path goes. Made
// private where it can be; where it cannot (another account owns it, its file system keeps no
// Unix modes) it is still the folder the data is in, and is locked all the same.
QString dataFolder() {
    // Without the app's name that would be the shared data folder of every program.
    if (QCoreApplication::applicationName().isEmpty()) {
        return QString();
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) {
        return QString();
    }
    PrivateFiles::makePrivateFolder(QFile::encodeName(data).toStdString());
    const QFileInfo folder(data);
    return folder.isDir() ? folder.canonicalFilePath() : QString();
}

QString inDataFolder(const char* file) {
    const QString folder = dataFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(file);
}

// The user at the other end of a connected Unix socket; none when the system does not say.
std::optional<uid_t> peerUser(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

bool isSameUser(int socket) {
    const auto user = peerUser(socket);
    return user && *user == ::geteuid();
}

bool addressOf(const QByteArray& path, sockaddr_un* address) {
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address->sun_path)) {
        return false;
    }
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

// A socket file of this user's at the path that no app answers at any more.
bool leftBehind(const QByteArray& path, const sockaddr_un& address) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid()) {
        return false;
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers = probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) {
        ::close(probe);
    }
    return !answers;
}

// The lock of the data folder: a kernel lock on the folder itself, which ends with the process that
// holds it, however it ends. Another account that may write in the folder can remove, rename or
// replace every file in it (with a pipe, a socket, a file of its own) between two starts, but not the
// folder: every start of this user on the data locks the same object, whatever is left in it. The
// lock file beside it tells only who holds the folder, in the lines "process id", "program", "host",
// for the message of a start that finds it held, and only from a file of this user's own; an empty or
// foreign file, as a crash, a full disk or another machine leaves it, locks nobody out.
enum class Locking { Taken, Held, Failed };

Locking lockOpen(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return Locking::Held;
        }
        if (errno != EINTR) {
            return Locking::Failed;
        }
    }
    return Locking::Taken;
}

// A regular file of this user's with no other name: the only lock file that may be written, or
// believed. What another account left at its name (its own file, one linked to another of this
// user's, a pipe) is neither.
bool isOwnPlainFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
           status.st_nlink == 1;
}

// The lock file when a regular file is at its name (made when missing), never through a link, and
// opened without waiting: a plain open of a pipe waits for good for a writer. For writing where this
// user may, else for reading; -1 for anything else found there.
int openLockFile(const QByteArray& path) {
    const int how = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | how, 0600);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd = ::open(path.constData(), O_RDONLY | how);
    }
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

bool isStillAt(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat there {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &there) == 0 && opened.st_dev == there.st_dev &&
           opened.st_ino == there.st_ino;
}

// What a running app keeps open: the locked folder, and the lock file where one could be locked.
struct FolderLock {
    int folder = -1;
    int file = -1;
};

// Locks the data folder (its path with no link in it) and then the lock file in it, which earlier
// versions of the app lock in its place: a start finds the data held while such an app runs, and
// such an app finds it held by this one. Held leaves nothing open; Failed leaves the folder open
// when only its lock failed (a file system that keeps none). A lock taken on a lock file that its
// holder removed on its way out (as earlier versions did) is on no file a later start finds: it is
// let go and the file there now is locked (a few times over at most, so that a folder whose files
// keep going cannot hold the start).
Locking lockFolder(const QByteArray& folder, const QByteArray& file, FolderLock* lock) {
    // Never waits: a folder cannot be a pipe, and a path that is no folder fails at once.
    lock->folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (lock->folder < 0) {
        return Locking::Failed;
    }
    const Locking locking = lockOpen(lock->folder);
    if (locking == Locking::Held) {
        ::close(lock->folder);
        lock->folder = -1;
    }
    if (locking != Locking::Taken) {
        return locking;
    }
    for (int attempt = 1; attempt <= 8; ++attempt) {
        lock->file = openLockFile(file);
        if (lock->file < 0) {
            return Locking::Taken;
        }
        const Locking locked = lockOpen(lock->file);
        if (locked == Locking::Held) {
            ::close(lock->file);
            ::close(lock->folder);
            *lock = {};
            return Locking::Held;
        }
        if (locked == Locking::Taken && !isStillAt(lock->file, file) && attempt < 8) {
            ::close(lock->file);
            continue;
        }
        if (locked == Locking::Failed) {
            ::close(lock->file);
            lock->file = -1;
        }
        break;
    }
    return Locking::Taken;
}

// Writes who holds the lock into its file, when that is this user's own file, open for writing.
void writeHolder(int fd) {
    if (fd < 0 || (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY || !isOwnPlainFile(fd)) {
        return;
    }
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string holder = std::to_string(::getpid()) + '\n' + QCoreApplication::applicationName().toStdString() +
                               '\n' + host + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, holder.data(), holder.size(), 0) != ssize_t(holder.size())) {
        spdlog::warn("SingleInstance: cannot write who holds the data folder: {}", std::strerror(errno));
    }
}

// Who the lock file says holds it, as far as that can be known: the program and process it names
// on another machine, as it says; on this one, only while that process runs (the file may be an
// ended app's, and the lock another's). Empty when it says no more.
struct Holder {
    QString program;
    QString process;
    QString host;  // empty: this machine
};

std::optional<Holder> holderOf(const QString& path) {
    // Only the lock file itself is read, as this user's app wrote it: not what a link in its place
    // leads to, not a pipe, and not what another account wrote.
    QByteArray said;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        if (isOwnPlainFile(fd)) {
            said.resize(1024);
            const ssize_t read = ::pread(fd, said.data(), said.size(), 0);
            said.resize(read > 0 ? int(read) : 0);
        }
        ::close(fd);
    }
    const QStringList lines = QString::fromUtf8(said).split(QLatin1Char('\n'));
    bool number = false;
    const long long process = lines.value(0).toLongLong(&number);
    if (lines.size() < 3 || !number || process <= 0 || process > std::numeric_limits<pid_t>::max()) {
        return std::nullopt;
    }
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    if (lines[2] != QString::fromLocal8Bit(host)) {
        return Holder{lines[1], QString::number(process), lines[2]};
    }
    if (::kill(pid_t(process), 0) != 0 && errno == ESRCH) {
        return std::nullopt;
    }
    return Holder{lines[1], QString::number(process), QString()};
}

// Why a start runs no app on the data folder it found held: reachable, when an app there could have
// answered it in the folder (it did not); else the folder is no one's alone, and no app listens there.
SingleInstance::Blocked blockedBy(const QString& lock, bool reachable) {
    const QString folder = lock.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                          : QFileInfo(lock).absolutePath();
    const std::optional<Holder> holder = holderOf(lock);
    QString named;
    QString shown;
    if (holder) {
        named = QStringLiteral(" (its lock file names %1, process %2 on %3)")
                    .arg(holder->program, holder->process,
                         holder->host.isEmpty() ? QStringLiteral("this machine") : holder->host);
        shown = holder->host.isEmpty()
                    ? QStringLiteral("锁文件记载的占用者是本机进程 %1（%2）。").arg(holder->process, holder->program)
                    : QStringLiteral("锁文件记载的占用者是 %1 上的进程 %2（%3）。")
                          .arg(holder->host, holder->process, holder->program);
    }
    if (reachable) {
        return {QStringLiteral("the data folder %1 is held by another process that does not answer%2; this start does "
                               "not run a second app on the same data")
                    .arg(folder, named),
                QStringLiteral("数据文件夹 %1 被另一个程序占用，它没有响应。").arg(folder) + shown};
    }
    return {QStringLiteral("the data folder %1 is held by another process%2, and this start cannot reach it: the "
                           "folder is open to other accounts, so no app listens in it; this start does not run a "
                           "second app on the same data")
                .arg(folder, named),
            QStringLiteral("数据文件夹 %1 被另一个程序占用。这个文件夹其他账户也能进入，占用它的程序不在其中"
                           "接收别的启动，这次启动无法把要打开的内容交给它。")
                    .arg(folder) +
                shown};
}

// Why a start runs no app on a data folder it cannot lock (another account keeps it from being
// read): nothing would keep a second app off the same data.
SingleInstance::Blocked cannotLock(const QString& lock, const char* error) {
    const QString folder = QFileInfo(lock).absolutePath();
    return {QStringLiteral("the data folder %1 cannot be locked (%2); this start does not run an app that a second one "
                           "could run beside on the same data")
                .arg(folder, QString::fromLocal8Bit(error)),
            QStringLiteral("数据文件夹 %1 无法锁定，这次启动不运行，以免另一次启动在同一份数据上再运行一个。").arg(folder)};
}

quint64 inodeOf(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode) ? quint64(status.st_ino) : 0;
}

}  // namespace

QString SingleInstance::dataSocketPath() {
    // Only in a folder no one else may enter: a socket there is where another account could listen
    // first, or replace it.
    const QString socket = inDataFolder(kDataSocketName);
    return isPrivateFolder(QFileInfo(socket).absolutePath()) ? socket : QString();
}

QString SingleInstance::lockPath() { return inDataFolder(kLockName); }

QString SingleInstance::socketPath(const QString& name) {
    if (name.startsWith(QLatin1Char('/')) || name.isEmpty()) {
        return name;
    }
    const QString runtime = privateRuntimeFolder();
    return runtime.isEmpty() ? dataSocketPath() : runtime + QLatin1Char('/') + name;
}

QString SingleInstance::defaultName() {
    const QString named = qEnvironmentVariable(kNameVariable);
    if (!named.isEmpty()) {
        return named;
    }
    // By the id, which every start of the user has, not by $USER, which a start may lack or change.
    return QStringLiteral("briarton-%1").arg(::geteuid());
}

std::optional<Dict> SingleInstance::message(const QString& pushFile, const QString& url, QString* error) {
    std::optional<Dict> message;
    if (!pushFile.isEmpty()) {
        std::string reason;
        std::optional<Dict> payload = readJsonObjectFile(QFile::encodeName(pushFile).toStdString(), kLongestPush, &reason);
        if (!payload) {
            *error = QStringLiteral("the push file cannot be read: ") + QString::fromStdString(reason);
            return std::nullopt;
        }
        message = Dict{{"push", std::move(*payload)}};
    } else if (!url.isEmpty()) {
        if (url.toUtf8().size() > kLongestPush) {
            *error = QStringLiteral("the address is longer than %1 bytes").arg(kLongestPush);
            return std::nullopt;
        }
        message = Dict{{"url", url.toStdString()}};
    }
    // The app reads the message as it goes out, which may be longer than the file it came from
    // (numbers written out in full): refused here, where the start can still say so.
    if (message && qint64(message->dump().size()) > kLongestMessage) {
        *error = QStringLiteral("the %1 makes a message longer than the %2 bytes the running app reads")
                     .arg(pushFile.isEmpty() ? QStringLiteral("address") : QStringLiteral("push"))
                     .arg(kLongestMessage);
        return std::nullopt;
    }
    return message;
}

namespace {

// What the app answers a message it took; it ends the connection without an answer otherwise.
constexpr std::string_view kTaken = R"({"taken": true})";

// Connects to an app of this user's at the path and sends it the text, then ends writing: the open
// connection, or -1 when no app of this user's answers there. *whole is false when the text did not
// go out whole within the time (the app ended the connection, or left its queue full).
int sendTo(const QByteArray& path, const std::string& text, int timeoutMs, bool* whole) {
    *whole = false;
    sockaddr_un address;
    if (!addressOf(path, &address)) {
        return -1;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return -1;
    }
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // No app listens where nothing answers, or where only a file left behind is.
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    // Only an app of this user gets what this start was given; another user's socket is no app of
    // ours, and this start goes on as the only one.
    if (!isSameUser(socket)) {
        spdlog::warn("SingleInstance: the socket {} is another user's: starting without it", address.sun_path);
        ::close(socket);
        return -1;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::send(socket, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (wrote > 0) {
            done += std::size_t(wrote);
        } else if (wrote < 0 && errno == EINTR) {
            continue;
        } else {
            spdlog::warn("SingleInstance: the message to the running app was cut off: {}", std::strerror(errno));
            break;
        }
    }
    // The end of writing ends the message.
    *whole = done == text.size() && ::shutdown(socket, SHUT_WR) == 0;
    return socket;
}

}  // namespace

// What became of a message handed to an app.
enum class SingleInstance::Handover {
    Nothing,   // no app has it: none answered, or one ended the connection before it read it all
    Taken,     // the app answered that it took it
    NotTaken,  // the app read it and ended the connection without taking it
    Waiting,   // the app has it, or may read it yet, and has not answered
};

// The app's answer to a message that went out whole, waited for until the deadline.
SingleInstance::Handover SingleInstance::answerOn(int socket, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd readable{socket, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(std::min<qint64>(deadline.remainingTime(), 60000)));
        // The answer is one short write: it comes whole, or not at all.
        char answer[64];
        const ssize_t got = ready > 0 ? ::recv(socket, answer, sizeof answer, MSG_DONTWAIT) : -1;
        if (got > 0) {
            return std::string_view(answer, std::size_t(got)) == kTaken ? Handover::Taken : Handover::NotTaken;
        }
        if (got == 0) {
            return Handover::NotTaken;  // read, and ended without an answer
        }
        if (ready > 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return Handover::Nothing;  // ended unread: the message is with no app
        }
        if (deadline.hasExpired()) {
            return Handover::Waiting;
        }
    }
}

bool SingleInstance::sendToRunning(const QString& name, const Dict& message, int timeoutMs) {
    const std::string text = message.dump();
    for (const QString& path : {socketPath(name), dataSocketPath()}) {
        bool whole = false;
        const int socket = path.isEmpty() ? -1 : sendTo(QFile::encodeName(path), text, timeoutMs, &whole);
        if (socket >= 0) {
            ::close(socket);
            return whole;
        }
    }
    return false;
}

SingleInstance::Handover SingleInstance::handOver(const QString& name, const std::string& message,
                                                  const QDeadlineTimer& deadline) {
    // The running app listens in its data folder too, whatever this start's session says: its
    // runtime folder may be another than this start's, or missing here, or made after it started.
    const QString named = socketPath(name);
    const QString data = dataSocketPath();
    for (const QString& path : {named, data == named ? QString() : data}) {
        bool whole = false;
        const int socket = path.isEmpty() ? -1 : sendTo(QFile::encodeName(path), message, 500, &whole);
        if (socket < 0) {
            continue;
        }
        const Handover handed = whole ? answerOn(socket, deadline) : Handover::Nothing;
        if (handed == Handover::Waiting) {
            handed_ = socket;
            return handed;
        }
        ::close(socket);
        if (handed != Handover::Nothing) {
            return handed;
        }
    }
    return Handover::Nothing;
}

struct SingleInstance::Connection {
    int socket = -1;
    QSocketNotifier* readable = nullptr;
    QTimer* deadline = nullptr;
    QByteArray received;
};

SingleInstance::~SingleInstance() {
    while (!connections_.empty()) {
        end(connections_.front());
    }
    for (const Listener& listener : listeners_) {
        ::close(listener.socket);
        if (listener.inode != 0 && inodeOf(listener.path) == listener.inode) {
            ::unlink(listener.path.constData());
        }
    }
    if (handed_ >= 0) {
        ::close(handed_);
    }
    // The lock goes last: a start that finds it free finds no socket of this app either. The file
    // stays: removing it could let an earlier version of the app and this one lock two files of the
    // same name.
    if (noteFd_ >= 0) {
        ::close(noteFd_);
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

SingleInstance::Start SingleInstance::start(const QString& name, const Dict& message, Blocked* why,
                                            std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    const std::string text = message.dump();
    const QString path = lockPath();
    for (;;) {
        // A message handed over on an earlier turn may be taken yet: it is waited for, never handed
        // again, and this start does not become the app while an app may still take it.
        Handover handed;
        if (handed_ >= 0) {
            handed = answerOn(handed_, deadline);
            if (handed != Handover::Waiting) {
                ::close(handed_);
                handed_ = -1;
            }
        } else {
            handed = handOver(name, text, deadline);
        }
        if (handed == Handover::Taken) {
            return Start::HandedOver;
        }
        if (handed == Handover::NotTaken) {
            why->said = QStringLiteral("the app that runs on this data read what this start handed over and did not "
                                       "answer that it took it");
            why->shown = QStringLiteral("正在运行的 Briarton 读到了这次启动交给它的内容，但没有回复已收下。");
            return Start::NotTaken;
        }
        if (handed == Handover::Nothing) {
            if (path.isEmpty()) {
                spdlog::warn("SingleInstance: no data folder to lock: this start cannot tell whether another runs on it");
                listen(name);
                return Start::First;
            }
            FolderLock lock;
            const Locking locking =
                lockFolder(QFile::encodeName(QFileInfo(path).absolutePath()), QFile::encodeName(path), &lock);
            if (locking == Locking::Failed && lock.folder < 0) {
                // Nothing this start can lock keeps a second app off the data: it runs none.
                *why = cannotLock(path, std::strerror(errno));
                return Start::Unanswered;
            }
            if (locking == Locking::Failed) {
                // A file system that keeps no locks: nothing another account does causes that.
                spdlog::warn("SingleInstance: the data folder cannot be locked ({}: {}): this start cannot tell whether "
                             "another runs on it",
                             path.toStdString(), std::strerror(errno));
                ::close(lock.folder);
            }
            if (locking == Locking::Taken) {
                // Held as long as the app runs: closed only at its end, and never passed to a program it starts.
                lockFd_ = lock.folder;
                noteFd_ = lock.file;
                writeHolder(lock.file);
            }
            if (locking != Locking::Held) {
                listen(name);
                return Start::First;
            }
        }
        // Another app holds the data folder, or has the message and has not answered. It listens
        // right after it took the lock and answers once it runs; until it does, or when it never
        // will, this start waits rather than run a second app on its data.
        if (deadline.hasExpired()) {
            *why = blockedBy(path, handed == Handover::Waiting || !dataSocketPath().isEmpty());
            return Start::Unanswered;
        }
        QThread::msleep(100);
    }
}

bool SingleInstance::listen(const QString& name) {
    if (!listeners_.empty()) {
        spdlog::warn("SingleInstance: listens already; not again as {}", name.toStdString());
        return false;
    }
    const QString path = socketPath(name);
    const bool named = listenAt(QFile::encodeName(path));
    if (const QString data = dataSocketPath(); !data.isEmpty() && data != path) {
        listenAt(QFile::encodeName(data));
    }
    return named;
}

bool SingleInstance::listenAt(const QByteArray& path) {
    sockaddr_un address;
    if (!addressOf(path, &address)) {
        spdlog::warn("SingleInstance: cannot listen at '{}': no place, or too long a path", path.toStdString());
        return false;
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const auto bind = [&] {
        // The socket file is made for the user alone: no one else may connect.
        const mode_t before = ::umask(0177);
        const bool bound = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        const int error = errno;
        ::umask(before);
        errno = error;
        return bound;
    };
    bool listening = listener >= 0 && bind();
    if (!listening && listener >= 0 && errno == EADDRINUSE && leftBehind(path, address)) {
        // A socket left behind by an app of this user that ended without closing it.
        ::unlink(path.constData());
        listening = bind();
    }
    listening = listening && ::listen(listener, 16) == 0;
    if (!listening) {
        spdlog::warn("SingleInstance: cannot listen at {}: {}", path.toStdString(), std::strerror(errno));
        if (listener >= 0) {
            ::close(listener);
        }
        return false;
    }
    listeners_.push_back({listener, path, inodeOf(path)});
    auto* waiting = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, this);
    connect(waiting, &QSocketNotifier::activated, this, [this, listener] { acceptWaiting(listener); });
    return true;
}

void SingleInstance::acceptWaiting(int listener) {
    for (int socket; (socket = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
        if (!isSameUser(socket)) {
            spdlog::warn("SingleInstance: a connection of another user refused");
            ::close(socket);
            continue;
        }
        auto* connection = new Connection{socket, new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this),
                                          new QTimer(this), {}};
        connections_.push_back(connection);
        connect(connection->readable, &QSocketNotifier::activated, this, [this, connection] { readFrom(connection); });
        connection->deadline->setSingleShot(true);
        connect(connection->deadline, &QTimer::timeout, this, [this, connection] {
            // What came meanwhile first: an app kept busy sees the time run out before it reads.
            if (readFrom(connection)) {
                spdlog::warn("SingleInstance: a connection that sent no whole message in {} ms ended", idleTimeout_.count());
                end(connection);
            }
        });
        connection->deadline->start(idleTimeout_);
        // A start sends its whole message as it connects, often long before the app reads, while it
        // is still starting: read at once, so that only connections still sending count below.
        if (readFrom(connection) && connections_.size() > kMostConnections) {
            // Against a flood that sends little or nothing: the one that sent least, oldest first,
            // makes room. A start it ends finds its message not taken and hands it over again.
            spdlog::warn("SingleInstance: {} connections wait at once without a whole message: one is ended",
                         connections_.size());
            end(*std::min_element(connections_.begin(), connections_.end(), [](const Connection* a, const Connection* b) {
                return a->received.size() < b->received.size();
            }));
        }
    }
}

bool SingleInstance::readFrom(Connection* connection) {
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(connection->socket, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        connection->received.append(buffer, got > 0 ? qsizetype(got) : 0);
        if (connection->received.size() > kLongestMessage) {
            spdlog::warn("SingleInstance: a message longer than {} bytes dropped", kLongestMessage);
            end(connection);
            return false;
        }
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return true;  // more to come
    }
    // The sender is done (or the connection failed): the message is what came.
    const QByteArray received = connection->received;
    Dict message = ReplyParser::parse(std::string_view(received.constData(), std::size_t(received.size())));
    if (!message.is_object()) {
        spdlog::warn("SingleInstance: a message that is no JSON object dropped");
        end(connection);
        return false;
    }
    // Taken before it is acted on: the start ends as handed over, and this app shows it, whatever
    // the start does after. A sender that does not wait for the answer is gone, and gets none.
    (void)::send(connection->socket, kTaken.data(), kTaken.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    end(connection);
    spdlog::info("SingleInstance: a later start handed over {}",
                 message.contains("push") ? "a push" : message.contains("url") ? "an address" : "nothing");
    emit messageReceived(message);
    return false;
}

void SingleInstance::end(Connection* connection) {
    std::erase(connections_, connection);
    // Notifier and timer go later: one of them may be what called.
    connection->readable->setEnabled(false);
    connection->readable->deleteLater();
    connection->deadline->stop();
    connection->deadline->deleteLater();
    ::close(connection->socket);
    delete connection;
}

}  // namespace briarton
