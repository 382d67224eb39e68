#include "Platform/Qt/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QUrl>

#include <spdlog/spdlog.h>

namespace briarton {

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
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(QByteArray::fromStdString(message.dump()));
    socket.flush();
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return true;
}

bool SingleInstance::listen(const QString& name) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name)) {
        // A socket left behind by an app that ended without closing it.
        QLocalServer::removeServer(name);
        if (!server_.listen(name)) {
            spdlog::warn("SingleInstance: cannot listen as {}: {}", name.toStdString(),
                         server_.errorString().toStdString());
            return false;
        }
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto received = std::make_shared<QByteArray>();
            const auto take = [this, socket, received] {
                received->append(socket->readAll());
                if (received->size() > kLongestMessage) {
                    spdlog::warn("SingleInstance: a message longer than {} bytes dropped", kLongestMessage);
                    received->clear();
                    socket->abort();
                }
            };
            connect(socket, &QLocalSocket::readyRead, socket, take);
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, received, take] {
                take();
                Dict message = Dict::parse(received->toStdString(), nullptr, false);
                if (message.is_object()) {
                    emit messageReceived(message);
                } else {
                    spdlog::warn("SingleInstance: a message that is no JSON object dropped");
                }
            });
        }
    });
    return true;
}

}  // namespace briarton
