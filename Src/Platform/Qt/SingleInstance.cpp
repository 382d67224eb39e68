#include "Platform/Qt/SingleInstance.h"

#include <algorithm>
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
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Foundation/PrivateFiles.h"
#include "Foundation/ReplyParser.h"
#include "Foundation/SmallFile.h"
#include "Platform/Qt/DataFolderLock.h"
#include "Platform/Qt/Handover.h"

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

// The app's data folder as the folder itself, wherever links the user made to it or to a folder
// above it lead: every start on the same data finds the same lock and socket, whichever way its path
// goes. Made when missing, and kept to the user; empty where there is none (no application name),
// and empty with why where it is not used (see PrivateFiles::claimFolder).
QString claimedDataFolder(std::string* refused = nullptr) {
    // Without the app's name that would be the shared data folder of every program.
    if (QCoreApplication::applicationName().isEmpty()) {
        return QString();
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) {
        return QString();
    }
    std::string why;
    const std::optional<std::filesystem::path> own = PrivateFiles::claimFolder(QFile::encodeName(data).toStdString(), &why);
    if (!own) {
        if (refused) {
            *refused = why;
        }
        return QString();
    }
    return QFile::decodeName(QByteArray::fromStdString(own->string()));
}

QString inDataFolder(const char* file) {
    const QString folder = claimedDataFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(file);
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

// Why a start runs no app on the data folder it found held by an app that does not answer.
SingleInstance::Blocked blockedBy(const QString& lock) {
    const QString folder = QFileInfo(lock).absolutePath();
    const std::optional<HolderNote> holder = HolderNote::read(QFile::encodeName(lock).toStdString());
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
    return {QStringLiteral("the data folder %1 is held by another process that does not answer%2; this start does "
                           "not run a second app on the same data")
                .arg(folder, named),
            QStringLiteral("数据文件夹 %1 被另一个程序占用，它没有响应。").arg(folder) + shown};
}

// Why a start runs no app on a data folder it cannot lock: nothing would keep a second app off the
// same data.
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

SingleInstance::Blocked SingleInstance::refusedFolder(const QString& folder, const std::string& why, Folder kind) {
    const bool data = kind == Folder::Data;
    return {QStringLiteral("the %1 folder %2 is not used: %3. The app keeps its data only in a folder of the user's own "
                           "that no other account may write; this start runs no app")
                .arg(data ? QStringLiteral("data") : QStringLiteral("cache"), folder, QString::fromStdString(why)),
            QStringLiteral("%1 %2 不能使用：它属于其他账户，或其他账户也能写入。应用只把数据存放在本账户独有、其他账户"
                           "不能写入的文件夹里，这次启动不运行。")
                .arg(data ? QStringLiteral("数据文件夹") : QStringLiteral("缓存文件夹"), folder)};
}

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

bool SingleInstance::sendToRunning(const QString& name, const Dict& message, int timeoutMs) {
    const std::string text = message.dump();
    for (const QString& path : {socketPath(name), dataSocketPath()}) {
        const Handover handover = path.isEmpty() ? Handover() : Handover::send(QFile::encodeName(path), text, timeoutMs);
        if (handover.connected()) {
            return handover.whole();
        }
    }
    return false;
}

Handover::Outcome SingleInstance::handOver(const QString& name, const std::string& message,
                                           const QDeadlineTimer& deadline) {
    // The running app listens in its data folder too, whatever this start's session says: its
    // runtime folder may be another than this start's, or missing here, or made after it started.
    const QString named = socketPath(name);
    const QString data = dataSocketPath();
    for (const QString& path : {named, data == named ? QString() : data}) {
        Handover handover = path.isEmpty() ? Handover() : Handover::send(QFile::encodeName(path), message, 500);
        if (!handover.connected()) {
            continue;
        }
        const Handover::Outcome handed = handover.answer(deadline);
        if (handed == Handover::Outcome::Waiting) {
            handed_ = std::move(handover);
            return handed;
        }
        if (handed != Handover::Outcome::Nothing) {
            return handed;
        }
    }
    return Handover::Outcome::Nothing;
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
    handed_.reset();
    // The lock goes last: a start that finds it free finds no socket of this app either. The file
    // stays: removing it could let an earlier version of the app and this one lock two files of the
    // same name.
    lock_ = DataFolderLock();
}

SingleInstance::Start SingleInstance::start(const QString& name, const Dict& message, Blocked* why,
                                            std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    const std::string text = message.dump();
    // Before anything is handed over, read or locked: a folder that is not the user's alone is not
    // used at all, and a start on it takes no push.
    std::string refused;
    const QString folder = claimedDataFolder(&refused);
    if (!refused.empty()) {
        *why = refusedFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), refused, Folder::Data);
        return Start::Refused;
    }
    const QString path = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(kLockName);
    for (;;) {
        // A message handed over on an earlier turn may be taken yet: it is waited for, never handed
        // again, and this start does not become the app while an app may still take it.
        Handover::Outcome handed;
        if (handed_) {
            handed = handed_->answer(deadline);
            if (handed != Handover::Outcome::Waiting) {
                handed_.reset();
            }
        } else {
            handed = handOver(name, text, deadline);
        }
        if (handed == Handover::Outcome::Taken) {
            return Start::HandedOver;
        }
        if (handed == Handover::Outcome::NotTaken) {
            why->said = QStringLiteral("the app that runs on this data read what this start handed over and did not "
                                       "answer that it took it");
            why->shown = QStringLiteral("正在运行的 Briarton 读到了这次启动交给它的内容，但没有回复已收下。");
            return Start::NotTaken;
        }
        if (handed == Handover::Outcome::Nothing) {
            if (path.isEmpty()) {
                spdlog::warn("SingleInstance: no data folder to lock: this start cannot tell whether another runs on it");
                listen(name);
                return Start::First;
            }
            DataFolderLock::Taking taking = DataFolderLock::Taking::Held;
            DataFolderLock lock = DataFolderLock::take(QFile::encodeName(folder).toStdString(), &taking);
            if (taking == DataFolderLock::Taking::Unlockable) {
                // Nothing this start can lock keeps a second app off the data: it runs none.
                *why = cannotLock(path, std::strerror(errno));
                return Start::Unanswered;
            }
            if (taking == DataFolderLock::Taking::NoLocks) {
                spdlog::warn("SingleInstance: the data folder cannot be locked ({}: {}): this start cannot tell whether "
                             "another runs on it",
                             folder.toStdString(), std::strerror(errno));
            }
            if (taking == DataFolderLock::Taking::Taken) {
                lock.nameHolder();
                lock_ = std::move(lock);
            }
            if (taking != DataFolderLock::Taking::Held) {
                folder_ = QFile::encodeName(folder).toStdString();
                // This app holds the data folder: what another account left in it while it was open
                // to it is set aside before anything there is used, its socket's name first.
                PrivateFiles::setAsideWhatOthersLeft(folder_);
                listen(name);
                return Start::First;
            }
        }
        // Another app holds the data folder, or has the message and has not answered. It listens
        // right after it took the lock and answers once it runs; until it does, or when it never
        // will, this start waits rather than run a second app on its data.
        if (deadline.hasExpired()) {
            *why = blockedBy(path);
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
    if (!localSocketAddress(path, &address)) {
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
    (void)::send(connection->socket, Handover::kTaken.data(), Handover::kTaken.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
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
