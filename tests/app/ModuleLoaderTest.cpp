// The modules the app loads on first use: an entry of a built module resolves, and a module or
// entry that is not there gives nothing (the screen then says so) instead of ending the app.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/Modules/HttpTransportModule.h"
#include "Platform/Qt/Modules/WebBrowserView.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace {

// The held module's load (tests/modules/HeldLoadModule.cpp), held inside the dynamic loader until
// the test lets it go. A load the test forgets goes on by itself after the longest wait of a screen
// test, which no passing test reaches: then some thread waited for it.
struct HeldModuleLoad {
    std::mutex lock;
    std::condition_variable letGo;
    int loads = 0;
    bool holding = false;
    bool released = false;
};

HeldModuleLoad& heldModuleLoad() {
    static HeldModuleLoad held;
    return held;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void briartonTestModuleLoading();

extern "C" void briartonTestModuleLoading() {
    HeldModuleLoad& held = heldModuleLoad();
    std::unique_lock lock(held.lock);
    ++held.loads;
    held.holding = true;
    held.letGo.wait_for(lock, std::chrono::milliseconds(briarton::test::kEventWaitMs), [&] { return held.released; });
    held.holding = false;
}

namespace briarton::test {
namespace {

constexpr const char* kHeldModule = "heldload";
constexpr const char* kHeldModuleEntry = "briartonHeldModuleAnswer";

bool heldModuleLoading() {
    const std::lock_guard lock(heldModuleLoad().lock);
    return heldModuleLoad().holding;
}

void letTheHeldModuleLoad() {
    {
        const std::lock_guard lock(heldModuleLoad().lock);
        heldModuleLoad().released = true;
    }
    heldModuleLoad().letGo.notify_all();
}

TEST(ModuleLoader, ResolvesABuiltModulesEntryAndNothingForWhatIsMissing) {
    EXPECT_NE(ModuleLoader::entryOf<MakeWebBrowserView>(kWebModule, kMakeWebBrowserViewEntry), nullptr);
    EXPECT_EQ(ModuleLoader::entry(kWebModule, "noSuchEntry"), nullptr);
    // Asked twice: the failed load is remembered, not retried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(ModuleLoader::entry("absent", kMakeWebBrowserViewEntry), nullptr);
    }
}

// Modules loaded ahead on a worker: the main thread is told once all have loaded, and only then;
// a list with a missing module tells it nothing, and the modules of the list that are there still load.
TEST(ModuleLoader, LoadsModulesAheadOnAWorkerAndTellsTheMainThreadOnceAllLoaded) {
    const struct {
        std::initializer_list<const char*> modules;
        bool told;
    } cases[] = {
        {{kHttpModule, kWebModule}, true},
        {{"absent", kWebModule}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told ? "all there" : "one missing");
        int told = 0;
        bool onMainThread = false;
        ModuleLoader::loadInBackground(c.modules, [&] {
            ++told;
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(told, c.told ? 1 : 0);
        EXPECT_EQ(onMainThread, c.told);
        EXPECT_NE(ModuleLoader::entry(kWebModule, kMakeWebBrowserViewEntry), nullptr);
    }
}

// A module loading on a worker (the camera's, the browser's) holds the dynamic loader for tens of
// milliseconds. Meanwhile the main thread gets an entry of a module loaded before, which it asked for
// before, without waiting for that load; a thread that needs the module being loaded waits for it,
// and the module loads once.
TEST(ModuleLoader, GivesAKnownEntryWhileAnotherModuleLoadsAndWaitsOnlyForTheModuleItNeeds) {
    void* const transport = ModuleLoader::entry(kHttpModule, kMakeHttpTransportEntry);
    ASSERT_NE(transport, nullptr);
    ModuleLoader::addSearchFolder(QStringLiteral(BRIARTON_TEST_MODULE_DIR));
    bool loaded = false;
    ModuleLoader::loadInBackground({kHeldModule}, [&] { loaded = true; });
    ASSERT_TRUE(pumpUntil(heldModuleLoading));

    void* answerDuringTheLoad = nullptr;
    std::thread needsTheHeldModule([&] { answerDuringTheLoad = ModuleLoader::entry(kHeldModule, kHeldModuleEntry); });
    EXPECT_EQ(ModuleLoader::entry(kHttpModule, kMakeHttpTransportEntry), transport);
    EXPECT_TRUE(heldModuleLoading()) << "the main thread waited for the load of another module";

    letTheHeldModuleLoad();
    needsTheHeldModule.join();
    EXPECT_TRUE(pumpUntil([&] { return loaded; }));
    EXPECT_NE(answerDuringTheLoad, nullptr);
    EXPECT_EQ(ModuleLoader::entry(kHeldModule, kHeldModuleEntry), answerDuringTheLoad);
    const std::lock_guard lock(heldModuleLoad().lock);
    EXPECT_EQ(heldModuleLoad().loads, 1);
}

// The app's transport loads the HTTP module on the first request, whichever worker sends it, and
// every request, the first ones racing for the load included, gets its reply through it.
TEST(ModuleHttpTransport, CarriesTheFirstRequestsOfSeveralThreadsThroughTheHttpModule) {
    CommunityServer server(Dict::object());
    server.addPicture("door.png", "picture bytes");
    HttpRequest request;
    request.method = "GET";
    request.url = server.pictureUrl("door.png");

    ModuleHttpTransport transport;
    std::vector<HttpResponse> responses(4);
    std::vector<std::thread> senders;
    for (HttpResponse& response : responses) {
        senders.emplace_back([&transport, &request, &response] { response = transport.send(request); });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    for (const HttpResponse& response : responses) {
        EXPECT_EQ(response.status, 200) << response.error;
        EXPECT_EQ(response.body, "picture bytes");
    }
}

}  // namespace
}  // namespace briarton::test
