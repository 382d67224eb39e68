// The door at launch: the app started at the doors with a stored account, its automatic login
// answered at once by the local community server, from that login's reply to the open command
// reaching the simulated door. The baseline is the same app, running and logged in, from a tap on
// the door item to the open command reaching the door: the procedure's own time. The goal is a
// launch figure within 1.2 times the baseline: the main screen, built meanwhile, holds the door
// back by little. DOOR_BENCH_LOG=1 shows each launch's log.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "AppDelegate.h"
#include "Business/Announcements/AccountAnnouncements.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Door/device/DoorProtocol.h"
#include "Door/device/SimulatedDoorController.h"
#include "Door/device/SystemClock.h"
#include "Platform/Qt/AppDoorServices.h"
#include "Platform/Qt/AppProcess.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/UIKit/Window.h"
#include "RatioReporter.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/DoorOpeningOverlay.h"
#include "ViewController/Home/HomeRootViewController.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/CommunityServer.h"
#include "support/CommunityServer/LocalCommunity.h"
#include "support/TestSupport.h"

namespace {

using namespace briarton;
using namespace std::chrono_literals;

constexpr const char* kDoor = "0a1b2c3d";
constexpr auto kWait = 20s;
// The child's command line, the file it finds the secrets in and the line it reports on.
constexpr const char* kChildOption = "--launch-once-at-the-doors";
constexpr const char* kSecretsFile = "bench-secrets.json";
constexpr const char* kFigureLine = "login reply to open, seconds:";

AppSettings doorSettings(const std::string& serverBase, bool atTheDoors) {
    AppSettings settings;
    settings.service.serverBase = serverBase;
    settings.doorFrameKey = "00112233445566778899aabbccddeeff";
    settings.doorDevicePassword = "0x12345678";
    settings.simulatedDoors = {SimulatedDoor{kDoor, std::string("DH") + kDoor}};
    settings.simulatedBeaconInRange = atTheDoors;
    return settings;
}

// When the door received its first open command; none yet.
std::optional<Date> openedAt(const SimulatedDoorController& door) {
    for (const auto& command : door.commands()) {
        if (command.command == static_cast<std::uint8_t>(DoorCommand::Open)) {
            return command.at;
        }
    }
    return std::nullopt;
}

// The demo community's server and the app's folder, kept over the launches, so that every launch
// but the first finds the account stored and logs in by itself.
class DoorsAtLaunch {
public:
    ~DoorsAtLaunch() { quit(); }

    // As the program starts.
    void launch(bool atTheDoors) {
        app = std::make_unique<AppDelegate>(AppFolders{directory.path(), directory.path(), directory / "cache", {}},
                                            doorSettings(server.baseUrl(), atTheDoors), secrets);
        app->startBrowserEarly();
        app->didFinishLaunchingWithOptions();
        spdlog::set_level(spdlog::level::warn);
    }
    void quit() {
        app.reset();
        test::pumpPending();
    }

    bool showsMainScreen() const { return app && app->tabCtl() && app->window()->rootViewController() == app->tabCtl(); }
    // The first start: the account typed in, so that later starts log in with it by themselves;
    // its secrets are left in the folder for the launches in programs of their own.
    bool keepAnAccount() {
        launch(false);
        const auto loginScreen = [this]() -> LoginRootViewController* {
            auto* navigation = qobject_cast<CMTNavigationController*>(app->window()->rootViewController());
            return navigation ? qobject_cast<LoginRootViewController*>(navigation->topViewController()) : nullptr;
        };
        if (!QTest::qWaitFor([&] { return loginScreen() != nullptr; }, int(std::chrono::milliseconds(kWait).count()))) {
            return false;
        }
        test::logInThroughTheLoginScreen(app->window(), *loginScreen(), QString::fromLatin1(test::kDemoOwner),
                                         QString::fromLatin1(test::kDemoPassword));
        const bool shown = QTest::qWaitFor([this] { return showsMainScreen(); }, int(std::chrono::milliseconds(kWait).count()));
        quit();
        Dict kept = Dict::object();
        for (const auto& [key, secret] : secrets.contents()) {
            kept[key] = secret;
        }
        std::ofstream(directory / kSecretsFile) << kept.dump();
        return shown;
    }

    SimulatedDoorController& door() const { return *app->doors().simulatedDoors().front(); }

    test::CommunityServer server{test::CommunityServer::loadSeed(test::CommunityServer::demoSeedPath())};
    test::TemporaryDirectory directory;
    InMemorySecretStore secrets;
    std::unique_ptr<AppDelegate> app;
};

double secondsBetween(Date from, Date to) { return std::chrono::duration<double>(to - from).count(); }

// The child's one launch: the app started at the doors over the folder and secrets the parent
// kept, as a fresh program starts (the browser engine starting with it); prints when the door
// received the open command, or nothing when it did not.
int launchOnceAtTheDoors(const std::filesystem::path& folder, const std::string& serverBase) {
    InMemorySecretStore secrets;
    std::ifstream kept(folder / kSecretsFile);
    const Dict stored = Dict::parse(kept, nullptr, false);
    for (auto secret = stored.begin(); stored.is_object() && secret != stored.end(); ++secret) {
        (void)secrets.writeSecret(secret.key(), secret.value().get<std::string>());
    }
    auto app = std::make_unique<AppDelegate>(AppFolders{folder, folder, folder / "cache", {}},
                                             doorSettings(serverBase, true), secrets);
    app->startBrowserEarly();
    app->didFinishLaunchingWithOptions();
    spdlog::set_level(std::getenv("DOOR_BENCH_LOG") ? spdlog::level::debug : spdlog::level::warn);
    const auto opened = [&] { return openedAt(*app->doors().simulatedDoors().front()); };
    if (!QTest::qWaitFor([&] { return opened().has_value(); }, int(std::chrono::milliseconds(kWait).count()))) {
        return 1;
    }
    std::printf("%s %lld\n", kFigureLine, static_cast<long long>(opened()->time_since_epoch().count()));
    std::fflush(stdout);
    app.reset();
    test::pumpPending();
    return 0;
}

// Each launch in a program of its own, as the browser engine starts once per process. The server
// answers the login of the start as soon as it comes, and the figure runs from that answer.
void BM_LaunchAtTheDoors_LoginReplyToOpen(benchmark::State& state) {
    DoorsAtLaunch doors;
    if (!doors.keepAnAccount()) {
        state.SkipWithError("the first start did not log in");
        return;
    }
    for (auto _ : state) {
        const std::size_t logins = doors.server.countOf(test::kLoginPath);
        doors.server.holdReplies(test::kLoginPath);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChildOption), QString::fromStdString(doors.directory.path().string()),
                     QString::fromStdString(doors.server.baseUrl())});
        // The server answers from its own thread meanwhile.
        const bool asked = doors.server.waitForRequests(test::kLoginPath, logins + 1, kWait);
        const Date answered = SystemClock().now();
        doors.server.releaseReplies(test::kLoginPath);
        const bool ended = child.waitForFinished(int(std::chrono::milliseconds(kWait).count()) * 2);
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        const qsizetype at = output.indexOf(QString::fromLatin1(kFigureLine));
        if (!asked || !ended || at < 0) {
            state.SkipWithError("the door did not open after the login of the start");
            return;
        }
        const Date opened{std::chrono::microseconds(
            output.mid(at + qsizetype(std::strlen(kFigureLine))).trimmed().toLongLong())};
        state.SetIterationTime(secondsBetween(answered, opened));
    }
}
BENCHMARK(BM_LaunchAtTheDoors_LoginReplyToOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TapToOpen(benchmark::State& state) {
    DoorsAtLaunch doors;
    if (!doors.keepAnAccount()) {
        state.SkipWithError("the first start did not log in");
        return;
    }
    doors.launch(false);
    if (!QTest::qWaitFor([&] { return doors.showsMainScreen(); }, int(std::chrono::milliseconds(kWait).count()))) {
        state.SkipWithError("the start did not log in");
        return;
    }
    auto* navigation = qobject_cast<uikit::NavigationController*>(doors.app->tabCtl()->viewControllers().at(0));
    auto* home = qobject_cast<HomeRootViewController*>(navigation->viewControllers().front());
    // Past the start: the start-up picture gone, the pages loaded.
    QTest::qWait(3000);
    for (auto _ : state) {
        const std::size_t before = doors.door().commands().size();
        const Date tapped = SystemClock().now();
        home->doorOpener()->start(home);
        if (!QTest::qWaitFor([&] { return doors.door().commands().size() > before; },
                             int(std::chrono::milliseconds(kWait).count()))) {
            state.SkipWithError("the tapped door did not open");
            return;
        }
        state.SetIterationTime(secondsBetween(tapped, doors.door().commands()[before].at));
        if (!QTest::qWaitFor([&] { return !home->doorOpener()->isShown(); }, int(std::chrono::milliseconds(kWait).count()))) {
            state.SkipWithError("the overlay stayed");
            return;
        }
    }
}
BENCHMARK(BM_TapToOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const briarton::test::PrivateHome home;
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    const bool child = argc == 4 && std::strcmp(argv[1], kChildOption) == 0;
    briarton::bench::DefaultFlags flags(argc, argv, briarton::bench::interleavedRepetitions(5));
    if (!child) {
        benchmark::Initialize(flags.argc(), flags.argv());
    }
    int qtArgc = 1;
    const auto app = briarton::AppProcess::makeApplication(qtArgc, argv);
    briarton::ModuleLoader::addSearchFolder(QStringLiteral(BRIARTON_MODULE_DIR));
    if (child) {
        return launchOnceAtTheDoors(argv[2], argv[3]);
    }
    briarton::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("launch at the doors, login reply to open: %.0f ms\n",
                reporter.median("BM_LaunchAtTheDoors_LoginReplyToOpen/iterations:1/manual_time"));
    reporter.printRatio("login reply to open at launch / tap to open (goal: 1.2 at most)",
                        "BM_LaunchAtTheDoors_LoginReplyToOpen/iterations:1/manual_time",
                        "BM_TapToOpen/iterations:1/manual_time", false);
    benchmark::Shutdown();
    return 0;
}
