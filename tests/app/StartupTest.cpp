// The program itself, started as a user starts it: what its command line answers, and that one app
// runs per data folder whatever the session of a later start says.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Platform/Qt/SingleInstance.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

namespace fs = std::filesystem;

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

// The program, started with the arguments in the session; what it writes is kept as it comes.
class Program {
public:
    Program(const QStringList& arguments, const QProcessEnvironment& environment) {
        process_.setProcessEnvironment(environment);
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
    QString out() const { return QString::fromUtf8(out_); }
    QString err() const { return QString::fromUtf8(err_); }

private:
    QProcess process_;
    QByteArray out_;
    QByteArray err_;
};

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

// Help, the version and a mistake are answered before anything else: without a display (so before
// the application object), with no data folder, log, socket or handover, even while an app runs.
TEST(CommandLine, AnswersHelpVersionAndMistakesAndTouchesNoData) {
    FreshHome home;
    const QString pushFile = QString::fromStdString((home / "push.json").string());
    std::ofstream(home / "push.json") << R"({"aps": {"alert": "x", "messageType": "03", "messageId": "M1"}})";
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

// A start that finds the data folder held by an app it cannot reach (it hangs, or its sockets are
// gone) does not run a second app on the same data: it says so and ends with a failure, touching
// nothing in the folder.
TEST(OneAppPerDataFolder, AStartThatCannotReachTheAppOnItsDataSaysSoAndEnds) {
    FreshHome home;
    FreshHome::makePrivateFolder(home.dataFolder());
    QLockFile held(QString::fromStdString((home.dataFolder() / SingleInstance::kLockName).string()));
    ASSERT_TRUE(held.tryLock(0));

    Program second({}, home.environment());
    const std::optional<int> status = second.status();
    ASSERT_TRUE(status.has_value()) << "it ran as a second app on the data";
    EXPECT_EQ(*status, 1);
    EXPECT_TRUE(second.err().contains(QStringLiteral("does not answer"))) << second.err().toStdString();
    EXPECT_TRUE(second.err().contains(QString::number(QCoreApplication::applicationPid()))) << "names the holder";
    EXPECT_EQ(contentsOf(home.dataFolder()), std::vector<fs::path>{home.dataFolder() / SingleInstance::kLockName});
    EXPECT_TRUE(fs::is_empty(home.runtime())) << "no socket";
}

}  // namespace
}  // namespace briarton::test
