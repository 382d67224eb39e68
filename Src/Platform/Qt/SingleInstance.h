#pragma once

#include <optional>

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
// The socket (a Unix socket, in the temporary folder unless the name is a path) is private to the
// user. It is spoken over the system's own calls, so that the check every start makes before its
// first window loads no network library. Messages are one JSON object: {"push": payload} or
// {"url": text}, or {} from a plain later start; a message that is not one, or longer than kLongestMessage, is dropped.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kLongestMessage = 64 * 1024;
    // The environment variable that names the socket; otherwise "briarton-" and the user's name.
    static constexpr const char* kNameVariable = "BRIARTON_INSTANCE";

    static QString defaultName();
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

signals:
    void messageReceived(const Dict& message);

private:
    void acceptWaiting();

    int listener_ = -1;
    QByteArray path_;
    // The socket file this instance made, removed at its end only while it is still that file.
    quint64 inode_ = 0;
};

}  // namespace briarton
