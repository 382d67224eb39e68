// The page bridge's decisions without a browser: which "xdcj" addresses and script calls ask for
// what, how results are written into page script, which page a result belongs to, and which
// addresses a web screen loads, logs or shares.
#include <QJSEngine>

#include <gtest/gtest.h>

#include "Foundation/ReplyParser.h"
#include "ViewController/CommonView/WebBridge/BridgeRequests.h"
#include "ViewController/CommonView/WebBridge/PageScript.h"
#include "ViewController/CommonView/WebBridge/PaymentGateway.h"
#include "ViewController/CommonView/WebBridge/WebAddress.h"
#include "ViewController/CommonView/WebBridge/WebBridgeCommand.h"

namespace briarton {
namespace {

using namespace WebBridgeCommand;

std::string describe(const Action& action) {
    if (std::holds_alternative<TakePhoto>(action)) {
        return "photo " + std::get<TakePhoto>(action).fileType;
    }
    if (std::holds_alternative<Pay>(action)) {
        const auto& fields = std::get<Pay>(action).fields;
        return fields ? "pay " + fields->value("prepayid", std::string("?")) : "pay nothing";
    }
    if (std::holds_alternative<BadPhotoArgument>(action)) {
        return "参数异常";
    }
    return "none";
}

TEST(WebBridgeCommand, AddressesAskForWhatTheirCommandAndArgumentSay) {
    const struct {
        const char* name;
        const char* address;
        const char* expected;
    } cases[] = {
        {"photo", R"(xdcj://clickTakePhoto#/{"index":1,"fileType":"1001"})", "photo 1001"},
        {"photo with a numeric type", R"(xdcj://clickTakePhoto#/{"index":1,"fileType":1001})", "photo 1001"},
        {"photo lower-cased by the browser", R"(xdcj://clicktakephoto#/{"index":0,"fileType":"7"})", "photo 7"},
        {"photo with a slash after the command", R"(xdcj://clickTakePhoto/#/{"index":0,"fileType":"7"})", "photo 7"},
        {"photo without fileType", R"(xdcj://clickTakePhoto#/{"index":1})", "参数异常"},
        {"photo with a list", R"(xdcj://clickTakePhoto#/[1,2])", "参数异常"},
        {"photo whose JSON holds #/", R"(xdcj://clickTakePhoto#/{"index":1,"fileType":"a#/b"})", "参数异常"},
        {"photo whose JSON holds ://", R"(xdcj://clickTakePhoto#/{"index":1,"fileType":"http://x"})", "参数异常"},
        {"photo without argument", "xdcj://clickTakePhoto", "none"},
        {"payment", R"(xdcj://wxPay#/{"prepayid":"P9","timestamp":"1700000000"})", "pay P9"},
        {"payment that does not parse", "xdcj://wxPay#/not json", "pay nothing"},
        {"payment without argument", "xdcj://wxPay", "none"},
        {"unknown command", R"(xdcj://share#/{"index":1,"fileType":"2"})", "none"},
        {"another scheme", R"(https://clickTakePhoto#/{"index":1,"fileType":"2"})", "none"},
        {"a plain page", "http://127.0.0.1/shop/?a=1", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(actionForAddress(c.address)), c.expected) << c.name;
    }
}

TEST(WebBridgeCommand, ScriptCallsNeedTheirArgumentsAndPassTextForms) {
    EXPECT_EQ(describe(actionForTakePhotoCall(1, "1001")), "none");
    EXPECT_EQ(describe(actionForTakePhotoCall(2, "1001")), "photo 1001");
    EXPECT_EQ(describe(actionForPayCall(0, "")), "none");
    EXPECT_EQ(describe(actionForPayCall(1, "[object Object]")), "pay nothing");
    EXPECT_EQ(describe(actionForPayCall(1, R"({"prepayid":"P1"})")), "pay P1");
    EXPECT_EQ(scriptTextOf(Dict(1001)), "1001");
    EXPECT_EQ(scriptTextOf(Dict(nullptr)), "null");
    EXPECT_EQ(scriptTextOf(Dict::object()), "[object Object]");
}

// A page's argument is read as a server reply is: one nested deeper than a reply may be, or longer
// than any honest argument, is malformed; it must not take the app down on its way to the payment or
// to the text form of a file type.
TEST(WebBridgeCommand, ArgumentsNestedTooDeepOrTooLongAreMalformed) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string deep = nested(100000);
    EXPECT_EQ(describe(actionForAddress(R"(xdcj://clickTakePhoto#/{"index":1,"fileType":)" + deep + "}")), "参数异常");
    EXPECT_EQ(describe(actionForAddress(R"(xdcj://wxPay#/{"prepayid":)" + deep + "}")), "pay nothing");
    const Action call = actionForPayCall(1, R"({"prepayid":"P2","sign":)" + deep + "}");
    ASSERT_EQ(describe(call), "pay nothing");

    // Within the bounds the same argument is read, and its values reach the payment as text.
    const Action shallow = actionForPayCall(1, R"({"prepayid":"P3","sign":)" + nested(40) + "}");
    ASSERT_EQ(describe(shallow), "pay P3");
    EXPECT_EQ(PaymentRequest::fromPage(*std::get<Pay>(shallow).fields).sign, nested(40));
    EXPECT_EQ(describe(actionForAddress(R"(xdcj://clickTakePhoto#/{"index":1,"fileType":)" + nested(40) + "}")),
              "photo ");

    const std::string padding(kLongestArgument, ' ');
    EXPECT_EQ(describe(actionForPayCall(1, R"({"prepayid":"P4"})" + padding)), "pay nothing");
    EXPECT_EQ(describe(actionForPayCall(1, R"({"prepayid":"P4"})" + padding.substr(20))), "pay P4");

    // The photo call's file type goes to the server with the photo: bounded alike.
    EXPECT_EQ(describe(actionForTakePhotoCall(2, padding)), "photo " + padding);
    EXPECT_EQ(describe(actionForTakePhotoCall(2, padding + "7")), "参数异常");
}

// What a page's script sees when it runs the literal: the same text, and nothing else run.
TEST(PageScript, ALiteralReachesThePageAsTheSameTextAndRunsNothing) {
    const std::string hostile = "a'b\"c\\d</script><script>ran=1</script>\u2028e\u2029f\n\r\t\x01 中文 ${x} `";
    QJSEngine engine;
    engine.globalObject().setProperty("ran", 0);
    const QJSValue value = engine.evaluate(QString::fromStdString(PageScript::stringLiteral(hostile)));
    ASSERT_FALSE(value.isError()) << value.toString().toStdString();
    EXPECT_EQ(value.toString().toStdString(), hostile);
    EXPECT_EQ(engine.globalObject().property("ran").toInt(), 0);
    const std::string literal = PageScript::stringLiteral(hostile);
    EXPECT_EQ(literal.find("</script"), std::string::npos);
    EXPECT_EQ(literal.find("\u2028"), std::string::npos);

    // The callback hands the page exactly the JSON text of the upload reply.
    engine.evaluate("var got = null; function afterTakePhoto(text) { got = text; }");
    const std::string json = PageScript::photoResultJson(
        {{"uploadResult", "0"}, {"imageServerPath", hostile}}, "QUJD");
    ASSERT_FALSE(engine.evaluate(QString::fromStdString(PageScript::afterTakePhoto(json))).isError());
    EXPECT_EQ(engine.globalObject().property("got").toString().toStdString(), json);
    EXPECT_EQ(Dict::parse(json)["fileId"], hostile);
    EXPECT_EQ(engine.globalObject().property("ran").toInt(), 0);
}

TEST(PageScript, ThePhotoResultStopsAtTheFirstAbsentValue) {
    const struct {
        const char* name;
        Dict reply;
        const char* expected;
    } cases[] = {
        {"uploaded", {{"uploadResult", "0"}, {"imageServerPath", "F1"}}, R"({"data":"QUJD","fileId":"F1","status":"0"})"},
        {"refused by the server", {{"ResultCode", "0"}, {"imageServerPath", "F1"}}, "{}"},
        {"no file id", {{"uploadResult", "1"}}, R"({"data":"QUJD","status":"1"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dict::parse(PageScript::photoResultJson(c.reply, "QUJD")), Dict::parse(c.expected)) << c.name;
    }
}

TEST(PaymentGateway, ThePageFieldsFillTheRequestAndResultsMapToTheirTexts) {
    const auto request = PaymentRequest::fromPage(Dict::parse(
        R"({"appid":"wx1","partnerid":"P","prepayid":"PP","noncestr":"N","timestamp":"1700000000",
            "package":"Sign=WXPay","sign":"S","extra":"ignored"})"));
    EXPECT_EQ(request.appId, "wx1");
    EXPECT_EQ(request.prepayId, "PP");
    EXPECT_EQ(request.timeStamp, 1700000000u);
    EXPECT_EQ(request.package, "Sign=WXPay");
    EXPECT_EQ(PaymentRequest::fromPage(Dict::parse(R"({"timestamp":1700000001})")).timeStamp, 1700000001u);

    EXPECT_EQ(PaymentGateway::resultText(0), "get_brand_wcpay_request:ok");
    EXPECT_EQ(PaymentGateway::resultText(-2), "get_brand_wcpay_request:cancel");
    EXPECT_EQ(PaymentGateway::resultText(-1), "get_brand_wcpay_request:fail");
    EXPECT_EQ(PaymentGateway::resultText(-5), "get_brand_wcpay_request:fail");

    // The desktop's stand-in answers within the call, with a failure.
    std::optional<int> answer;
    UnavailablePaymentGateway().send(request, [&answer](int code) { answer = code; });
    ASSERT_TRUE(answer);
    EXPECT_EQ(PaymentGateway::resultText(*answer), "get_brand_wcpay_request:fail");
}

TEST(BridgeRequests, AResultReachesOnlyTheScreenAndPageThatAsked) {
    // Two web screens, each with what its page waits for.
    BridgeRequests first;
    BridgeRequests second;
    using Kind = BridgeRequests::Kind;
    first.begin(Kind::Photo, {7, 3});
    EXPECT_FALSE(second.take(Kind::Photo, 7)) << "another screen hears the upload too";
    EXPECT_FALSE(first.take(Kind::Payment, 7)) << "a payment result is not a photo";
    second.begin(Kind::Photo, {8, 1});
    const auto asker = first.take(Kind::Photo, 7);
    ASSERT_TRUE(asker) << "another screen's photo took the place of this one's";
    EXPECT_EQ(asker->page, 3u);
    EXPECT_FALSE(first.take(Kind::Photo, 7)) << "one result per request";
    EXPECT_EQ(second.take(Kind::Photo, 8), (BridgeRequests::Asker{8, 1}));

    // Payments of two screens, and two of one screen's pages, answered in another order.
    first.begin(Kind::Payment, {10, 4});
    second.begin(Kind::Payment, {11, 1});
    first.begin(Kind::Payment, {12, 5});
    EXPECT_FALSE(first.take(Kind::Payment, 11));
    EXPECT_EQ(first.take(Kind::Payment, 12), (BridgeRequests::Asker{12, 5}));
    EXPECT_EQ(second.take(Kind::Payment, 11), (BridgeRequests::Asker{11, 1}));
    EXPECT_TRUE(first.isWaiting(Kind::Payment));
    EXPECT_EQ(first.take(Kind::Payment, 10), (BridgeRequests::Asker{10, 4}));
    EXPECT_FALSE(first.take(Kind::Payment, 0)) << "a result that names no request is nobody's";
    for (const BridgeRequests* screen : {&first, &second}) {
        EXPECT_FALSE(screen->isWaiting(Kind::Photo));
        EXPECT_FALSE(screen->isWaiting(Kind::Payment));
    }
}

TEST(WebAddress, OnlyWebAddressesLoadAndTokensStayOutOfLogsAndShares) {
    const struct {
        const char* address;
        bool loads;
    } loads[] = {
        {"http://127.0.0.1:8080/shop/?", true}, {"https://news.example.net/a?id=1", true},
        {"file:///etc/passwd", false},          {"/etc/passwd", false},
        {"javascript:alert(1)", false},         {"xdcj://wxPay#/{}", false},
        {"", false},                            {"ftp://example.net/x", false},
    };
    for (const auto& c : loads) {
        EXPECT_EQ(WebAddress::loadableUrl(c.address).isValid(), c.loads) << c.address;
    }

    EXPECT_EQ(WebAddress::withParameter("http://x/n?id=1", "token", "T"), "http://x/n?id=1&token=T");
    EXPECT_EQ(WebAddress::withParameter("http://x/n", "token", "T"), "http://x/n?token=T");
    EXPECT_EQ(WebAddress::withParameter("http://x/n?id=1#top", "token", "T"), "http://x/n?id=1&token=T#top");
    EXPECT_EQ(WebAddress::withParameter("http://x/n?", "token", "T"), "http://x/n?token=T");
    EXPECT_EQ(WebAddress::withParameter("http://x/n?id=1&", "token", "T"), "http://x/n?id=1&token=T");
    // A "?" that ends the query inside a value is no place to glue the token on: sharing could not
    // take it off again.
    const std::string nested = WebAddress::withParameter("http://x/n?next=http://y/?", "token", "T");
    EXPECT_EQ(nested, "http://x/n?next=http://y/?&token=T");
    EXPECT_EQ(WebAddress::withoutTokens(nested), "http://x/n?next=http://y/?");

    EXPECT_EQ(WebAddress::withoutTokens("http://x/n?id=1&token=T&access_token=A"), "http://x/n?id=1");
    EXPECT_EQ(WebAddress::withoutTokens("http://x/n?token=T"), "http://x/n");
    EXPECT_EQ(WebAddress::withoutTokens("http://x/n?id=1"), "http://x/n?id=1");

    EXPECT_EQ(WebAddress::forLog("http://x/?access_token=A1&userType=01&token=T#/p&password=p"),
              "http://x/?access_token=***&userType=01&token=***#/p&password=***");

    // However long the address a page makes, the log gets a few KB of it, still masked.
    const std::string padding(1 << 20, 'q');
    for (const std::string& address : {"http://x/?token=SECRET1&q=" + padding, "http://x/?q=" + padding + "&token=SECRET1",
                                       "xdcj://wxPay#/{\"prepayid\":\"" + padding + "\"}"}) {
        const std::string logged = WebAddress::forLog(address);
        EXPECT_LE(logged.size(), ReplyParser::kLoggedLength + 32);
        EXPECT_EQ(logged.find("SECRET1"), std::string::npos);
        EXPECT_NE(logged.find(" bytes)"), std::string::npos) << "and says it was cut";
    }
}

// Every token comes off a shared address, spelt in any case or with its letters encoded, and the
// rest stays as the query's reader writes it. A page decides how long the address is: a long one
// of one value or of many tokens comes out whole.
TEST(WebAddress, ASharedAddressLosesEveryTokenAndKeepsTheRest) {
    std::string chinese = "http://x/n?q=";
    std::string chineseShared = chinese;
    std::string manyTokens = "http://x/n?";
    std::string manyTokensShared = manyTokens;
    for (int i = 0; i < 60000; ++i) {
        chinese += "\xE4\xB8\xAD";
        chineseShared += "%E4%B8%AD";
    }
    for (int i = 0; i < 20000; ++i) {
        manyTokens += "token=T&Token=T&a=1&";
        manyTokensShared += i == 0 ? "a=1" : "&a=1";
    }
    const struct {
        const char* name;
        std::string address;
        std::string shared;
    } cases[] = {
        {"keys in any case", "http://x/n?PassWord=p&userPassword=u&id=1#top", "http://x/n?id=1#top"},
        {"encoded letters", "http://x/n?id=%E4%B8%AD&%74o%6Ben=T", "http://x/n?id=%E4%B8%AD"},
        {"a key alone", "http://x/n?token", "http://x/n"},
        {"an equals sign in a value", "http://x/n?sig=ab==&token=T", "http://x/n?sig=ab%3D%3D"},
        {"empty items", "http://x/n?&&id=1&&token=T&", "http://x/n?id=1&"},
        {"an empty query", "http://x/n?&", "http://x/n?"},
        {"a long value", chinese + "&token=T", chineseShared},
        {"many tokens", manyTokens, manyTokensShared},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebAddress::withoutTokens(c.address), c.shared) << c.name;
    }
}

}  // namespace
}  // namespace briarton
