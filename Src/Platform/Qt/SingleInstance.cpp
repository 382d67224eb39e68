#include "Platform/Qt/SingleInstance.h"

#include <cerrno>
#include <cstring>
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
// every start on the same data finds the same lock and socket, whichever way its path goes.
QString dataFolder() {
    // Without the app's name that would be the shared data folder of every program.
    if (QCoreApplication::applicationName().isEmpty()) {
        return QString();
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty() || !PrivateFiles::makePrivateFolder(QFile::encodeName(data).toStdString())) {
        return QString();
    }
    const QString folder = QFileInfo(data).canonicalFilePath();
    return isPrivateFolder(folder) ? folder : QString();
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

// The lock of the data folder: a kernel lock on the open lock file, which ends with the process
// that holds it, however it ends, whatever the file says. The file tells only who holds it, in the
// lines "process id", "program", "host", for the message of a start that finds it held; an empty or
// foreign file, as a crash, a full disk or another machine leaves it, locks nobody out.
enum class Locking { Taken, Held, Failed };

Locking lockFile(int fd) {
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

// Opens the lock file at the path and locks it; *fd is the open file (or -1), which the caller
// closes. A lock taken on a file that its holder removed on its way out (as earlier versions of the
// app did) is on no file a later start finds: it is let go and the file there now is locked (a few
// times over at most, so that a folder whose files keep going cannot hold the start). Where no lock
// file can be there (a folder or a link stands in its place), the data folder itself is locked: every
// start that finds the same thing locks the same folder, and nothing found is removed.
Locking lockAt(const QByteArray& path, int* fd) {
    for (int attempt = 1;; ++attempt) {
        *fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (*fd < 0 && (errno == EISDIR || errno == ELOOP)) {
            const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
            *fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            return *fd < 0 ? Locking::Failed : lockFile(*fd);
        }
        if (*fd < 0) {
            return Locking::Failed;
        }
        const Locking locking = lockFile(*fd);
        struct stat opened {};
        struct stat there {};
        if (locking != Locking::Taken || attempt == 8 ||
            (::fstat(*fd, &opened) == 0 && ::lstat(path.constData(), &there) == 0 && opened.st_dev == there.st_dev &&
             opened.st_ino == there.st_ino)) {
            return locking;
        }
        ::close(*fd);
    }
}

bool isRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Writes who holds the lock into its file; a locked folder has no room for it.
void writeHolder(int fd) {
    if (!isRegularFile(fd)) {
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

// Who the lock file says holds it: "program, process N on host", or that it does not say.
QString holderOf(const QString& path) {
    // Only the lock file itself is read: not what a link in its place leads to, and not a pipe.
    QByteArray said;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        if (isRegularFile(fd)) {
            said.resize(1024);
            const ssize_t read = ::pread(fd, said.data(), said.size(), 0);
            said.resize(read > 0 ? int(read) : 0);
        }
        ::close(fd);
    }
    const QStringList lines = QString::fromUtf8(said).split(QLatin1Char('\n'));
    if (lines.size() < 3 || lines[0].toLongLong() <= 0) {
        return QStringLiteral("which one, its lock file does not say");
    }
    return QStringLiteral("%1, process %2 on %3").arg(lines[1], lines[0], lines[2]);
}

quint64 inodeOf(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode) ? quint64(status.st_ino) : 0;
}

}  // namespace

QString SingleInstance::dataSocketPath() { return inDataFolder(kDataSocketName); }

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
    if (pushFile.isEmpty()) {
        return url.isEmpty() ? std::nullopt : std::optional(Dict{{"url", url.toStdString()}});
    }
    std::string reason;
    std::optional<Dict> payload = readJsonObjectFile(QFile::encodeName(pushFile).toStdString(), kLongestMessage, &reason);
    if (!payload) {
        *error = QStringLiteral("the push file cannot be read: ") + QString::fromStdString(reason);
        return std::nullopt;
    }
    return Dict{{"push", std::move(*payload)}};
}

bool SingleInstance::sendToRunning(const QString& name, const Dict& message, int timeoutMs) {
    const QString path = socketPath(name);
    if (path.isEmpty()) {
        spdlog::warn("SingleInstance: no private folder for the socket: this start does not look for a running app");
        return false;
    }
    if (sendTo(QFile::encodeName(path), message, timeoutMs)) {
        return true;
    }
    // The running app listens in its data folder too, whatever this start's session says: its
    // runtime folder may be another than this start's, or missing here, or made after it started.
    const QString data = dataSocketPath();
    return !data.isEmpty() && data != path && sendTo(QFile::encodeName(data), message, timeoutMs);
}

bool SingleInstance::sendTo(const QByteArray& path, const Dict& message, int timeoutMs) {
    sockaddr_un address;
    if (!addressOf(path, &address)) {
        return false;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // No app listens where nothing answers, or where only a file left behind is.
    bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Only an app of this user gets what this start was given; another user's socket is no app of
    // ours, and this start goes on as the only one.
    if (connected && !isSameUser(socket)) {
        spdlog::warn("SingleInstance: the socket {} is another user's: starting without it", address.sun_path);
        connected = false;
    }
    const std::string text = message.dump();
    for (std::size_t done = 0; connected && done < text.size();) {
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
    ::close(socket);
    return connected;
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
    // The lock goes last: a start that finds it free finds no socket of this app either. The file
    // stays: removing it could let two starts lock two files of the same name.
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

SingleInstance::Start SingleInstance::start(const QString& name, const Dict& message, QString* why,
                                            std::chrono::milliseconds patience) {
    if (sendToRunning(name, message, 500)) {
        return Start::HandedOver;
    }
    const QString path = lockPath();
    if (path.isEmpty()) {
        spdlog::warn("SingleInstance: no private data folder to lock: this start cannot tell whether another runs on it");
        listen(name);
        return Start::First;
    }
    const QByteArray file = QFile::encodeName(path);
    int fd = -1;
    Locking locking = lockAt(file, &fd);
    const QDeadlineTimer deadline(patience);
    while (locking == Locking::Held) {
        // Another app holds the data folder. It listens right after it took the lock; until it
        // does, or when it never will, this start waits rather than run a second app on its data.
        if (sendToRunning(name, message, 500)) {
            ::close(fd);
            return Start::HandedOver;
        }
        if (deadline.hasExpired()) {
            *why = QStringLiteral("another copy of the app (%1) runs on the data folder %2 and does not answer; this "
                                  "start does not run a second app on the same data")
                       .arg(holderOf(path), QFileInfo(path).absolutePath());
            ::close(fd);
            return Start::Unanswered;
        }
        QThread::msleep(100);
        ::close(fd);
        locking = lockAt(file, &fd);
    }
    if (locking == Locking::Failed) {
        spdlog::warn("SingleInstance: the data folder cannot be locked ({}: {}): this start cannot tell whether another "
                     "runs on it",
                     path.toStdString(), std::strerror(errno));
        if (fd >= 0) {
            ::close(fd);
        }
    } else {
        // Held as long as the app runs: closed only at its end, and never passed to a program it starts.
        lockFd_ = fd;
        writeHolder(fd);
    }
    listen(name);
    return Start::First;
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
        if (connections_.size() >= kMostConnections) {
            spdlog::warn("SingleInstance: {} connections wait at once: the oldest is ended", kMostConnections);
            end(connections_.front());
        }
        auto* connection = new Connection{socket, new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this),
                                          new QTimer(this), {}};
        connections_.push_back(connection);
        connect(connection->readable, &QSocketNotifier::activated, this, [this, connection] { readFrom(connection); });
        connection->deadline->setSingleShot(true);
        connect(connection->deadline, &QTimer::timeout, this, [this, connection] {
            spdlog::warn("SingleInstance: a connection that sent no whole message in {} ms ended", idleTimeout_.count());
            end(connection);
        });
        connection->deadline->start(idleTimeout_);
    }
}

void SingleInstance::readFrom(Connection* connection) {
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(connection->socket, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        connection->received.append(buffer, got > 0 ? qsizetype(got) : 0);
        if (connection->received.size() > kLongestMessage) {
            spdlog::warn("SingleInstance: a message longer than {} bytes dropped", kLongestMessage);
            end(connection);
            return;
        }
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;  // more to come
    }
    // The sender is done (or the connection failed): the message is what came.
    const QByteArray received = connection->received;
    end(connection);
    Dict message = ReplyParser::parse(std::string_view(received.constData(), std::size_t(received.size())));
    if (message.is_object()) {
        spdlog::info("SingleInstance: a later start handed over {}",
                     message.contains("push") ? "a push" : message.contains("url") ? "an address" : "nothing");
        emit messageReceived(message);
    } else {
        spdlog::warn("SingleInstance: a message that is no JSON object dropped");
    }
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
