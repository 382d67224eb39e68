// One app per user: what a later start hands over arrives whole at the running app, and only there.
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Qt/SingleInstance.h"
#include "Platform/Qt/StartBlockedWindow.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/Window.h"
#include "app/ScreenTestSupport.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

// A connected socket to the path, or -1.
int connectTo(const std::string& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

bool closedByPeer(int socket) {
    char byte;
    return ::recv(socket, &byte, 1, MSG_DONTWAIT) == 0;
}

// Runs the work as the user "nobody" in a child process; false when this test cannot change users.
// The child's answer (a number) comes back through the returned pipe end.
constexpr uid_t kNobody = 65534;
int asNobody(const std::function<int()>& work) {
    int pipeEnds[2];
    if (::geteuid() != 0 || ::pipe(pipeEnds) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        int answer = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? work() : -100;
        (void)!::write(pipeEnds[1], &answer, sizeof answer);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    return pipeEnds[0];
}

// The child's answer; -300 when it gives none within the time (the child is then left to end).
constexpr int kNoAnswer = -300;
int answerOf(int pipeEnd) {
    int answer = kNoAnswer;
    pollfd waiting{pipeEnd, POLLIN, 0};
    QDeadlineTimer deadline(20000);
    while (::poll(&waiting, 1, 10) == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
    }
    const bool answered = waiting.revents != 0 && ::read(pipeEnd, &answer, sizeof answer) == sizeof answer;
    ::close(pipeEnd);
    if (answered) {
        ::wait(nullptr);
    }
    return answered ? answer : kNoAnswer;
}

// Whether the user "nobody" may make a socket in the folder: not when a parent folder is closed
// to it (a temporary folder under a private home). -1 when this test cannot change users.
int nobodyMayUse(const std::filesystem::path& folder) {
    const int answer = asNobody([&] { return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 1 : 0; });
    return answer < 0 ? -1 : answerOf(answer);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QString name() const { return QString::fromStdString((directory.path() / "instance").string()); }
    // What the instance received of what was sent, once `count` messages have come: a message that
    // should not have come shows before the awaited ones or among those of the next call.
    std::vector<Dict> receivedBy(SingleInstance& instance, const std::function<void()>& send, std::size_t count = 1) {
        std::vector<Dict> received;
        const QMetaObject::Connection heard = QObject::connect(
            &instance, &SingleInstance::messageReceived, [&received](const Dict& message) { received.push_back(message); });
        send();
        EXPECT_TRUE(pumpUntil([&] { return received.size() >= count; }));
        pumpPending();
        QObject::disconnect(heard);
        return received;
    }
    TemporaryDirectory directory;
};

TEST_F(SingleInstanceTest, AMessageArrivesWholeAtTheRunningAppOverASocketOnlyTheUserCanReach) {
    EXPECT_FALSE(SingleInstance::sendToRunning(name(), Dict::object(), 200)) << "no app runs yet";
    SingleInstance running;
    ASSERT_TRUE(running.listen(name()));
    struct stat status {};
    ASSERT_EQ(::stat(name().toStdString().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    const Dict push{{"push", {{"aps", {{"alert", std::string(20000, 'x')}, {"messageId", "M1"}}}}}};
    const std::vector<Dict> received = receivedBy(
        running,
        [&] {
            EXPECT_TRUE(SingleInstance::sendToRunning(name(), push));
            EXPECT_TRUE(SingleInstance::sendToRunning(name(), Dict{{"url", "briarton://open"}}));
        },
        2);
    EXPECT_EQ(received, (std::vector<Dict>{push, Dict{{"url", "briarton://open"}}}));
}

// What is not one JSON object, or is longer than allowed, is dropped; the next message still comes.
TEST_F(SingleInstanceTest, DropsWhatIsNoMessageAndTakesTheNextOne) {
    SingleInstance running;
    ASSERT_TRUE(running.listen(name()));
    const std::string tooLong = R"({"url": ")" + std::string(SingleInstance::kLongestMessage, 'x') + R"("})";
    const std::vector<Dict> received = receivedBy(running, [&] {
        for (const std::string& text : {std::string("not json"), std::string("[1, 2]"), tooLong}) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = name().toStdString();
            path.copy(address.sun_path, sizeof address.sun_path - 1);
            ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            // The running app may stop reading the over-long message part way.
            ::send(socket, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(socket);
        }
        EXPECT_TRUE(SingleInstance::sendToRunning(name(), Dict{{"url", "briarton://after"}}));
    });
    EXPECT_EQ(received, (std::vector<Dict>{Dict{{"url", "briarton://after"}}}));
}

// An app that ended without closing its socket leaves the file behind: the next one takes the name,
// and an instance that ends removes only the socket it made.
TEST_F(SingleInstanceTest, TheNextAppTakesTheNameOfOneThatLeftItsSocketBehind) {
    {
        const int leftBehind = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        name().toStdString().copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(leftBehind, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(leftBehind);
    }
    auto running = std::make_unique<SingleInstance>();
    ASSERT_TRUE(running->listen(name()));
    const std::vector<Dict> received =
        receivedBy(*running, [&] { EXPECT_TRUE(SingleInstance::sendToRunning(name(), Dict::object())); });
    EXPECT_EQ(received, (std::vector<Dict>{Dict::object()}));
    running.reset();
    EXPECT_FALSE(SingleInstance::sendToRunning(name(), Dict::object(), 200));
    EXPECT_FALSE(std::filesystem::exists(name().toStdString()));
}

// A plain name, as BRIARTON_INSTANCE gives one, is a socket in the user's own runtime folder, out
// of other users' reach; not in the shared temporary folder, where anyone could take the name first.
TEST_F(SingleInstanceTest, ANamedInstanceLivesInTheUsersPrivateRuntimeFolder) {
    const QString named = QStringLiteral("briarton-test-%1").arg(::getpid());
    qputenv(SingleInstance::kNameVariable, named.toUtf8());
    EXPECT_EQ(SingleInstance::defaultName(), named);
    qunsetenv(SingleInstance::kNameVariable);

    SingleInstance running;
    ASSERT_TRUE(running.listen(named));
    const std::filesystem::path socket = SingleInstance::socketPath(named).toStdString();
    EXPECT_FALSE(std::filesystem::exists((QDir::tempPath() + QLatin1Char('/') + named).toStdString()));
    ASSERT_TRUE(std::filesystem::exists(socket));
    struct stat folder {};
    ASSERT_EQ(::stat(socket.parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_uid, ::geteuid());
    EXPECT_EQ(folder.st_mode & 077, 0u) << "no one else may enter the folder";
    const std::vector<Dict> received =
        receivedBy(running, [&] { EXPECT_TRUE(SingleInstance::sendToRunning(named, Dict{{"url", "briarton://named"}})); });
    EXPECT_EQ(received, (std::vector<Dict>{Dict{{"url", "briarton://named"}}}));
}

// Sets environment variables for the object's life, or removes them (nullopt); then puts back what was.
class EnvironmentChange {
public:
    void set(const char* variable, const std::optional<QByteArray>& value) {
        if (!before_.contains(variable)) {
            before_[variable] = qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt;
        }
        value ? qputenv(variable, *value) : qunsetenv(variable);
    }
    ~EnvironmentChange() {
        for (const auto& [variable, value] : before_) {
            value ? qputenv(variable.c_str(), *value) : qunsetenv(variable.c_str());
        }
    }

private:
    std::map<std::string, std::optional<QByteArray>> before_;
};

// A folder as another user makes it first where anyone may: open to all, and that user's when this
// test may give it away.
std::filesystem::path foreignFolder(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::all);
    if (::geteuid() == 0) {
        (void)!::chown(path.c_str(), kNobody, kNobody);
    }
    return path;
}

// Whatever the session says of its runtime folder and the user's name, a second start finds the
// first, over a socket in a folder of the user's that no one else can make first: the runtime
// folder when it is the user's own, else the app's data folder (never the stand-in Qt would make
// under the shared temporary folder).
TEST_F(SingleInstanceTest, ASecondStartFindsTheFirstWhateverTheSessionGives) {
    namespace fs = std::filesystem;
    const QByteArray scratch = QFile::encodeName(QString::fromStdString(directory.path().string()));
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    fs::create_directories(directory.path() / "run");
    fs::permissions(directory.path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    foreignFolder(directory.path() / "foreign-run");
    // Qt's own stand-in, "runtime-<user>" in the temporary folder, made by someone else first.
    foreignFolder(directory.path() / (std::string("runtime-") + account->pw_name));

    struct Case {
        const char* session;
        std::optional<QByteArray> runtime, tmp, firstUser, secondUser, instance;
        QString folder;
    };
    const QString named = QStringLiteral("briarton-test-%1").arg(::getpid());
    const Case cases[] = {
        {"no runtime folder, no user name", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, dataFolder},
        {"the user name differs between starts", std::nullopt, std::nullopt, "resident", std::nullopt, std::nullopt, dataFolder},
        {"a runtime folder made only after the first start", scratch + "/later", std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, dataFolder},
        {"a runtime folder that does not exist", scratch + "/missing", std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, dataFolder},
        {"a runtime folder another user made", scratch + "/foreign-run", std::nullopt, "resident", "resident",
         std::nullopt, dataFolder},
        {"Qt's stand-in taken by another user", std::nullopt, scratch, std::nullopt, std::nullopt, std::nullopt,
         dataFolder},
        {"a named instance without a runtime folder", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         named.toUtf8(), dataFolder},
        {"the user's own runtime folder", scratch + "/run", std::nullopt, std::nullopt, "resident", std::nullopt,
         QFile::decodeName(scratch + "/run")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        EnvironmentChange environment;
        environment.set("XDG_RUNTIME_DIR", c.runtime);
        if (c.tmp) {
            environment.set("TMPDIR", c.tmp);
        }
        environment.set(SingleInstance::kNameVariable, c.instance);
        environment.set("USER", c.firstUser);
        SingleInstance running;
        ASSERT_TRUE(running.listen(SingleInstance::defaultName()));
        const QString socket = SingleInstance::socketPath(SingleInstance::defaultName());
        EXPECT_EQ(QFileInfo(socket).absolutePath(), c.folder);
        struct stat folder {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.folder).constData(), &folder), 0);
        EXPECT_EQ(folder.st_uid, ::geteuid());
        EXPECT_EQ(folder.st_mode & 077, 0u) << "no one else may enter the socket's folder";

        environment.set("USER", c.secondUser);
        if (c.runtime == scratch + "/later") {
            // The browser makes a missing runtime folder, after the first start took its place.
            fs::create_directories(directory.path() / "later");
            fs::permissions(directory.path() / "later", fs::perms::owner_all, fs::perm_options::replace);
        }
        const Dict message{{"url", std::string("briarton://") + c.session}};
        const std::vector<Dict> received =
            receivedBy(running, [&] { EXPECT_TRUE(SingleInstance::sendToRunning(SingleInstance::defaultName(), message)); });
        EXPECT_EQ(received, std::vector<Dict>{message});
    }
    EXPECT_TRUE(fs::is_empty(directory.path() / "foreign-run"));
    EXPECT_TRUE(fs::is_empty(directory.path() / (std::string("runtime-") + account->pw_name)));
    EXPECT_FALSE(fs::exists(directory.path() / "missing"));
}

// A socket another user planted under the name answers, but is no app of ours: the start gets no
// push through to it, says it did not, and goes on as the only app.
TEST_F(SingleInstanceTest, AStartHandsNothingToAnotherUsersSocket) {
    std::filesystem::permissions(directory.path(), std::filesystem::perms::all);
    switch (nobodyMayUse(directory.path())) {
    case -1:
        GTEST_SKIP() << "needs to run as root, to be another user for a moment";
    case 0:
        GTEST_SKIP() << "the user nobody cannot reach " << directory.path() << ": a folder above it is closed";
    case 1:
        break;
    default:
        FAIL() << "the user nobody did not say whether it can reach " << directory.path();
    }
    const std::string path = name().toStdString();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const int answer = asNobody([&] {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0) {
            return -1;
        }
        (void)!::write(ready[1], "r", 1);
        // Whatever a start sends in the next seconds.
        int received = 0;
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 3000) == 1) {
            const int connection = ::accept(listener, nullptr, nullptr);
            char buffer[4096];
            pollfd data{connection, POLLIN, 0};
            for (ssize_t got; ::poll(&data, 1, 1000) == 1 && (got = ::read(connection, buffer, sizeof buffer)) > 0;) {
                received += int(got);
            }
        }
        return received;
    });
    // Only the child holds the writing end now: a child that ends without listening ends the wait.
    ::close(ready[1]);
    if (answer < 0) {
        ::close(ready[0]);
        FAIL() << "could not start the other user's process";
    }
    pollfd listening{ready[0], POLLIN, 0};
    char byte = 0;
    const bool planted = ::poll(&listening, 1, 20000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!planted) {
        FAIL() << "the other user's socket was not made (the child answered " << answerOf(answer) << ")";
    }
    EXPECT_FALSE(SingleInstance::sendToRunning(name(), Dict{{"push", {{"aps", {{"messageId", "M1"}}}}}}));
    EXPECT_EQ(answerOf(answer), 0) << "bytes the other user's socket received";
}

// A connection of another user is ended unread, even where the socket's rights would let it in.
TEST_F(SingleInstanceTest, TheRunningAppDropsAConnectionOfAnotherUser) {
    SingleInstance running;
    ASSERT_TRUE(running.listen(name()));
    std::filesystem::permissions(directory.path(), std::filesystem::perms::all);
    if (nobodyMayUse(directory.path()) == 0) {
        GTEST_SKIP() << "the user nobody cannot reach " << directory.path() << ": a folder above it is closed";
    }
    std::filesystem::permissions(name().toStdString(), std::filesystem::perms::all);
    const std::string path = name().toStdString();
    std::vector<Dict> received = receivedBy(running, [&] {
        const int answer = asNobody([&] {
            const int socket = connectTo(path);
            if (socket < 0) {
                return 0;
            }
            // The app may end the connection before the message is on its way: the send may fail.
            const std::string text = R"({"url": "briarton://from-another-user"})";
            (void)::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
            ::close(socket);
            return 1;
        });
        if (answer >= 0) {
            EXPECT_EQ(answerOf(answer), 1) << "the other user got through to the socket";
        }
    }, 0);
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs to run as root, to be another user for a moment";
    }
    EXPECT_TRUE(received.empty());
    received = receivedBy(running, [&] { EXPECT_TRUE(SingleInstance::sendToRunning(name(), Dict::object())); });
    EXPECT_EQ(received, (std::vector<Dict>{Dict::object()}));
}

// A start held off the data folder says what holds it only as far as that is known: the process its
// lock file names on this machine while it runs, one on another machine as the file says it, never
// one that has ended (the file may be an earlier app's, the lock another's), and nothing of a file
// this user's app did not write (one with a second name another account gave it); and in the window
// in the window's own language. Another account's file at the lock's name, locked by that account,
// holds no one off: the start sets it aside as it was, and runs.
TEST_F(SingleInstanceTest, AStartHeldOffSaysOnlyWhatItKnowsOfTheHolder) {
    const QString lock = SingleInstance::lockPath();
    ASSERT_FALSE(lock.isEmpty());
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    const QString ended = QString::number(gone);
    const QString running = QString::number(::getpid());
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const QString here = QString::fromLocal8Bit(host);
    enum class Made { ByTheApp, WithASecondName, ByAnotherAccount };
    struct Case {
        const char* file;
        QString content;
        QStringList said, shown;  // each is there
        QStringList notSaid;      // neither says any
        Made made = Made::ByTheApp;
        bool heldOff = true;
    };
    const Case cases[] = {
        {"names this process", running + "\nbriarton\n" + here + "\n",
         {"does not answer", "its lock file names briarton, process " + running + " on this machine"},
         {"没有响应", "本机进程 " + running + "（briarton）"}, {}},
        {"names a process that has ended", ended + "\nbriarton\n" + here + "\n", {"does not answer"}, {"没有响应"},
         {"process " + ended, "进程 " + ended, "lock file", "锁文件"}},
        {"names a process on another machine", "4242\nbriarton\nanother-machine\n",
         {"does not answer", "its lock file names briarton, process 4242 on another-machine"},
         {"没有响应", "another-machine 上的进程 4242（briarton）"}, {}},
        {"says nothing", "", {"does not answer"}, {"没有响应"}, {"lock file", "锁文件"}},
        {"names this process, and has a second name", running + "\nbriarton\n" + here + "\n", {"does not answer"},
         {"没有响应"}, {"lock file", "锁文件", "process " + running, "进程 " + running}, Made::WithASecondName},
        {"names this process, and is another account's", running + "\nbriarton\n" + here + "\n", {"does not answer"},
         {"没有响应"}, {"lock file", "锁文件", "process " + running, "进程 " + running}, Made::ByAnotherAccount, false},
    };
    const QByteArray lockFile = QFile::encodeName(lock);
    const QByteArray secondName = lockFile + ".second";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.made == Made::ByAnotherAccount && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.file << ": only root can give a file to another account\n";
            continue;
        }
        {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.content.toUtf8());
        }
        if (c.made == Made::WithASecondName) {
            ASSERT_EQ(::link(lockFile.constData(), secondName.constData()), 0);
        }
        if (c.made == Made::ByAnotherAccount) {
            ASSERT_EQ(::chown(lockFile.constData(), kNobody, kNobody), 0);
        }
        const int held = ::open(lockFile.constData(), O_RDWR | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        SingleInstance start;
        SingleInstance::Blocked why;
        const SingleInstance::Start turn = start.start(name(), Dict::object(), &why, std::chrono::milliseconds(0));
        ::close(held);
        ::unlink(secondName.constData());
        EXPECT_EQ(::chown(lockFile.constData(), ::geteuid(), ::getegid()), 0);
        if (!c.heldOff) {
            EXPECT_EQ(turn, SingleInstance::Start::First);
            int keptAsLeft = 0;
            for (const auto& entry : std::filesystem::directory_iterator(QFileInfo(lock).absolutePath().toStdString())) {
                struct stat status {};
                QFile aside(QString::fromStdString(entry.path().string()));
                keptAsLeft += entry.path().filename().string().starts_with(std::string(SingleInstance::kLockName) +
                                                                           ".set-aside-") &&
                              ::lstat(entry.path().c_str(), &status) == 0 && status.st_uid == kNobody &&
                              aside.open(QIODevice::ReadOnly) && aside.readAll() == c.content.toUtf8();
            }
            EXPECT_EQ(keptAsLeft, 1) << "another account's file was not set aside as it was";
            continue;
        }
        ASSERT_EQ(turn, SingleInstance::Start::Unanswered);
        for (const QString& text : c.said) {
            EXPECT_TRUE(why.said.contains(text)) << text.toStdString() << " not in: " << why.said.toStdString();
        }
        for (const QString& text : c.shown) {
            EXPECT_TRUE(why.shown.contains(text)) << text.toStdString() << " not in: " << why.shown.toStdString();
        }
        for (const QString& text : c.notSaid) {
            EXPECT_FALSE(why.said.contains(text) || why.shown.contains(text))
                << text.toStdString() << " in: " << why.said.toStdString() << " / " << why.shown.toStdString();
        }
        EXPECT_FALSE(why.shown.contains(QStringLiteral("answer")) || why.shown.contains(QStringLiteral("process")))
            << "not in the window's language: " << why.shown.toStdString();
        if (&c == &cases[0]) {
            StartBlockedWindow blocked(why.shown, [] { return false; });
            ASSERT_TRUE(pumpUntil([&] { return blocked.alert()->isVisible(); }));
            saveScreenshot(blocked.window(), QStringLiteral("start_blocked_held"));
        }
    }
    QFile::remove(lock);
}

// A start ends as handed over only on the app's answer that it took the message: an app that ends
// the connection unread has not got it, and the start hands it over again while that app holds the
// data folder; one that read it and did not answer has not taken it, and the start says so.
TEST_F(SingleInstanceTest, AStartIsHandedOverOnlyOnTheAppsAnswer) {
    enum class Reply { Unread, Silent, Taken };
    struct Case {
        const char* app;
        std::vector<Reply> replies;  // to each connection in turn
        SingleInstance::Start start;
        int read;  // whole messages the app read
    };
    const Case cases[] = {
        {"answers that it took it", {Reply::Taken}, SingleInstance::Start::HandedOver, 1},
        {"reads it and ends without an answer", {Reply::Silent}, SingleInstance::Start::NotTaken, 1},
        {"ends the first connection unread and takes the next", {Reply::Unread, Reply::Taken},
         SingleInstance::Start::HandedOver, 1},
    };
    const QString lock = SingleInstance::lockPath();
    ASSERT_FALSE(lock.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        const std::string path = (directory.path() / "app").string();
        std::filesystem::remove(path);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 4), 0);
        // The app that holds the data folder, in a thread of its own: the start waits for it here.
        const int held = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        int read = 0;
        std::thread app([&] {
            for (const Reply reply : c.replies) {
                const int connection = ::accept(listener, nullptr, nullptr);
                std::string message;
                char buffer[4096];
                for (ssize_t got; reply != Reply::Unread && (got = ::read(connection, buffer, sizeof buffer)) > 0;) {
                    message.append(buffer, std::size_t(got));
                }
                if (reply != Reply::Unread && Dict::parse(message, nullptr, false) == Dict{{"url", "briarton://x"}}) {
                    ++read;
                }
                if (reply == Reply::Taken) {
                    (void)!::write(connection, R"({"taken": true})", 15);
                }
                ::close(connection);
            }
        });
        SingleInstance start;
        SingleInstance::Blocked why;
        const SingleInstance::Start turn =
            start.start(QString::fromStdString(path), Dict{{"url", "briarton://x"}}, &why, std::chrono::minutes(2));
        ::shutdown(listener, SHUT_RDWR);  // an app still waiting for a start that will not come
        app.join();
        ::close(held);
        ::close(listener);
        EXPECT_EQ(turn, c.start) << why.said.toStdString();
        EXPECT_EQ(read, c.read);
        if (turn == SingleInstance::Start::NotTaken) {
            EXPECT_TRUE(why.said.contains(QStringLiteral("did not answer that it took it"))) << why.said.toStdString();
        }
    }
}

// Connections that send nothing cannot pile up: a new one ends the oldest beyond the bound, and each
// ends after the idle time; the next start's message still arrives.
TEST_F(SingleInstanceTest, IdleConnectionsAreBoundedInNumberAndTime) {
    SingleInstance running;
    // Idle far longer than the test runs: only the bound can end one of these.
    running.setIdleTimeout(std::chrono::hours(1));
    ASSERT_TRUE(running.listen(name()));
    std::vector<int> idle;
    for (std::size_t i = 0; i <= SingleInstance::kMostConnections; ++i) {
        idle.push_back(connectTo(name().toStdString()));
        ASSERT_GE(idle.back(), 0);
    }
    EXPECT_TRUE(pumpUntil([&] { return closedByPeer(idle.front()); })) << "the oldest made room";
    for (const int socket : idle) {
        ::close(socket);
    }

    running.setIdleTimeout(std::chrono::milliseconds(300));
    const int quiet = connectTo(name().toStdString());
    ASSERT_GE(quiet, 0);
    EXPECT_TRUE(pumpUntil([&] { return closedByPeer(quiet); })) << "a connection ends after the idle time";
    ::close(quiet);
    const std::vector<Dict> received =
        receivedBy(running, [&] { EXPECT_TRUE(SingleInstance::sendToRunning(name(), Dict{{"url", "briarton://next"}})); });
    EXPECT_EQ(received, (std::vector<Dict>{Dict{{"url", "briarton://next"}}}));
}

}  // namespace
}  // namespace briarton::test
