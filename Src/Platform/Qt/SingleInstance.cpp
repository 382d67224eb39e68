#include "Platform/Qt/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QUrl>

#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace briarton {

namespace {

// Where the socket of a name lives: the name itself when it is a path, else the temporary folder.
QByteArray socketPath(const QString& name) {
    return QFile::encodeName(name.startsWith(QLatin1Char('/')) ? name : QDir::tempPath() + QLatin1Char('/') + name);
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

quint64 inodeOf(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode) ? quint64(status.st_ino) : 0;
}

}  // namespace

QString SingleInstance::defaultName() {
    const QString named = qEnvironmentVariable(kNameVariable);
    if (!named.isEmpty()) {
        return named;
    }
    const QString user = qEnvironmentVariable("USER", QStringLiteral("user"));
    return QStringLiteral("briarton-") + user;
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
        Dict payload = Dict::parse(file.readAll().toStdString(), nullptr, false);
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
    sockaddr_un address;
    if (!addressOf(socketPath(name), &address)) {
        return false;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // No app listens where nothing answers, or where only a file left behind is.
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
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

SingleInstance::~SingleInstance() {
    if (listener_ >= 0) {
        ::close(listener_);
        if (inode_ != 0 && inodeOf(path_) == inode_) {
            ::unlink(path_.constData());
        }
    }
}

bool SingleInstance::listen(const QString& name) {
    sockaddr_un address;
    const QByteArray path = socketPath(name);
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
    if (!listening && listener >= 0 && errno == EADDRINUSE) {
        // A socket left behind by an app that ended without closing it.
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
    for (int connection; (connection = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
        auto* readable = new QSocketNotifier(qintptr(connection), QSocketNotifier::Read, this);
        // The connection ends with its notifier, also when this instance ends first.
        connect(readable, &QObject::destroyed, [connection] { ::close(connection); });
        auto received = std::make_shared<QByteArray>();
        connect(readable, &QSocketNotifier::activated, this, [this, readable, connection, received] {
            char buffer[4096];
            ssize_t got;
            while ((got = ::read(connection, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
                received->append(buffer, got > 0 ? qsizetype(got) : 0);
                if (received->size() > kLongestMessage) {
                    spdlog::warn("SingleInstance: a message longer than {} bytes dropped", kLongestMessage);
                    readable->setEnabled(false);
                    readable->deleteLater();
                    return;
                }
            }
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;  // more to come
            }
            // The sender is done (or the connection failed): the message is what came.
            readable->setEnabled(false);
            readable->deleteLater();
            Dict message = Dict::parse(received->toStdString(), nullptr, false);
            if (message.is_object()) {
                emit messageReceived(message);
            } else {
                spdlog::warn("SingleInstance: a message that is no JSON object dropped");
            }
        });
    }
}

}  // namespace briarton
