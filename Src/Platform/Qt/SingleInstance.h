#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Foundation/Dict.h"

namespace briarton {

// One app per user: a later start hands what it was started with to the running one over a local
// socket and ends. That is how pushes and opened addresses arrive on a desktop:
//
//   briarton --push FILE   (FILE holds a push payload as JSON, {"aps": {"alert", "messageType", "messageId"}})
//   briarton URL
//
// The socket (a Unix socket, in the user's private runtime folder, else in the app's data folder,
// unless the name is a path) is private to the user, and both ends check that the other is the same user: a start that finds
// another user's socket there starts on its own and hands it nothing, and the running app drops a
// connection of another user unread. It is spoken over the system's own calls, so that the check
// every start makes before its first window loads no network library. Messages are one JSON
// object: {"push": payload} or {"url": text}, or {} from a plain later start; a message that is not
// one (read as a server reply is read, within its depth), or longer than kLongestMessage, is
// dropped. At most kMostConnections wait at once (a new one ends the oldest), each for at most
// idleTimeout.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kLongestMessage = 64 * 1024;
    static constexpr std::size_t kMostConnections = 8;
    // The environment variable that names the socket; otherwise "briarton-" and the user's id.
    static constexpr const char* kNameVariable = "BRIARTON_INSTANCE";

    static QString defaultName();
    // Where the socket of a name lives: the name itself when it is a path, else $XDG_RUNTIME_DIR
    // when that is a folder of the user's that no one else may enter, else the app's data folder
    // (made 0700 when missing); empty when neither can be used.
    static QString socketPath(const QString& name);
    // Where the socket of a plain name lives in the app's data folder; empty for a path.
    static QString dataSocketPath(const QString& name);
    // The message the command line carries; none without --push or an address, and none (with the
    // reason) when the push file cannot be read as a JSON object.
    static std::optional<Dict> messageFromArguments(const QStringList& arguments, QString* error);
    // True when a running app took the message.
    static bool sendToRunning(const QString& name, const Dict& message, int timeoutMs = 3000);

    explicit SingleInstance(QObject* parent = nullptr) : QObject(parent) {}
    // Stops listening and removes the socket.
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    // Starts listening; false when the name cannot be taken.
    bool listen(const QString& name);
    // How long a connection may take to send its message.
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

signals:
    void messageReceived(const Dict& message);

private:
    static bool sendTo(const QByteArray& path, const Dict& message, int timeoutMs);
    struct Connection;
    void acceptWaiting();
    void readFrom(Connection* connection);
    void end(Connection* connection);

    int listener_ = -1;
    QByteArray path_;
    // The socket file this instance made, removed at its end only while it is still that file.
    quint64 inode_ = 0;
    std::chrono::milliseconds idleTimeout_{5000};
    std::vector<Connection*> connections_;  // oldest first
};

}  // namespace briarton
