#include <chrono>
#include <memory>
#include <string>

#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "Foundation/Log.h"
#include "ViewController/CommonView/WebPageView.h"
#include "app/CapturedLog.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {
namespace {

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A real page that writes its console as fast as it can reaches the log only within the page lines'
// share, with a note of what was dropped; its plain messages stay out, as the browser's own output
// leaves them out.
TEST(WebPageLog, APageFloodingItsConsoleGetsOnlyItsShareOfTheLog) {
    auto captured = std::make_unique<CapturedLog>();
    const auto text = [&captured] { return captured->text(); };

    CommunityServer server(CommunityServer::loadSeed(CommunityServer::demoSeedPath()));
    WebPageView* view = showLoadedPage(server, "/backend/pages/about.html");
    ASSERT_NE(view, nullptr);
    // From here on, the page's share is a fresh one on the test's clock, which also tells how many
    // of the page's lines have come (the browser hands them over one by one).
    auto now = std::chrono::system_clock::now();
    int linesCome = 0;
    ::briarton::Log::limitPageLines(std::make_unique<PageLineLimit>(PageLineLimit::Limits{.linesPerMinute = 20},
                                                                    [&now, &linesCome] {
                                                                        ++linesCome;
                                                                        return now;
                                                                    }));

    view->runScript(QStringLiteral(
        "for (var i = 0; i < 100; i++) { console.error('flood ' + i); console.log('plain ' + i); }"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return linesCome == 100; }, 60000)) << linesCome;
    // A minute on: the next line passes.
    now += std::chrono::minutes(1);
    view->runScript(QStringLiteral("console.warn('a minute later')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return text().find("a minute later") != std::string::npos; }, 60000)) << text();
    delete view;
    pumpPending();

    const std::string log = text();
    captured.reset();
    ::briarton::Log::limitPageLines(nullptr);
    EXPECT_EQ(countOf(log, "flood "), 20u) << log;
    EXPECT_EQ(countOf(log, "plain "), 0u);
    EXPECT_NE(log.find("[error] web pages: console of \"\" line 1: flood 0"), std::string::npos) << log;
    EXPECT_LT(log.find("web pages: 80 of their lines were not logged"), log.find("a minute later"));
}

}  // namespace
}  // namespace briarton::test
