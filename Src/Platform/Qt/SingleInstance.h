#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include "Foundation/Dict.h"
#include "Platform/Qt/DataFolderLock.h"
#include "Platform/Qt/Handover.h"

namespace briarton {

// One app per user and per data folder: a later start hands what it was started with to the running
// one over a local socket and ends. That is how pushes and opened addresses arrive on a desktop:
//
//   briarton --push FILE   (FILE holds a push payload as JSON, {"aps": {"alert", "messageType", "messageId"}})
//   briarton URL
//
// The running app listens under its name (a Unix socket in the user's private runtime folder, else
// in the app's data folder, unless the name is a path) and in its data folder, whatever the name, so
// that a later start on the same data finds it whatever its session says. The data folder is the
// folder itself, where a symbolic link the user made to it (or to a folder above it) leads, and it
// is used only when it is the user's alone (PrivateFiles::claimFolder): a start on a folder another
// account owns or may write hands nothing over, locks nothing and runs no app, and says why. The app
// holds the folder's lock for its whole run (DataFolderLock), a kernel lock that ends with the
// process however it ends. A start that finds the lock held and cannot reach its holder does not run
// a second app on the same store, journal, log and user defaults; nothing a start opens in the folder
// waits.
//
// The sockets are private to the user, and both ends check that the other is the same user: a start
// that finds another user's socket there starts on its own and hands it nothing, and the running app
// drops a connection of another user unread.
// It is spoken over the system's own calls, so that the check every start makes before its first
// window loads no network library. Messages are one JSON object: {"push": payload} or {"url": text},
// or {} from a plain later start, ended by the sender's end of writing; a message that is not one
// (read as a server reply is read, within its depth), or longer than kLongestMessage, is dropped.
// The app answers a message it took with {"taken": true} and then ends the connection; a start ends
// as handed over only on that answer, so that a push the app never read is not reported delivered.
// The app reads whatever a connection has sent as soon as it takes it; at most kMostConnections that
// have not sent a whole message yet wait at once (a new one ends the one that sent least, oldest
// first), each for at most idleTimeout.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The longest push file or address a start takes, and the longest message the app reads: room
    // for either within its wrapper. A start refuses what would make a longer message, while it can
    // still say so.
    static constexpr qint64 kLongestPush = 64 * 1024;
    static constexpr qint64 kLongestMessage = kLongestPush + 1024;
    static constexpr std::size_t kMostConnections = 8;
    // The environment variable that names the socket; otherwise "briarton-" and the user's id.
    static constexpr const char* kNameVariable = "BRIARTON_INSTANCE";

    // The socket and the lock file in the app's data folder.
    static constexpr const char* kDataSocketName = "briarton.socket";
    static constexpr const char* kLockName = "briarton.lock";
    // How long a start waits for the app that holds the data folder's lock to answer.
    static constexpr std::chrono::milliseconds kPatience{5000};

    static QString defaultName();
    // Where the socket of a name lives: the name itself when it is a path, else in $XDG_RUNTIME_DIR
    // when that is a folder of the user's that no one else may enter, else the data folder's socket;
    // empty when neither can be used.
    static QString socketPath(const QString& name);
    // The socket and the lock in the app's data folder (made 0700 when missing), in the folder a
    // link the user made to it leads to; empty when that folder cannot be made or is not used.
    static QString dataSocketPath();
    static QString lockPath();
    // The message a start hands over: its push file's payload or its address; none for neither, and
    // none (with the reason) when the push file cannot be read as a JSON object, or the push or the
    // address is longer than a running app reads.
    static std::optional<Dict> message(const QString& pushFile, const QString& url, QString* error);
    // Sends the message to a running app, under the name or in the data folder, and does not wait
    // for its answer (as a start of an earlier version did): true when it went out whole.
    static bool sendToRunning(const QString& name, const Dict& message, int timeoutMs = 3000);

    explicit SingleInstance(QObject* parent = nullptr) : QObject(parent) {}
    // Stops listening and removes the socket.
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    enum class Start {
        HandedOver,  // a running app answered that it took the message: this start ends
        First,       // this is the app: it holds the data folder's lock and listens
        Unanswered,  // another holds the data folder and has not taken the message, or the folder cannot be
                     // locked: this start runs no app
        NotTaken,    // the running app read the message and did not answer that it took it
        Refused,     // the data folder is not the user's alone: nothing in it is used, and no app runs
    };
    // Why a start runs no app: a line for its error output, and the same for its window in the
    // window's own language. Each says only what is known of the holder.
    struct Blocked {
        QString said;
        QString shown;
    };
    // Why a start runs no app on a folder that is not the user's alone (PrivateFiles::claimFolder
    // says why): another account owns it or may write in it, and could read, swap or link any file the
    // app keeps there under a running app.
    enum class Folder { Data, Cache };
    static Blocked refusedFolder(const QString& folder, const std::string& why, Folder kind);
    // A start's turn: hands the message over to the app that runs, else becomes the app. With
    // Unanswered, why says what holds the data folder; with Refused, why the folder is not used. A
    // message handed over and not answered yet is the one a later turn waits for: it is never
    // handed twice.
    Start start(const QString& name, const Dict& message, Blocked* why, std::chrono::milliseconds patience = kPatience);
    // The data folder this app runs on, as start() found it (the folder itself, not a link to it);
    // empty before, or where there is none.
    const std::filesystem::path& dataFolder() const { return folder_; }
    // Starts listening under the name and in the data folder; false when the name cannot be taken.
    bool listen(const QString& name);
    // How long a connection may take to send its message.
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

signals:
    void messageReceived(const Dict& message);

private:
    Handover::Outcome handOver(const QString& name, const std::string& message, const QDeadlineTimer& deadline);
    struct Connection;
    bool listenAt(const QByteArray& path);
    void acceptWaiting(int listener);
    // Reads what the connection sent; false when that ended it.
    bool readFrom(Connection* connection);
    void end(Connection* connection);

    struct Listener {
        int socket;
        QByteArray path;
        // The socket file this instance made, removed at its end only while it is still that file.
        quint64 inode;
    };
    std::vector<Listener> listeners_;
    DataFolderLock lock_;  // held while this app runs
    std::filesystem::path folder_;
    std::optional<Handover> handed_;  // a start's message that waits for the app's answer
    std::chrono::milliseconds idleTimeout_{5000};
    std::vector<Connection*> connections_;  // oldest first
};

}  // namespace briarton
