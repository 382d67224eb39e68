// The modules the app loads on first use: an entry of a built module resolves, and a module or
// entry that is not there gives nothing (the screen then says so) instead of ending the app.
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
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {
namespace {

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
