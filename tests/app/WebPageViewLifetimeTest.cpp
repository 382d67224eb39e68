#include <string>

#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "ViewController/CommonView/WebPageView.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {
namespace {

// A page screen that closes while its page still works out a script: the browser answers such
// scripts with nothing as it goes, and those answers used to reach the closing view's parts after
// they were gone (a crash on going back from a page that had just loaded).
TEST(WebPageViewLifetime, AViewClosedWhileItsScriptsAreOnTheirWayTellsNobody) {
    CommunityServer server(CommunityServer::loadSeed(CommunityServer::demoSeedPath()));
    WebPageView* view = showLoadedPage(server, "/backend/pages/shop/");
    ASSERT_NE(view, nullptr);

    int answers = 0;
    view->evaluate(QStringLiteral("document.title"), [&answers](const QString&) { ++answers; });
    view->evaluate(QStringLiteral("document.body.innerText"), [&answers](const QString&) { ++answers; });
    delete view;
    pumpPending();

    EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace briarton::test
