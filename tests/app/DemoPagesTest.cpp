// The demo opens no missing page: every web address in the demo community's data (on no outside
// host, which an offline machine cannot reach), the rental form's notice, the operator's own pages
// and the shop pages of the "我的" tab are served by the local community server.
#include <set>
#include <string>

#include <QUrl>

#include <gtest/gtest.h>

#include "Communication/CurlHttpTransport.h"
#include "Communication/ServiceSettings.h"
#include "ViewController/Account/OperatorPages.h"
#include "ViewController/Home/HouseRental/HouseRentalNewViewController.h"
#include "ViewController/Routing/ModuleLinkSource.h"
#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {
namespace {

// Every text in the data that is a web address (a page or a picture, on any host), percent-decoded
// as the app reads picture and link fields.
void collectPages(const Dict& value, std::set<std::string>& pages) {
    if (value.is_string()) {
        const std::string text = QUrl::fromPercentEncoding(QByteArray::fromStdString(value.get<std::string>())).toStdString();
        if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) {
            pages.insert(text);
        }
    } else if (value.is_structured()) {
        for (const Dict& element : value) {
            collectPages(element, pages);
        }
    }
}

bool served(const std::string& address, std::string* why) {
    CurlHttpTransport transport;
    HttpRequest request;
    request.method = "GET";
    request.url = address;
    const HttpResponse response = transport.send(request);
    if (response.status != 200 || response.body.rfind("404 Not Found", 0) == 0) {
        *why = response.statusLine.empty() ? response.error : response.statusLine;
        return false;
    }
    return true;
}

TEST(DemoPages, EveryPageTheDemoDataLinksToIsServed) {
    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    const std::string origin = server.origin();
    Dict data = server.data();
    // The modules, rows and ads the demo's server holds unless its seed brings its own.
    Dict configuration = defaultConfigurationOfServers();
    ActionSupport::fillOrigin(configuration, server.baseUrl());
    data["defaultConfiguration"] = configuration;

    std::set<std::string> pages;
    collectPages(data, pages);
    ASSERT_FALSE(pages.empty()) << "the demo data links to pages";
    EXPECT_TRUE(pages.contains(origin + "/backend/pages/summer")) << "the third home carousel picture's page";
    // Pages the app makes the address of: the rental form's notice.
    pages.insert(server.baseUrl() + HouseRentalNewViewController::kTipsPath + "?token=T");
    // The server's base, which the data keeps to make its addresses of, is no page.
    pages.erase(server.baseUrl());
    for (const std::string& page : pages) {
        std::string why;
        EXPECT_TRUE(served(page, &why)) << page << ": " << why;
    }
}

TEST(DemoPages, TheOperatorsPagesHaveASiteOfTheirOwnAndTheShopPagesStayOnTheShopServer) {
    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    // As the demo's settings (scripts/run-demo.sh) point the app at the server.
    ServiceSettings settings;
    settings.apply(Dict{{"webBase", server.baseUrl() + "/pages/shop"}, {"operatorSiteBase", server.baseUrl() + "/pages/site"}});
    ModuleLinkSource source;
    source.webBase = settings.webBase;
    source.operatorSite = settings.operatorSite();
    setModuleLinkSource(source);
    for (const char* path : {kAboutUsPage, kTermsPage}) {
        const QString page = operatorPage(path);
        EXPECT_EQ(page.toStdString(), server.baseUrl() + "/pages/site" + path);
        std::string why;
        EXPECT_TRUE(served(page.toStdString(), &why)) << page.toStdString() << ": " << why;
    }
    for (const char* path : {"/mobile/myHome/group?", "/mobile/myHome/coupon?", "/mobile/myHome/myCollect?"}) {
        const QString page = shopPage(path);
        EXPECT_EQ(page.toStdString(), server.baseUrl() + "/pages/shop" + path);
        std::string why;
        EXPECT_TRUE(served(page.toStdString(), &why)) << page.toStdString() << ": " << why;
    }

    // Without the setting the operator's pages stay where they were, under the shop server's base.
    ServiceSettings shipped;
    EXPECT_EQ(shipped.operatorSite(), "http://127.0.0.1:7777");
    shipped.apply(Dict{{"webBase", "https://shop.example.net"}});
    EXPECT_EQ(shipped.operatorSite(), "https://shop.example.net");
    source.operatorSite.clear();
    source.webBase = "https://shop.example.net";
    setModuleLinkSource(source);
    EXPECT_EQ(operatorPage(kAboutUsPage), QStringLiteral("https://shop.example.net/about-us.html"));
    setModuleLinkSource({});
}

}  // namespace
}  // namespace briarton::test
