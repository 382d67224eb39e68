// The program itself, started as a user starts it: what its command line answers, and that one app
// runs per data folder whatever the session of a later start says.
#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DataAccess/CustomPersistentStoreCoordinator.h"
#include "Foundation/BoundedDailyFileSink.h"
#include "Foundation/FileDescriptor.h"
#include "Platform/Qt/AppSettings.h"
#include "Platform/Qt/CommandLine.h"
#include "Platform/Qt/SingleInstance.h"
#include "Platform/Qt/StartBlockedWindow.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/Window.h"
#include "app/ScreenTestSupport.h"
#include "support/FileEntries.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

namespace fs = std::filesystem;

// The user "nobody": another account, that a folder may be given to.
constexpr uid_t kAnotherAccount = 65534;
// A third account, with no name, that shares a data folder with the second.
constexpr uid_t kThirdAccount = 65533;

// A guard against a start that never ends (that ran a whole app where it should have ended): far
// beyond what a start takes on a loaded machine, and the test fails when it is reached.
constexpr int kLongestStartMs = 120000;

// A fresh home of a user who never ran the app, with a private runtime folder of the session.
class FreshHome {
public:
    FreshHome() {
        fs::create_directories(home());
        makePrivateFolder(runtime());
    }
    fs::path home() const { return scratch_ / "home"; }
    fs::path runtime() const { return scratch_ / "run"; }
    fs::path dataFolder() const { return home() / ".local/share/briarton"; }
    fs::path operator/(const std::string& name) const { return scratch_ / name; }

    static void makePrivateFolder(const fs::path& folder) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    }

    // The session of a start in this home: offscreen, no settings or instance name of the test's own.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS",
                                     SingleInstance::kNameVariable, "BRIARTON_SETTINGS"}) {
            environment.remove(QString::fromLatin1(variable));
        }
        const auto set = [&](const char* variable, const fs::path& path) {
            environment.insert(QString::fromLatin1(variable), QString::fromStdString(path.string()));
        };
        set("HOME", home());
        set("XDG_DATA_HOME", home() / ".local/share");
        set("XDG_CONFIG_HOME", home() / ".config");
        set("XDG_CACHE_HOME", home() / ".cache");
        set("XDG_STATE_HOME", home() / ".local/state");
        set("XDG_RUNTIME_DIR", runtime());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

private:
    TemporaryDirectory scratch_;
};

// The program, started with the arguments in the session (as the account, when one is named: only
// root can start it so); what it writes is kept as it comes.
class Program {
public:
    Program(const QStringList& arguments, const QProcessEnvironment& environment,
            std::optional<uid_t> account = std::nullopt) {
        process_.setProcessEnvironment(environment);
        if (account) {
            process_.setChildProcessModifier([id = *account] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) {
                    ::_exit(126);
                }
            });
        }
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { out_ += process_.readAllStandardOutput(); });
        QObject::connect(&process_, &QProcess::readyReadStandardError, [this] { err_ += process_.readAllStandardError(); });
        process_.start(QStringLiteral(BRIARTON_APP_PATH), arguments);
    }
    ~Program() { end(); }

    // Runs the event loop until the program has ended, or the condition holds; false when neither
    // came before the guard.
    bool waitUntil(const std::function<bool()>& condition) {
        return QTest::qWaitFor([&] { return condition() || !running(); }, kLongestStartMs);
    }
    // Waits for the program's end; its exit status, or nullopt when it did not end on its own.
    std::optional<int> status() {
        if (!waitUntil([] { return false; }) || process_.exitStatus() != QProcess::NormalExit) {
            end();
            return std::nullopt;
        }
        out_ += process_.readAllStandardOutput();
        err_ += process_.readAllStandardError();
        return process_.exitCode();
    }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Ends it as a crash would: it leaves its lock and its sockets behind.
    void crash() {
        if (running()) {
            ::kill(pid_t(process_.processId()), SIGKILL);
            process_.waitForFinished(-1);
        }
    }
    void end() { crash(); }
    // Holds it where it is, as a process the system gives no time, and lets it go on.
    void stop() { ::kill(pid_t(process_.processId()), SIGSTOP); }
    void resume() { ::kill(pid_t(process_.processId()), SIGCONT); }
    QString out() const { return QString::fromUtf8(out_); }
    QString err() const { return QString::fromUtf8(err_); }

private:
    QProcess process_;
    QByteArray out_;
    QByteArray err_;
};

// Gives the home's whole scratch folder (or one file) to the account, as if that account had made it.
void giveTo(const fs::path& path, uid_t account) {
    EXPECT_EQ(::chown(path.c_str(), account, account), 0) << path;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            EXPECT_EQ(::lchown(entry.path().c_str(), account, account), 0) << entry.path();
        }
    }
}
void giveTo(const FreshHome& home, uid_t account) { giveTo(home.home().parent_path(), account); }

// Whether an app listens at the socket (not only a file left behind).
bool answers(const fs::path& path) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

std::vector<fs::path> contentsOf(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        found.push_back(entry.path());
    }
    return found;
}

// A push payload of exactly the size, as a push file holds it.
std::string pushOfSize(std::size_t size, const std::string& messageId = "M904") {
    std::string push = R"({"aps": {"alert": "您的报修已派单", "messageType": "03", "messageId": ")" + messageId + R"("}, "pad": "")" + "}";
    push.insert(push.size() - 2, size - push.size(), 'x');
    return push;
}

// Help, the version and a mistake are answered before anything else: without a display (so before
// the application object), with no data folder, log, socket or handover, even while an app runs.
TEST(CommandLine, AnswersHelpVersionAndMistakesAndTouchesNoData) {
    FreshHome home;
    const QString pushFile = QString::fromStdString((home / "push.json").string());
    std::ofstream(home / "push.json") << R"({"aps": {"alert": "x", "messageType": "03", "messageId": "M1"}})";
    const QString folderFile = QString::fromStdString((home / "folder.json").string());
    fs::create_directory(home / "folder.json");
    const QString pipeFile = QString::fromStdString((home / "pipe.json").string());
    ASSERT_EQ(::mkfifo((home / "pipe.json").c_str(), 0600), 0);
    const QString overlongPush = QString::fromStdString((home / "overlong.json").string());
    std::ofstream(home / "overlong.json") << pushOfSize(64 * 1024 + 1);
    const QString usage = QStringLiteral("Usage: briarton [options] [URL]");
    struct Case {
        const char* name;
        QStringList arguments;
        int status;
        QStringList out;  // each is in the standard output
        QStringList err;  // each is in the error output
    };
    const Case cases[] = {
        {"help", {"--help"}, 0, {usage, "--push <FILE>", "--settings <FILE>", "--version", "URL"}, {}},
        {"help, short", {"-h"}, 0, {usage}, {}},
        {"help before the browser engine's own switches", {"--help", "--webEngineArgs", "--remote-debugging-port=9222"}, 0,
         {usage}, {}},
        {"a mistake before the browser engine's own switches", {"--frobnicate", "--webEngineArgs", "--help"}, 2, {},
         {"Unknown option 'frobnicate'.", usage}},
        {"help among other options", {"--push", pushFile, "--help"}, 0, {usage}, {}},
        {"version", {"--version"}, 0, {QStringLiteral("briarton " BRIARTON_VERSION "\n")}, {}},
        {"an unknown option", {"--frobnicate"}, 2, {}, {"briarton: Unknown option 'frobnicate'.", usage}},
        {"an unknown option with one dash", {"-x"}, 2, {}, {"Unknown option 'x'.", usage}},
        {"--push without its file", {"--push"}, 2, {}, {"Missing value after '--push'.", usage}},
        {"--settings without its file", {"--settings"}, 2, {}, {"Missing value after '--settings'.", usage}},
        {"--push with an empty name", {"--push", ""}, 2, {}, {"--push needs a file.", usage}},
        {"--push twice", {"--push", pushFile, "--push", pushFile}, 2, {}, {"--push is given more than once.", usage}},
        {"a file where an address goes", {pushFile.mid(pushFile.lastIndexOf('/') + 1)}, 2, {},
         {"'push.json' is neither an option nor an address.", usage}},
        {"two addresses", {"briarton://a", "briarton://b"}, 2, {}, {"One address at most: 2 were given.", usage}},
        {"a push and an address", {"--push", pushFile, "briarton://a"}, 2, {}, {"Either --push FILE or an address", usage}},
        {"a push file that is not there", {"--push", pushFile + ".missing"}, 2, {}, {"the push file cannot be read"}},
        {"a push file that is a folder", {"--push", folderFile}, 2, {}, {"the push file cannot be read", "not a regular file"}},
        {"a push file that never ends", {"--push", "/dev/zero"}, 2, {}, {"the push file cannot be read", "not a regular file"}},
        {"a push file that is a pipe nobody writes", {"--push", pipeFile}, 2, {},
         {"the push file cannot be read", "not a regular file"}},
        {"a push file of 64 KB and one byte", {"--push", overlongPush}, 2, {},
         {"the push file cannot be read", "is larger than 65536 bytes"}},
        {"an address of 70 KB", {QStringLiteral("briarton://open?") + QString(70 * 1024, QLatin1Char('a'))}, 2, {},
         {"briarton: the address is longer than 65536 bytes\n"}},
    };
    // An app that runs for the session: nothing may be handed to it.
    const QString name = QString::fromStdString((home / "instance").string());
    SingleInstance running;
    ASSERT_TRUE(running.listen(name));
    std::vector<Dict> handed;
    QObject::connect(&running, &SingleInstance::messageReceived, [&handed](const Dict& message) { handed.push_back(message); });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = home.environment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QString::fromLatin1(SingleInstance::kNameVariable), name);
        Program program(c.arguments, environment);
        const std::optional<int> status = program.status();
        ASSERT_TRUE(status.has_value()) << "it did not end of itself: " << program.err().toStdString();
        EXPECT_EQ(*status, c.status) << program.err().toStdString();
        for (const QString& text : c.out) {
            EXPECT_TRUE(program.out().contains(text)) << text.toStdString() << " not in:\n" << program.out().toStdString();
        }
        for (const QString& text : c.err) {
            EXPECT_TRUE(program.err().contains(text)) << text.toStdString() << " not in:\n" << program.err().toStdString();
        }
        EXPECT_EQ(program.out().isEmpty(), c.out.isEmpty()) << "what it says goes to one output";
        // Whatever it connected before it ended is waiting by now.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(handed.empty()) << "handed over: " << handed.front().dump();
        handed.clear();
        EXPECT_EQ(contentsOf(home.home()), std::vector<fs::path>{}) << "the home stays as it was";
        EXPECT_EQ(contentsOf(home.runtime()), std::vector<fs::path>{}) << "no socket";
    }
}

int pushesReceivedBy(const Program& app) {
    return int(app.out().count(QStringLiteral("SingleInstance: a later start handed over a push")) +
               app.err().count(QStringLiteral("SingleInstance: a later start handed over a push")));
}

// The first start runs in the session's runtime folder, on data a crashed app left locked; every
// later start on its data folder finds it and hands it its push, whatever the later session says:
// none, another runtime folder, another instance name.
TEST(OneAppPerDataFolder, ALaterStartHandsItsPushToTheAppThatRunsThereWhateverItsSession) {
    FreshHome home;
    const fs::path runtimeSocket = home.runtime() / ("briarton-" + std::to_string(::geteuid()));
    const fs::path dataSocket = home.dataFolder() / SingleInstance::kDataSocketName;
    {
        Program crashed({}, home.environment());
        ASSERT_TRUE(crashed.waitUntil([&] { return answers(runtimeSocket) && answers(dataSocket); }));
        ASSERT_TRUE(crashed.running()) << crashed.err().toStdString();
        crashed.crash();
    }
    ASSERT_TRUE(fs::exists(home.dataFolder() / SingleInstance::kLockName)) << "a crash leaves its lock behind";

    Program first({}, home.environment());
    ASSERT_TRUE(first.waitUntil([&] { return answers(runtimeSocket) && answers(dataSocket); }));
    ASSERT_TRUE(first.running()) << "the lock of a crashed app is taken over:\n" << first.err().toStdString();

    struct Case {
        const char* session;
        std::optional<fs::path> runtime;  // none: no XDG_RUNTIME_DIR at all
        std::optional<QString> instance;
    };
    const Case cases[] = {
        {"no runtime folder", std::nullopt, std::nullopt},
        {"another runtime folder of the user's", home / "run-2", std::nullopt},
        {"a runtime folder that is not there", home / "run-missing", std::nullopt},
        {"another instance name in another runtime folder", home / "run-3", QStringLiteral("briarton-other")},
        {"the same session", home.runtime(), std::nullopt},
    };
    int pushes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        QProcessEnvironment environment = home.environment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (c.runtime) {
            if (c.runtime->filename() != "run-missing") {
                FreshHome::makePrivateFolder(*c.runtime);
            }
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(c.runtime->string()));
        }
        if (c.instance) {
            environment.insert(QString::fromLatin1(SingleInstance::kNameVariable), *c.instance);
        }
        const fs::path file = home / "push.json";
        std::ofstream(file) << R"({"aps": {"alert": "您的报修已派单", "messageType": "03", "messageId": "M904"}})";
        Program second({QStringLiteral("--push"), QString::fromStdString(file.string())}, environment);
        const std::optional<int> status = second.status();
        ASSERT_TRUE(status.has_value()) << "the later start ran as an app of its own";
        EXPECT_EQ(*status, 0) << second.err().toStdString();
        ++pushes;
        EXPECT_TRUE(first.waitUntil([&] { return pushesReceivedBy(first) == pushes; }));
        EXPECT_EQ(pushesReceivedBy(first), pushes) << first.out().toStdString() << first.err().toStdString();
        if (c.runtime && fs::exists(*c.runtime) && *c.runtime != home.runtime()) {
            EXPECT_TRUE(fs::is_empty(*c.runtime)) << "the later start listened nowhere";
        }
    }
    EXPECT_TRUE(first.running());
}

// Whether a process holds the kernel lock on the file or folder (the data folder's lock), as a start asks.
bool lockHeld(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

int handoversReceivedBy(const Program& app) {
    return int(app.out().count(QStringLiteral("SingleInstance: a later start handed over")) +
               app.err().count(QStringLiteral("SingleInstance: a later start handed over")));
}

// A session without a runtime folder: a start in it finds the app only in the data folder.
QProcessEnvironment withoutRuntimeFolder(const FreshHome& home) {
    QProcessEnvironment environment = home.environment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return environment;
}

// Starts with a push each, all at once, while the app takes none of them yet, as while it is still
// starting (held stopped here, so that every one has connected and handed its push over before it
// reads one): every push arrives, and every start ends with status 0 once its push has.
void pushesAtOnceWhileTheAppReadsNone(FreshHome& home, Program& app, int count) {
    app.stop();
    std::vector<std::unique_ptr<Program>> starts;
    for (int i = 0; i < count; ++i) {
        const fs::path file = home / ("push-" + std::to_string(i) + ".json");
        std::ofstream(file) << pushOfSize(200, "M" + std::to_string(i));
        starts.push_back(std::make_unique<Program>(QStringList{QStringLiteral("--push"), QString::fromStdString(file.string())},
                                                   withoutRuntimeFolder(home)));
    }
    // Each has handed its push over and waits for the app's answer, or has ended.
    for (const auto& start : starts) {
        EXPECT_TRUE(start->waitUntil([&] { return start->err().contains(QStringLiteral("does not answer")); }));
    }
    app.resume();
    for (const auto& start : starts) {
        const std::optional<int> status = start->status();
        ASSERT_TRUE(status.has_value()) << "a start with a push ran as a second app";
        EXPECT_EQ(*status, 0) << start->err().toStdString();
    }
    EXPECT_TRUE(app.waitUntil([&] { return pushesReceivedBy(app) >= count; }));
    EXPECT_EQ(pushesReceivedBy(app), count) << app.err().toStdString();
}

// The id of a process that has ended, as an earlier app's lock file may name it.
pid_t anEndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

std::string hostName() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// The data folder's lock, held by this test as by a process that never answers, until it lets go.
class HeldLock {
public:
    explicit HeldLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << file;
    }
    ~HeldLock() { letGo(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void letGo() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

struct StartCase {
    const char* finds;
    // Makes what the start finds; the folder the data then is in, as the app finds it.
    std::function<fs::path(FreshHome&, std::unique_ptr<Program>&)> make;
    // Where something else stands in the lock file's place: the app locks the folder the data is
    // in, and what it found is still there as it was.
    std::function<bool(FreshHome&)> keptInPlaceOfTheLock{};
    // The push file of the later start with a push.
    std::string push = R"({"aps": {"alert": "您的报修已派单", "messageType": "03", "messageId": "M904"}})";
    // Pushes that make() had handed to the app before the start.
    int pushesBefore = 0;
    // Only root can give a folder to another account.
    bool madeOnlyByRoot = false;
    // Where the data folder is not the resident's alone (another account owns it or may write in it),
    // why every start says it is not used (see notUsedAsTheCaseSays).
    const char* notUsedFor = nullptr;
    // What is checked once the app ran and took its starts and push.
    std::function<void(FreshHome&)> afterwards{};
    // Where a process that never answers holds the data folder's lock, the start says so,
    // naming no process that has ended, and goes on as the app once the holder lets go.
    bool heldByAnother = false;
    // The account every start of the case runs as, when it is not the test's own (root's).
    std::optional<uid_t> resident{};
    // What another account does in the data folder once the app runs and before later starts: a
    // start that cannot reach the app then still finds the data held.
    std::function<void(FreshHome&)> between{};
    // The account whose app runs on the data before the start: the start says the data is held,
    // naming nothing that account wrote, runs no app beside it, and goes on as the app once it ends.
    std::optional<uid_t> appOfAnotherAccount{};
    // Where the start cannot run at first, what it says, running no app; and what lets it run.
    const char* saysFirst = nullptr;
    std::function<void(FreshHome&)> thenLetGo{};
};

// A start on a data folder that is not the resident's alone, and a start with a push beside it:
// each says that the folder is not used and why, naming it (on its error output, and in its window,
// which stays until the resident closes it), hands nothing over, takes no push, runs no app, and
// leaves the data and cache folders as it found them: nothing is made, written, locked or moved.
void notUsedAsTheCaseSays(const StartCase& c, FreshHome& home) {
    const fs::path cache = home.home() / ".cache/briarton";
    const std::map<fs::path, FileEntry> before = treeOf(home.dataFolder());
    const FileEntry cacheBefore = entryAt(cache);
    const fs::path file = home / "push.json";
    std::ofstream(file) << c.push;
    if (c.resident) {
        giveTo(file, *c.resident);
    }
    Program start({}, home.environment(), c.resident);
    Program push({QStringLiteral("--push"), QString::fromStdString(file.string())}, home.environment(), c.resident);
    for (Program* program : {&start, &push}) {
        ASSERT_TRUE(program->waitUntil([&] { return program->err().contains(QStringLiteral("is not used")); }))
            << "it did not say that the data folder is not used:\n" << program->err().toStdString();
        EXPECT_TRUE(program->err().contains(QLatin1String(c.notUsedFor))) << program->err().toStdString();
        EXPECT_TRUE(program->err().contains(QString::fromStdString(home.dataFolder().string())) ||
                    program->err().contains(QString::fromStdString(cache.string())))
            << "it does not name the folder:\n" << program->err().toStdString();
        ASSERT_TRUE(program->running()) << "it ended instead of showing why:\n" << program->err().toStdString();
    }
    EXPECT_FALSE(lockHeld(home.dataFolder())) << "the folder is locked";
    EXPECT_FALSE(answers(home.dataFolder() / SingleInstance::kDataSocketName)) << "an app runs on it";
    EXPECT_FALSE(answers(home.runtime() / ("briarton-" + std::to_string(c.resident.value_or(::geteuid())))))
        << "an app runs in the session";
    start.end();
    push.end();
    EXPECT_EQ(pushesReceivedBy(start), 0);
    EXPECT_EQ(treeOf(home.dataFolder()), before) << "the data folder was changed";
    EXPECT_EQ(entryAt(cache), cacheBefore) << "the cache folder was changed";
}

// What a start of the case finds, and how it and later starts go (see the table tests below); a
// start held off names no process that has ended.
void startAsTheCaseSays(const StartCase& c, pid_t ended) {
    if (c.madeOnlyByRoot && ::geteuid() != 0) {
        std::cout << "[ SKIPPED  ] " << c.finds << ": only root can give a folder to another account\n";
        return;
    }
    FreshHome home;
    for (const std::optional<uid_t>& account : {c.resident, c.appOfAnotherAccount}) {
        if (account && Program({QStringLiteral("--version")}, home.environment(), account).status() != 0) {
            std::cout << "[ SKIPPED  ] " << c.finds << ": the app's folder is closed to another account\n";
            return;
        }
    }
    std::unique_ptr<Program> live;
    const fs::path data = c.make(home, live);
    if (c.notUsedFor) {
        notUsedAsTheCaseSays(c, home);
        return;
    }
    const fs::path dataSocket = data / SingleInstance::kDataSocketName;
    // The app's socket where a later start reaches it, whatever its session.
    const fs::path& appSocket = dataSocket;
    const QProcessEnvironment reaching = withoutRuntimeFolder(home);
    std::optional<HeldLock> held;
    if (c.heldByAnother) {
        held.emplace(data / SingleInstance::kLockName);
    }

    std::unique_ptr<Program> othersApp;
    if (c.appOfAnotherAccount) {
        othersApp = std::make_unique<Program>(QStringList(), home.environment(), c.appOfAnotherAccount);
        ASSERT_TRUE(othersApp->waitUntil(
            [&] { return othersApp->err().contains(QStringLiteral("applicationDidBecomeActive")); }))
            << "another account's app did not start:\n" << othersApp->err().toStdString();
        ASSERT_TRUE(othersApp->running()) << othersApp->err().toStdString();
    }

    Program start({}, home.environment(), c.resident);
    if (othersApp) {
        ASSERT_TRUE(start.waitUntil([&] { return start.err().contains(QStringLiteral("is held by another process")); }))
            << "it did not say that the data is held:\n" << start.err().toStdString();
        ASSERT_TRUE(start.running()) << "it ended instead of saying why:\n" << start.err().toStdString();
        EXPECT_FALSE(start.err().contains(QStringLiteral("lock file names")))
            << "names what another account wrote:\n" << start.err().toStdString();
        EXPECT_FALSE(answers(appSocket)) << "it runs as an app beside another account's";
        othersApp->end();
    }
    if (c.saysFirst) {
        ASSERT_TRUE(start.waitUntil([&] { return start.err().contains(QLatin1String(c.saysFirst)); }))
            << "it did not say why it cannot run:\n" << start.err().toStdString();
        ASSERT_TRUE(start.running()) << "it ended instead of saying why:\n" << start.err().toStdString();
        EXPECT_FALSE(answers(appSocket)) << "it runs as an app all the same";
        c.thenLetGo(home);
    }
    if (held) {
        ASSERT_TRUE(start.waitUntil([&] { return start.err().contains(QStringLiteral("does not answer")); }));
        ASSERT_TRUE(start.running()) << "it ended instead of saying why:\n" << start.err().toStdString();
        EXPECT_FALSE(start.err().contains(QStringLiteral("process %1 ").arg(ended)))
            << "names a process that has ended:\n" << start.err().toStdString();
        EXPECT_FALSE(answers(dataSocket)) << "it runs as an app beside the holder";
        held->letGo();
    }
    if (live) {
        const std::optional<int> status = start.status();
        ASSERT_TRUE(status.has_value()) << "it ran beside the live app";
        EXPECT_EQ(*status, 0) << start.err().toStdString();
    } else {
        ASSERT_TRUE(start.waitUntil([&] { return answers(appSocket); }))
            << "it neither runs nor ended: a start that waits for good\n" << start.err().toStdString();
        ASSERT_TRUE(start.running()) << start.err().toStdString();
    }
    if (c.between) {
        c.between(home);
    }
    Program& app = live ? *live : start;
    // Besides the later start and the push, the start itself when an app ran before it.
    const int handovers = (live ? 3 : 2) + c.pushesBefore;

    Program later({}, reaching, c.resident);
    const std::optional<int> laterStatus = later.status();
    ASSERT_TRUE(laterStatus.has_value()) << "a later start ran as a second app";
    EXPECT_EQ(*laterStatus, 0) << later.err().toStdString();
    const fs::path file = home / "push.json";
    std::ofstream(file) << c.push;
    if (c.resident) {
        giveTo(file, *c.resident);
    }
    Program push({QStringLiteral("--push"), QString::fromStdString(file.string())}, reaching, c.resident);
    const std::optional<int> pushStatus = push.status();
    ASSERT_TRUE(pushStatus.has_value()) << "a start with a push ran as a second app";
    EXPECT_EQ(*pushStatus, 0) << push.err().toStdString();
    EXPECT_TRUE(app.waitUntil(
        [&] { return handoversReceivedBy(app) == handovers && pushesReceivedBy(app) == 1 + c.pushesBefore; }));
    EXPECT_EQ(handoversReceivedBy(app), handovers) << app.err().toStdString();
    EXPECT_EQ(pushesReceivedBy(app), 1 + c.pushesBefore);
    EXPECT_TRUE(app.running());
    if (c.keptInPlaceOfTheLock) {
        EXPECT_TRUE(lockHeld(data)) << "the app holds the folder the data is in";
        EXPECT_TRUE(c.keptInPlaceOfTheLock(home)) << "what stood in the lock's place was changed";
    } else {
        EXPECT_TRUE(lockHeld(data / SingleInstance::kLockName)) << "the app holds the folder the data is in";
    }
    if (c.afterwards) {
        c.afterwards(home);
    }
}

// Whatever a start finds in the data folder, exactly one app runs on it, a later start and a push
// reach that app through the data folder, and nobody is locked out: not by a lock that a crash, a
// full disk or another machine left, not by a folder or a link in the lock's place, and not where the data folder or a folder above it is a link
// to another disk (the lock and the socket are in the folder the link leads to). A data folder
// another account owns is not used at all, and the start says so; no push is lost, to many starts at once, to an app that reads none yet, or to its size;
// a start held off says only what it knows of the holder.
TEST(OneAppPerDataFolder, WhateverAStartFindsOneAppRunsAndLaterStartsReachIt) {
    const pid_t ended = anEndedProcess();
    const auto lockFile = [](FreshHome& home, const std::string& content) {
        FreshHome::makePrivateFolder(home.dataFolder());
        std::ofstream(home.dataFolder() / SingleInstance::kLockName) << content;
        return home.dataFolder();
    };
    const StartCase cases[] = {
        {"nothing", [](FreshHome& home, auto&) { return home.dataFolder(); }},
        {"a live app's lock",
         [](FreshHome& home, std::unique_ptr<Program>& live) {
             live = std::make_unique<Program>(QStringList(), home.environment());
             const fs::path socket = home.dataFolder() / SingleInstance::kDataSocketName;
             EXPECT_TRUE(live->waitUntil([&] { return answers(socket); }));
             return home.dataFolder();
         }},
        {"a killed app's lock",
         [](FreshHome& home, auto&) {
             Program killed({}, home.environment());
             const fs::path socket = home.dataFolder() / SingleInstance::kDataSocketName;
             EXPECT_TRUE(killed.waitUntil([&] { return answers(socket); }));
             killed.crash();
             EXPECT_TRUE(fs::exists(home.dataFolder() / SingleInstance::kLockName));
             return home.dataFolder();
         }},
        {"an empty lock", [&](FreshHome& home, auto&) { return lockFile(home, ""); }},
        {"another machine's lock",
         [&](FreshHome& home, auto&) { return lockFile(home, "4242\nbriarton\nanother-machine\n"); }},
        {"a folder in place of the lock",
         [](FreshHome& home, auto&) {
             FreshHome::makePrivateFolder(home.dataFolder() / SingleInstance::kLockName);
             std::ofstream(home.dataFolder() / SingleInstance::kLockName / "note") << "kept";
             return home.dataFolder();
         },
         [](FreshHome& home) {
             std::ifstream note(home.dataFolder() / SingleInstance::kLockName / "note");
             return std::string(std::istreambuf_iterator<char>(note), {}) == "kept";
         }},
        {"a link in place of the lock",
         [](FreshHome& home, auto&) {
             FreshHome::makePrivateFolder(home.dataFolder());
             std::ofstream(home / "elsewhere") << "kept";
             fs::create_symlink(home / "elsewhere", home.dataFolder() / SingleInstance::kLockName);
             return home.dataFolder();
         },
         [](FreshHome& home) {
             std::ifstream elsewhere(home / "elsewhere");
             return fs::is_symlink(home.dataFolder() / SingleInstance::kLockName) &&
                    std::string(std::istreambuf_iterator<char>(elsewhere), {}) == "kept";
         }},
        {"a linked data folder",
         [](FreshHome& home, auto&) {
             FreshHome::makePrivateFolder(home / "disk/briarton");
             fs::create_directories(home.dataFolder().parent_path());
             fs::create_directory_symlink(home / "disk/briarton", home.dataFolder());
             return home / "disk/briarton";
         }},
        {"a linked folder above it",
         [](FreshHome& home, auto&) {
             fs::create_directories(home / "disk/share");
             fs::create_directories(home.home() / ".local");
             fs::create_directory_symlink(home / "disk/share", home.home() / ".local/share");
             return home / "disk/share/briarton";
         }},
        {.finds = "a data folder another account owns",
         .make =
             [](FreshHome& home, auto&) {
                 fs::create_directories(home.dataFolder());
                 fs::permissions(home.dataFolder(), fs::perms::all, fs::perm_options::replace);
                 EXPECT_EQ(::chown(home.dataFolder().c_str(), kAnotherAccount, kAnotherAccount), 0);
                 return home.dataFolder();
             },
         .madeOnlyByRoot = true,
         .notUsedFor = "is another account's"},
        {.finds = "a lock file another account made first, in a data folder others may write",
         .make =
             [](FreshHome& home, auto&) {
                 fs::create_directories(home.dataFolder());
                 fs::permissions(home.dataFolder(), fs::perms::all, fs::perm_options::replace);
                 giveTo(home, kAnotherAccount);
                 // Made by root, readable by all and writable by root only.
                 std::ofstream(home.dataFolder() / SingleInstance::kLockName) << "";
                 fs::permissions(home.dataFolder() / SingleInstance::kLockName,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::others_read,
                                 fs::perm_options::replace);
                 return home.dataFolder();
             },
         .madeOnlyByRoot = true,
         .resident = kAnotherAccount},
        {.finds = "an app that reads nothing yet, and twelve starts with a push each at once",
         .make =
             [](FreshHome& home, std::unique_ptr<Program>& live) {
                 live = std::make_unique<Program>(QStringList(), home.environment());
                 EXPECT_TRUE(live->waitUntil([&] { return answers(home.dataFolder() / SingleInstance::kDataSocketName); }));
                 pushesAtOnceWhileTheAppReadsNone(home, *live, 12);
                 return home.dataFolder();
             },
         .pushesBefore = 12},
        {.finds = "nothing, and a push file of exactly 64 KB",
         .make = [](FreshHome& home, auto&) { return home.dataFolder(); },
         .push = pushOfSize(64 * 1024)},
        {.finds = "a lock another process holds, its file naming a process that has ended",
         .make = [&](FreshHome& home,
                     auto&) { return lockFile(home, std::to_string(ended) + "\nbriarton\n" + hostName() + "\n"); },
         .heldByAnother = true},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.finds);
        startAsTheCaseSays(c, ended);
    }
}

// The resident's home, given to the account every start of the case runs as, with a data folder in
// it that this test's own account owns and every account may write: this test plays another local
// account there, and what it leaves in the folder, or does between two starts, the resident's starts
// find.
fs::path sharedDataFolder(FreshHome& home) {
    fs::create_directories(home.dataFolder());
    giveTo(home, kAnotherAccount);
    // The way to it open to every account, as a home's usually is.
    for (fs::path folder = home.dataFolder().parent_path(); folder != home.home().parent_path().parent_path();
         folder = folder.parent_path()) {
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::replace);
    }
    EXPECT_EQ(::chown(home.dataFolder().c_str(), ::geteuid(), ::getegid()), 0);
    fs::permissions(home.dataFolder(), fs::perms::all, fs::perm_options::replace);
    return home.dataFolder();
}

// A pipe of this test's at the path, of the mode whatever the umask: nobody writes to it.
void pipeAt(const fs::path& path, mode_t mode) {
    EXPECT_EQ(::mkfifo(path.c_str(), mode), 0) << path;
    EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
}


// Whether the path is still this test's, of the type and mode it was left with.
bool stillAsLeft(const fs::path& path, mode_t type, mode_t mode) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == type &&
           (status.st_mode & 07777) == mode && status.st_uid == ::geteuid();
}

// The names of the day's log file, and of the days beside it, should the day turn during the case.
std::vector<std::string> logFilesAroundToday() {
    std::vector<std::string> names;
    for (const int days : {-1, 0, 1}) {
        const std::time_t then = std::time(nullptr) + days * 24 * 60 * 60;
        std::tm day{};
        ::localtime_r(&then, &day);
        names.push_back(BoundedDailyFileSink::fileNameOf(day));
    }
    return names;
}

// A case in such a shared folder: every start runs as the resident, whose data folder is not its
// own alone, and is not used at all: whatever that account left there or does, nothing in it is read
// or written.
StartCase inASharedFolder(StartCase c) {
    c.notUsedFor = "is root's";
    c.madeOnlyByRoot = true;
    c.resident = kAnotherAccount;
    return c;
}

const fs::path kLock = SingleInstance::kLockName;

// The resident's home, given to the account every start of the case runs as, with its data folder
// open to every account, as an earlier version, another program or the resident may have left it:
// this test plays another local account that leaves things there meanwhile.
fs::path residentsOpenFolder(FreshHome& home) {
    const fs::path data = sharedDataFolder(home);
    EXPECT_EQ(::chown(data.c_str(), kAnotherAccount, kAnotherAccount), 0);
    return data;
}

// What another account left in the resident's folder while it was open (by `leave`, as this test's
// account), beside a file of the resident's own outside the folder that a link it leaves may lead
// to. The resident's start makes the folder its own alone again, sets aside what was left, as it was,
// and runs, reached in the data folder. Once it ran and took a push: whatever was left is there
// still, unchanged (so that account never reads a byte the app wrote), no other file in the folder is
// one another account may read, and the resident's file outside is as it was, content and mode.
StartCase inTheResidentsOpenFolder(const char* finds,
                                   std::function<void(const fs::path& data, const fs::path& residentsFile)> leave) {
    struct Left {
        std::vector<FileEntry> entries;  // another account's
        std::vector<FileEntry> files;    // every file, as it was before the start
        FileEntry outside;
    };
    const auto left = std::make_shared<Left>();
    const auto residentsFile = [](FreshHome& home) { return home / "residents-own.txt"; };
    StartCase c{
        .finds = finds,
        .make =
            [=](FreshHome& home, auto&) {
                const fs::path data = residentsOpenFolder(home);
                std::ofstream(residentsFile(home)) << "the resident's own, outside the data folder";
                giveTo(residentsFile(home), kAnotherAccount);
                fs::permissions(residentsFile(home), fs::perms::owner_read | fs::perms::owner_write |
                                                         fs::perms::group_read | fs::perms::others_read,
                                fs::perm_options::replace);
                leave(data, residentsFile(home));
                for (const auto& [path, entry] : treeOf(data)) {
                    if (entry.owner != kAnotherAccount) {
                        left->entries.push_back(entry);
                    }
                    if (entry.type == S_IFREG) {
                        left->files.push_back(entry);
                    }
                }
                left->outside = entryAt(residentsFile(home));
                return data;
            },
        .madeOnlyByRoot = true,
        .resident = kAnotherAccount,
    };
    c.afterwards = [=](FreshHome& home) {
        EXPECT_EQ(entryAt(residentsFile(home)), left->outside) << "the resident's file outside the folder was changed";
        std::vector<FileEntry> unfound = left->entries;
        for (const auto& [path, entry] : treeOf(home.dataFolder())) {
            const auto found = std::find(unfound.begin(), unfound.end(), entry);
            if (found != unfound.end()) {
                unfound.erase(found);
            } else if (entry.type == S_IFREG && !(entry.owner == kAnotherAccount && (entry.mode & 077) == 0)) {
                EXPECT_NE(std::find(left->files.begin(), left->files.end(), entry), left->files.end())
                    << path << " (" << entry << ") is a file another account may read, with what the app wrote";
            }
        }
        for (const FileEntry& entry : unfound) {
            ADD_FAILURE() << "what another account left is gone or changed: " << entry;
        }
    };
    return c;
}


fs::path lockIn(const FreshHome& home) { return home.dataFolder() / kLock; }

// Whatever another account leaves at the lock file's name in a data folder it owns and lets the
// resident write, or does there between two starts (this test plays that account; every start runs
// as the resident, another account): the folder is not the resident's alone, and is not used at all.
// No start waits, runs an app or takes a push, and nothing in the folder changes. Each case runs only
// where root can give the folder to the resident.
TEST(OneAppPerDataFolder, WhateverAnotherAccountDoesAtTheLockFileNoStartWaitsAndOneAppRuns) {
    const pid_t ended = anEndedProcess();
    const fs::perms readableByAll =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const fs::perms itsOwnAlone = fs::perms::owner_read | fs::perms::owner_write;
    // Another account's pipe at the lock file, of the mode, that all may read by the later starts.
    const auto pipeAtTheLock = [](const char* finds, mode_t mode) {
        return inASharedFolder(
            {.finds = finds,
             .make =
                 [mode](FreshHome& home, auto&) {
                     pipeAt(sharedDataFolder(home) / kLock, mode);
                     return home.dataFolder();
                 },
             .keptInPlaceOfTheLock = [](FreshHome& home) { return stillAsLeft(lockIn(home), S_IFIFO, 0644); }});
    };
    StartCase pipeOpened = pipeAtTheLock(
        "another account's pipe at the lock file, its own alone until it lets all read it between two starts", 0600);
    pipeOpened.between = [&](FreshHome& home) {
        fs::permissions(lockIn(home), readableByAll, fs::perm_options::replace);
    };
    StartCase fileForAll = inASharedFolder(
        {.finds = "another account's lock file that every account may write",
         .make =
             [](FreshHome& home, auto&) {
                 std::ofstream(sharedDataFolder(home) / kLock) << "kept";
                 fs::permissions(lockIn(home),
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
                                 fs::perm_options::replace);
                 return home.dataFolder();
             },
         .keptInPlaceOfTheLock =
             [](FreshHome& home) {
                 std::ifstream kept(lockIn(home));
                 return stillAsLeft(lockIn(home), S_IFREG, 0666) &&
                        std::string(std::istreambuf_iterator<char>(kept), {}) == "kept";
             }});
    StartCase modeFlipped = inASharedFolder(
        {.finds = "another account's lock file, readable by all until it makes it its own alone between two starts",
         .make = [&](FreshHome& home, auto&) {
             std::ofstream(sharedDataFolder(home) / kLock) << "";
             fs::permissions(lockIn(home), readableByAll, fs::perm_options::replace);
             return home.dataFolder();
         }});
    modeFlipped.between = [&](FreshHome& home) {
        fs::permissions(lockIn(home), itsOwnAlone, fs::perm_options::replace);
    };
    StartCase removed = inASharedFolder(
        {.finds = "the app's lock file, removed by another account between two starts",
         .make = [](FreshHome& home, auto&) { return sharedDataFolder(home); },
         .keptInPlaceOfTheLock = [](FreshHome& home) { return !fs::exists(fs::symlink_status(lockIn(home))); }});
    removed.between = [](FreshHome& home) { EXPECT_TRUE(fs::remove(lockIn(home))); };
    StartCase othersApp = inASharedFolder({.finds = "another account's app running there",
                                           .make = [](FreshHome& home, auto&) { return sharedDataFolder(home); },
                                           .keptInPlaceOfTheLock = [](FreshHome& home) {
                                               struct stat status {};
                                               return ::lstat(lockIn(home).c_str(), &status) == 0 &&
                                                      status.st_uid == kThirdAccount;
                                           }});
    othersApp.appOfAnotherAccount = kThirdAccount;
    StartCase unreadable = inASharedFolder({.finds = "another account's data folder that the resident may write in but "
                                                     "not read, until that account lets it read",
                                            .make = [](FreshHome& home, auto&) {
                                                fs::permissions(sharedDataFolder(home),
                                                                fs::perms::owner_all | fs::perms::group_write |
                                                                    fs::perms::group_exec | fs::perms::others_write |
                                                                    fs::perms::others_exec,
                                                                fs::perm_options::replace);
                                                return home.dataFolder();
                                            }});
    unreadable.saysFirst = "cannot be locked";
    unreadable.thenLetGo = [](FreshHome& home) {
        fs::permissions(home.dataFolder(), fs::perms::all, fs::perm_options::replace);
    };
    const StartCase cases[] = {
        pipeAtTheLock("another account's pipe at the lock file, that all may read", 0644),
        pipeOpened,
        inASharedFolder({.finds = "another account's socket at the lock file",
                         .make =
                             [](FreshHome& home, auto&) {
                                 EXPECT_TRUE(socketAt(sharedDataFolder(home) / kLock));
                                 return home.dataFolder();
                             },
                         .keptInPlaceOfTheLock =
                             [](FreshHome& home) { return fs::is_socket(fs::symlink_status(lockIn(home))); }}),
        fileForAll,
        modeFlipped,
        removed,
        othersApp,
        unreadable,
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.finds);
        startAsTheCaseSays(c, ended);
    }
}

// Pipes that another account left in the resident's data folder while it was open to every
// account, at the names of the files the app opens once it has the lock (its log, its user defaults,
// its store's files): no start waits for good on one, before its window or after; they are set aside
// as they were, and the app runs and answers later starts. Each case runs only where root can give
// the folder to the resident.
TEST(OneAppPerDataFolder, PipesAnotherAccountLeavesAtTheAppsFilesHoldNoStart) {
    const pid_t ended = anEndedProcess();
    // Nobody writes to the pipes, or reads them.
    const auto pipesAt = [](const char* finds, std::vector<std::pair<fs::path, mode_t>> pipes) {
        return inTheResidentsOpenFolder(finds, [pipes](const fs::path& data, const fs::path&) {
            for (const auto& [file, mode] : pipes) {
                if (fs::create_directories(data / file.parent_path())) {
                    fs::permissions(data / file.parent_path(), fs::perms::all, fs::perm_options::replace);
                    giveTo(data / file.parent_path(), kAnotherAccount);
                }
                pipeAt(data / file, mode);
            }
        });
    };
    std::vector<std::pair<fs::path, mode_t>> logFiles;
    for (const std::string& name : logFilesAroundToday()) {
        logFiles.emplace_back(fs::path("logs") / name, 0666);
    }
    const std::string store = CustomPersistentStoreCoordinator::kStoreFileName;
    // A store that the resident's app made and left as a crash leaves it, its log kept; then the
    // other account puts a pipe in the place of one of its files.
    const auto storeWithAPipeAt = [&](const char* finds, const std::string& file) {
        StartCase c = inTheResidentsOpenFolder(finds, [file](const fs::path& data, const fs::path&) {
            pipeAt(data / file, 0644);
        });
        c.make = [&store, file, leave = c.make](FreshHome& home, std::unique_ptr<Program>& live) {
            const fs::path data = residentsOpenFolder(home);
            Program crashed({}, home.environment(), kAnotherAccount);
            EXPECT_TRUE(crashed.waitUntil([&] { return fs::exists(data / (store + "-kept")); }));
            crashed.crash();
            EXPECT_TRUE(fs::remove(data / file)) << "the store kept no " << file;
            return leave(home, live);
        };
        return c;
    };
    const StartCase cases[] = {
        pipesAt("pipes at the log files of the days about now", logFiles),
        pipesAt("pipes at the user defaults and at the file they are written through",
                {{"UserDefaults.json", 0644}, {"UserDefaults.json.tmp", 0666}}),
        storeWithAPipeAt("a store of the resident's, with a pipe in the place of its log", store + "-wal"),
        pipesAt("a pipe at the store's shared memory", {{store + "-shm", 0644}}),
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.finds);
        startAsTheCaseSays(c, ended);
    }
}

// The data folder is used only where it is the resident's alone. A folder another account owns, even
// one open to all with the sticky bit, is not used at all, nor is the resident's own folder by root;
// what another account left in the resident's folder while it was open to it (files that all may
// write at the names of the store's log, shared memory and journal; links at the file the user
// defaults are written through and at the store, to a file of the resident's) is set aside as it
// was, and never holds a byte the app writes. Each case runs only where root can give a folder to
// another account.
TEST(OneAppPerDataFolder, AFolderThatIsNotTheResidentsAloneIsNotUsedAndWhatOthersLeftInItIsSetAside) {
    const pid_t ended = anEndedProcess();
    const std::string store = CustomPersistentStoreCoordinator::kStoreFileName;
    const StartCase cases[] = {
        inTheResidentsOpenFolder(
            "another account's empty files that all may write, at the store's log, shared memory and journal",
            [&store](const fs::path& data, const fs::path&) {
                for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                    std::ofstream(data / (store + suffix)) << "";
                    fs::permissions(data / (store + suffix),
                                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
                                    fs::perm_options::replace);
                }
            }),
        inTheResidentsOpenFolder("another account's link at the file the user defaults are written through, to a "
                                 "file of the resident's",
                                 [](const fs::path& data, const fs::path& residentsFile) {
                                     fs::create_symlink(residentsFile, data / "UserDefaults.json.tmp");
                                 }),
        inTheResidentsOpenFolder("another account's link at the store, to a file of the resident's",
                                 [&store](const fs::path& data, const fs::path& residentsFile) {
                                     fs::create_symlink(residentsFile, data / store);
                                 }),
        inTheResidentsOpenFolder("another account's socket at the app's own socket",
                                 [](const fs::path& data, const fs::path&) {
                                     EXPECT_TRUE(socketAt(data / SingleInstance::kDataSocketName));
                                 }),
        inTheResidentsOpenFolder(
            "locks another account holds on the resident's data folder and on the lock file an earlier version "
            "left readable by all, on descriptors it opened while they were open (the folder's taken by a "
            "process that has ended since)",
            [held = std::make_shared<std::vector<FileDescriptor>>()](const fs::path& data, const fs::path&) {
                std::ofstream(data / SingleInstance::kLockName) << "";
                giveTo(data / SingleInstance::kLockName, kAnotherAccount);
                ::chmod((data / SingleInstance::kLockName).c_str(), 0644);
                held->emplace_back(::open(data.c_str(), O_RDONLY | O_CLOEXEC));
                const pid_t locker = ::fork();
                if (locker == 0) {
                    ::_exit(::flock(held->back().get(), LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
                }
                int status = 0;
                EXPECT_EQ(::waitpid(locker, &status, 0), locker);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the folder was not locked";
                held->emplace_back(::open((data / SingleInstance::kLockName).c_str(), O_RDONLY | O_CLOEXEC));
                EXPECT_EQ(::flock(held->back().get(), LOCK_EX | LOCK_NB), 0);
            }),
        {.finds = "a cache folder another account owns, beside the resident's data folder left open",
         .make =
             [](FreshHome& home, auto&) {
                 const fs::path data = residentsOpenFolder(home);
                 const fs::path cache = home.home() / ".cache/briarton";
                 fs::create_directories(cache);
                 fs::permissions(cache.parent_path(), fs::perms::owner_all | fs::perms::group_read |
                                                          fs::perms::group_exec | fs::perms::others_read |
                                                          fs::perms::others_exec,
                                 fs::perm_options::replace);
                 giveTo(cache.parent_path(), kAnotherAccount);
                 EXPECT_EQ(::chown(cache.c_str(), kThirdAccount, kThirdAccount), 0);
                 return data;
             },
         .madeOnlyByRoot = true,
         .notUsedFor = "is another account's",
         .resident = kAnotherAccount},
        {.finds = "another account's folder open to all with the sticky bit, as the data folder",
         .make =
             [](FreshHome& home, auto&) {
                 const fs::path data = sharedDataFolder(home);
                 fs::permissions(data, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
                 return data;
             },
         .madeOnlyByRoot = true,
         .notUsedFor = "is root's",
         .resident = kAnotherAccount},
        {.finds = "the resident's data folder, with the store the resident's app left, for a start as root",
         .make =
             [&store](FreshHome& home, auto&) {
                 const fs::path data = residentsOpenFolder(home);
                 Program residents({}, home.environment(), kAnotherAccount);
                 EXPECT_TRUE(residents.waitUntil([&] { return fs::exists(data / (store + "-kept")); }));
                 residents.crash();
                 return data;
             },
         .madeOnlyByRoot = true,
         .notUsedFor = "is another account's"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.finds);
        startAsTheCaseSays(c, ended);
    }
}

// A start that finds the data folder held by an app it cannot reach (it hangs, or its sockets are
// gone) does not run a second app on the same data: it says why, on its error output and in a
// window, touching nothing in the folder, and goes on as the app once the holder is gone.
TEST(OneAppPerDataFolder, AStartThatCannotReachTheAppOnItsDataSaysWhyAndGoesOnOnceTheDataIsFree) {
    FreshHome home;
    FreshHome::makePrivateFolder(home.dataFolder());
    const fs::path dataSocket = home.dataFolder() / SingleInstance::kDataSocketName;
    // The lock as an earlier version of the app held it.
    QLockFile held(QString::fromStdString((home.dataFolder() / SingleInstance::kLockName).string()));
    ASSERT_TRUE(held.tryLock(0));

    Program second({}, home.environment());
    ASSERT_TRUE(second.waitUntil([&] { return second.err().contains(QStringLiteral("does not answer")); }));
    ASSERT_TRUE(second.running()) << "it ended instead of showing why:\n" << second.err().toStdString();
    EXPECT_TRUE(second.err().contains(QString::number(QCoreApplication::applicationPid()))) << "names the holder";
    EXPECT_EQ(contentsOf(home.dataFolder()), std::vector<fs::path>{home.dataFolder() / SingleInstance::kLockName});
    EXPECT_TRUE(fs::is_empty(home.runtime())) << "no socket";

    held.unlock();
    ASSERT_TRUE(second.waitUntil([&] { return answers(dataSocket); }));
    ASSERT_TRUE(second.running()) << second.err().toStdString();
    const fs::path file = home / "push.json";
    std::ofstream(file) << R"({"aps": {"alert": "x", "messageType": "03", "messageId": "M1"}})";
    Program push({QStringLiteral("--push"), QString::fromStdString(file.string())}, withoutRuntimeFolder(home));
    EXPECT_EQ(push.status(), std::optional(0)) << push.err().toStdString();
    EXPECT_TRUE(second.waitUntil([&] { return pushesReceivedBy(second) == 1; }));
    EXPECT_EQ(pushesReceivedBy(second), 1);
}

// The window that says why a start cannot run: the reason in an alert of the phone's look; a tap
// on its button ends it as the resident's answer, and it ends by itself once the cause has passed.
TEST(StartBlockedWindow, SaysWhyAndEndsOnATapOrOnceTheCausePassed) {
    const QString why = QStringLiteral("another copy of the app (briarton, process 4242 on resident-pc) runs on the "
                                       "data folder /home/resident/.local/share/briarton and does not answer; this "
                                       "start does not run a second app on the same data");
    for (const bool tapped : {true, false}) {
        SCOPED_TRACE(tapped ? "tapped" : "passed");
        bool passed = false;
        StartBlockedWindow blocked(why, [&] { return passed; });
        std::optional<bool> ended;
        QObject::connect(&blocked, &StartBlockedWindow::ended, [&](bool how) { ended = how; });
        ASSERT_TRUE(pumpUntil([&] { return blocked.window()->isVisible() && blocked.alert()->isVisible(); }));
        EXPECT_TRUE(blocked.alert()->message().endsWith(why)) << blocked.alert()->message().toStdString();
        QPushButton* button = blocked.window()->findChild<QPushButton*>(QStringLiteral("alertButton0"));
        ASSERT_NE(button, nullptr);
        if (tapped) {
            saveScreenshot(blocked.window(), QStringLiteral("start_blocked"));
            clickAsAMouseWould(button);
        } else {
            passed = true;
        }
        ASSERT_TRUE(pumpUntil([&] { return ended.has_value(); }));
        EXPECT_EQ(*ended, !tapped);
        EXPECT_FALSE(blocked.window()->isVisible());
    }
}

// The window of a start on a data folder that is not the resident's alone: the reason alone, with
// no promise that the start goes on by itself (nothing it can wait for lets it run), until the
// resident closes it; the start then ends with status 1.
TEST(StartBlockedWindow, ForAFolderThatIsNotUsedSaysWhyUntilItIsClosed) {
    const SingleInstance::Blocked why = SingleInstance::refusedFolder(
        QStringLiteral("/home/resident/.local/share/briarton"), "it is another account's (user id 1001) folder",
        SingleInstance::Folder::Data);
    EXPECT_TRUE(why.said.contains(QStringLiteral("is not used"))) << why.said.toStdString();
    EXPECT_TRUE(why.said.contains(QStringLiteral("user id 1001"))) << why.said.toStdString();
    StartBlockedWindow refused(why.shown);
    std::optional<bool> ended;
    QObject::connect(&refused, &StartBlockedWindow::ended, [&](bool how) { ended = how; });
    ASSERT_TRUE(pumpUntil([&] { return refused.window()->isVisible() && refused.alert()->isVisible(); }));
    EXPECT_EQ(refused.alert()->message(), why.shown);
    EXPECT_TRUE(why.shown.contains(QStringLiteral("/home/resident/.local/share/briarton")));
    saveScreenshot(refused.window(), QStringLiteral("start_refused_folder"));
    QPushButton* button = refused.window()->findChild<QPushButton*>(QStringLiteral("alertButton0"));
    ASSERT_NE(button, nullptr);
    clickAsAMouseWould(button);
    ASSERT_TRUE(pumpUntil([&] { return ended.has_value(); }));
    EXPECT_FALSE(*ended) << "a start on a folder that is not used never goes on";
    EXPECT_FALSE(refused.window()->isVisible());
}

// Settings that cannot be used are told in one line, with status 2, before anything is made: no data
// folder, no lock, no socket; a good file starts the app.
TEST(Settings, ThatCannotBeUsedAreToldInOneLineAndTouchNothing) {
    FreshHome home;
    const fs::path good = home / "good.json";
    std::ofstream(good) << R"({"webBase": "http://shop.test:7777"})";
    fs::create_directory(home / "folder.json");
    ASSERT_EQ(::mkfifo((home / "pipe.json").c_str(), 0600), 0);
    std::ofstream(home / "list.json") << "[1, 2]";
    std::ofstream(home / "unreadable.json") << "{}";
    fs::permissions(home / "unreadable.json", fs::perms::none, fs::perm_options::replace);
    std::ofstream(home / "huge.json") << "{}";
    fs::resize_file(home / "huge.json", AppSettings::kLargestFile + 1);
    struct Case {
        const char* name;
        fs::path file;
        bool fromEnvironment;  // named by BRIARTON_SETTINGS, not on the command line
        const char* why;
    };
    const Case cases[] = {
        {"a folder", home / "folder.json", false, "is not a regular file"},
        {"a device that never ends", "/dev/zero", false, "is not a regular file"},
        {"a pipe nobody writes", home / "pipe.json", false, "is not a regular file"},
        {"a pipe nobody writes, named in the environment", home / "pipe.json", true, "is not a regular file"},
        {"a missing file", home / "missing.json", false, "cannot open"},
        {"an unreadable file", home / "unreadable.json", false, "cannot open"},
        {"a huge file", home / "huge.json", false, "is larger than"},
        {"no JSON object", home / "list.json", false, "holds no JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file.filename() == "unreadable.json" && ::access(c.file.c_str(), R_OK) == 0) {
            continue;  // this user reads whatever the file's rights say
        }
        QProcessEnvironment environment = home.environment();
        QStringList arguments;
        if (c.fromEnvironment) {
            environment.insert(QString::fromLatin1(AppSettings::kEnvironmentVariable), QString::fromStdString(c.file.string()));
        } else {
            arguments = {QStringLiteral("--settings"), QString::fromStdString(c.file.string())};
        }
        Program program(arguments, environment);
        const std::optional<int> status = program.status();
        ASSERT_TRUE(status.has_value()) << "it did not end of itself: " << program.err().toStdString();
        EXPECT_EQ(*status, CommandLine::kMisuse);
        const QString expected = QStringLiteral("briarton: the settings cannot be used: ");
        EXPECT_TRUE(program.err().startsWith(expected) && program.err().endsWith(QLatin1Char('\n')) &&
                    program.err().count(QLatin1Char('\n')) == 1)
            << "not one line:\n" << program.err().toStdString();
        EXPECT_TRUE(program.err().contains(QString::fromStdString(c.file.string())) && program.err().contains(QLatin1String(c.why)))
            << program.err().toStdString();
        EXPECT_TRUE(program.out().isEmpty()) << program.out().toStdString();
        EXPECT_EQ(contentsOf(home.home()), std::vector<fs::path>{}) << "the home stays as it was";
        EXPECT_EQ(contentsOf(home.runtime()), std::vector<fs::path>{}) << "no socket";
    }

    Program app({QStringLiteral("--settings"), QString::fromStdString(good.string())}, home.environment());
    ASSERT_TRUE(app.waitUntil([&] { return answers(home.dataFolder() / SingleInstance::kDataSocketName); }));
    EXPECT_TRUE(app.running()) << app.err().toStdString();
}

}  // namespace
}  // namespace briarton::test
