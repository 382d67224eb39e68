#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "Business/BusinessManager.h"
#include "Business/BusinessRuntime.h"
#include "DataAccess/DataBaseManager.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Door/device/VirtualClock.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/QtMainLoop.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {

// The ways a server fails a screen's request: it refuses with its text, or answers an error status.
struct ServerFailure {
    const char* name;
    ScriptedReply reply;
};
inline std::vector<ServerFailure> serverFailures(const char* refusal) {
    return {{"refused", ScriptedReply{200, Envelope::failure("1", refusal).body}},
            {"server error", ScriptedReply{500, "Internal Server Error"}}};
}

// The business layer as the application runs it (the Qt main loop, the default center, a store in
// a fresh folder, the shared manager) against the demo community on loopback, and a window for
// the screens under test.
class BusinessScreenTest : public ::testing::Test {
protected:
    BusinessScreenTest() { BusinessManager::setSharedManager(&business); }
    ~BusinessScreenTest() override {
        window.setRootViewController(nullptr);
        pumpPending();
        runtime.shutdown();
        BusinessManager::setSharedManager(nullptr);
    }

    // Every request on its way has been answered and its announcement delivered, also those that
    // the replies' handlers asked in turn (the bill screen asks for a bill once the houses arrive, a
    // page-numbered list for its next page while its rows end inside it, a page its pictures once
    // the page does).
    void settle() {
        for (int round = 0; round < 4; ++round) {
            runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
            pumpPending();
        }
    }

    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    TemporaryDirectory directory;
    InMemorySecretStore secrets;
    QtMainLoop loop;
    DataBaseManager store{directory.path(), loop, secrets};
    BusinessRuntime runtime{loop, defaultNotificationCenter(), settingsFor(server)};
    BusinessManager business{runtime.context()};
    // Virtual time for the timers a test hands the screens; it outlives the window's screens.
    VirtualClock clock{Date{}};
    uikit::Window window;
};

// The demo owner signed in, and a shown window whose root is a navigation over an empty screen,
// where the test pushes the screens it opens.
class OwnerNavigationTest : public BusinessScreenTest {
protected:
    OwnerNavigationTest() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }

    CMTNavigationController* navigation = nullptr;
};

}  // namespace briarton::test
