#include "Platform/Qt/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "Foundation/PrivateFiles.h"
#include "Foundation/ReplyParser.h"

namespace briarton {

namespace {

// A folder of this user's that no one else may enter (nor replace: a link does not count).
bool isPrivateFolder(const QString& folder) {
    struct stat status {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// The session's runtime folder when it gives one of the user's own; else the app's data folder in
// the user's home. Never Qt's stand-in under the shared temporary folder: another user can make
// that first, and every start would then run on its own.
QString dataFolder();

QString socketFolder() {
    const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return isPrivateFolder(given) ? given : dataFolder();
}

QString dataFolder() {
    // Without the app's name that would be the shared data folder of every program.
    if (QCoreApplication::applicationName().isEmpty()) {
        return QString();
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty() || !PrivateFiles::makePrivateFolder(QFile::encodeName(data).toStdString())) {
        return QString();
    }
    return isPrivateFolder(data) ? data : QString();
}

QByteArray encodedSocketPath(const QString& name) { return QFile::encodeName(SingleInstance::socketPath(name)); }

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

quint64 inodeOf(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode) ? quint64(status.st_ino) : 0;
}

}  // namespace

QString SingleInstance::dataSocketPath(const QString& name) {
    if (name.startsWith(QLatin1Char('/'))) {
        return QString();
    }
    const QString folder = dataFolder();
    return folder.isEmpty() || name.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QString SingleInstance::socketPath(const QString& name) {
    if (name.startsWith(QLatin1Char('/'))) {
        return name;
    }
    const QString folder = socketFolder();
    return folder.isEmpty() || name.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QString SingleInstance::defaultName() {
    const QString named = qEnvironmentVariable(kNameVariable);
    if (!named.isEmpty()) {
        return named;
    }
    // By the id, which every start of the user has, not by $USER, which a start may lack or change.
    return QStringLiteral("briarton-%1").arg(::geteuid());
}

std::optional<Dict> SingleInstance::messageFromArguments(const QStringList& arguments, QString* error) {
    const qsizetype push = arguments.indexOf(QStringLiteral("--push"));
    if (push >= 0) {
        if (push + 1 >= arguments.size()) {
            *error = QStringLiteral("--push needs a file");
            return std::nullopt;
        }
        QFile file(arguments.at(push + 1));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kLongestMessage) {
            *error = QStringLiteral("the push file cannot be read: ") + arguments.at(push + 1);
            return std::nullopt;
        }
        const QByteArray text = file.readAll();
        Dict payload = ReplyParser::parse(std::string_view(text.constData(), std::size_t(text.size())));
        if (payload.is_discarded() || !payload.is_object()) {
            *error = QStringLiteral("the push file holds no JSON object: ") + arguments.at(push + 1);
            return std::nullopt;
        }
        return Dict{{"push", std::move(payload)}};
    }
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QStringLiteral("--settings")) {
            ++i;
            continue;
        }
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && !arguments.at(i).startsWith(QLatin1Char('-'))) {
            return Dict{{"url", arguments.at(i).toStdString()}};
        }
    }
    return std::nullopt;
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
    // The runtime folder may have come after the running app started in the data folder (the
    // browser makes a missing one): it is looked for there too.
    const QString data = dataSocketPath(name);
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
    if (listener_ >= 0) {
        ::close(listener_);
        if (inode_ != 0 && inodeOf(path_) == inode_) {
            ::unlink(path_.constData());
        }
    }
}

bool SingleInstance::listen(const QString& name) {
    sockaddr_un address;
    const QByteArray path = encodedSocketPath(name);
    if (listener_ >= 0 || !addressOf(path, &address)) {
        spdlog::warn("SingleInstance: cannot listen as {}", name.toStdString());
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
        spdlog::warn("SingleInstance: cannot listen as {}: {}", name.toStdString(), std::strerror(errno));
        if (listener >= 0) {
            ::close(listener);
        }
        return false;
    }
    listener_ = listener;
    path_ = path;
    inode_ = inodeOf(path);
    auto* waiting = new QSocketNotifier(qintptr(listener_), QSocketNotifier::Read, this);
    connect(waiting, &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
    return true;
}

void SingleInstance::acceptWaiting() {
    for (int socket; (socket = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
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
