#pragma once

#include <memory>
#include <string>

#include <QString>

#include "AppDelegate.h"
#include "DataAccess/InMemorySecretStore.h"
#include "support/CommunityServer/CommunityServer.h"
#include "support/TestSupport.h"

namespace briarton::uikit {
class Window;
}

namespace briarton::test {

// A kind of resident, as the login screen takes one: an account and its password, or the "游客"
// entry.
struct Resident {
    const char* kind;
    QString mobile;
    QString password;
    bool visitor = false;
};

// The owner, the tenant, the account bound to no house and the visitor of the demo community.
const Resident& residentOwner();
const Resident& residentTenant();
const Resident& residentUnbound();
const Resident& residentVisitor();

// What goes wrong with the server while the resident taps: nothing, every request refused with a
// server text, or the network down (nothing listening at the server's address).
enum class ServerFault { None, Refusing, Unreachable };
const char* nameOf(ServerFault fault);

// The whole app as `make run` starts it, in this process: the local community server with the
// demo data, the demo's settings (simulated doors, shop and page addresses on the same server), the
// store and the user defaults in a fresh folder, secrets in memory. Addresses the app hands to the
// desktop (calls, pages in a browser) are only recorded.
class AppUnderTest {
public:
    AppUnderTest();
    ~AppUnderTest();
    AppUnderTest(const AppUnderTest&) = delete;
    AppUnderTest& operator=(const AppUnderTest&) = delete;

    // Launches and waits for the login screen (the first run shows its guide over it).
    bool launch();
    // From the login screen to the main screen, as the resident does it; false if the main screen
    // did not come. The server answers for the login, whatever fault it has; the fault comes back
    // after.
    bool logIn(const Resident& resident);
    // The resident's taps on the login screen, the server answering all but the last (the
    // community's row, or "登录"), which meets the fault; false when a tap's target never showed.
    bool enter(const Resident& resident, ServerFault fault);
    // The message of the alert in view; empty when none shows.
    QString alertShown() const;
    // The fault the server has from now on.
    void setServerFault(ServerFault fault);
    ServerFault serverFault() const { return fault_; }
    bool showsMainScreen() const;
    bool showsLoginScreen() const;

    AppDelegate& app() { return *app_; }
    uikit::Window* window() const;
    CommunityServer& server() { return server_; }

private:
    CommunityServer server_;
    TemporaryDirectory directory_;
    InMemorySecretStore secrets_;
    std::unique_ptr<QObject> desktop_;
    std::unique_ptr<AppDelegate> app_;
    ServerFault fault_ = ServerFault::None;
};

}  // namespace briarton::test
