// The modules the app loads on first use: an entry of a built module resolves, and a module or
// entry that is not there gives nothing (the screen then says so) instead of ending the app.
#include <string>
#include <thread>
#include <vector>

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
