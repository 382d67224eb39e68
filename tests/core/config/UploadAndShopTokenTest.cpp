/*
 * Checks the image upload and the shop token request against local servers. ImageUpload logs in
 * first, then inspects the multipart form the server received and, through UploadReply, how each
 * kind of reply becomes the result. ShopToken runs a TLS token server with certificates made for
 * the test. It checks that the user id is escaped, that an untrusted certificate stops the request
 * before anything is sent, how replies are told apart, and that the grant stays out of the log.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "support/CommunityServer/LocalCommunity.h"
#include "support/CommunityServer/ShopTokenServer.h"
#include "support/TestCertificates.h"

namespace briarton {
namespace {

constexpr const char* kUpload = "/ws/appUpload/appUploadFile";

class ImageUpload : public test::LocalCommunityTest {
protected:
    // The upload must carry a token header, which needs a logged-in session; a failed login stops
    // the test here.
    void SetUp() override { ASSERT_TRUE(logInThroughService()); }

    // Bytes that a text-minded encoder would spoil: NUL, CR LF and a would-be boundary.
    const std::string image = std::string("\xFF\xD8\xFF\xE0\0\r\n--x\r\n", 13).append(3000, '\x7F').append("\xFF\xD9");
};

TEST_F(ImageUpload, ReachesTheServerAsTheMultipartFormAndItsFileIdComesBack) {
    // The first argument becomes the file name "3.png" and the third becomes the fileType part.
    const auto result = service.uploadImageToServer("3", image, "1002");

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value("ResultCode", ""), "0");
    EXPECT_EQ(result->value("uploadResult", ""), "0");
    const auto uploads = server.data()["uploads"];
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(result->value("imageServerPath", ""), uploads[0]["fileId"]);

    const auto sent = server.requestsTo(kUpload);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Connection"), "Keep-Alive");
    EXPECT_TRUE(sent[0].header("token").has_value());
    // rfind from position 0 can match only at the start, so this is a starts-with check.
    EXPECT_EQ(sent[0].header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
    const auto* parts = &sent[0].parts;
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].name, "fileType");
    EXPECT_EQ((*parts)[0].data, "1002");
    EXPECT_FALSE((*parts)[0].fileName.has_value());
    EXPECT_EQ((*parts)[1].name, "file");
    EXPECT_EQ((*parts)[1].fileName, "3.png");
    EXPECT_EQ((*parts)[1].contentType, "image/png");
    // Compared byte for byte, so the NUL, the CR LF and the boundary-like bytes must arrive
    // unchanged.
    EXPECT_EQ((*parts)[1].data, image);
}

struct UploadReplyCase {
    const char* name;
    int status;
    const char* body;
    std::optional<Dict> expected;  // nothing: no result dictionary at all
};

class UploadReply : public ImageUpload, public ::testing::WithParamInterface<UploadReplyCase> {};

TEST_P(UploadReply, BecomesTheResultDictionary) {
    server.scriptReply(kUpload, {GetParam().status, GetParam().body});
    EXPECT_EQ(service.uploadImageToServer("1", image, "1001"), GetParam().expected);
}

// The rows show that a refused upload reports uploadDescript as ResultDesc and drops uploadResult,
// and that without a fileId there is no imageServerPath. A null data turns the code into "-1", a
// body that is not JSON gives "-1" with a fixed description, and an empty 200 body gives no
// dictionary. A 500 status gives its code and its status line.
INSTANTIATE_TEST_SUITE_P(
    Replies, UploadReply,
    ::testing::Values(
        UploadReplyCase{"stored", 200, R"({"error":"0","data":{"uploadResult":"0","fileId":"F9"}})",
                        Dict{{"ResultCode", "0"}, {"imageServerPath", "F9"}, {"uploadResult", "0"}}},
        UploadReplyCase{"refused", 200, R"({"error":"0","data":{"uploadResult":"1","uploadDescript":"太大"}})",
                        Dict{{"ResultCode", "0"}, {"ResultDesc", "太大"}}},
        UploadReplyCase{"storedWithoutId", 200, R"({"error":"0","data":{"uploadResult":"0"}})",
                        Dict{{"ResultCode", "0"}, {"uploadResult", "0"}}},
        UploadReplyCase{"otherCode", 200, R"({"error":"9","errorMessage":"M","data":{}})",
                        Dict{{"ResultCode", "9"}, {"ResultDesc", "M"}}},
        UploadReplyCase{"nullData", 200, R"({"error":"9","errorMessage":"M","data":null})",
                        Dict{{"ResultCode", "-1"}, {"ResultDesc", "M"}}},
        UploadReplyCase{"htmlPage", 200, "<html>busy</html>", Dict{{"ResultCode", "-1"}, {"ResultDesc", "上传图像失败"}}},
        UploadReplyCase{"emptyBody", 200, "", std::nullopt},
        UploadReplyCase{"serverError", 500, "", Dict{{"ResultCode", "500"}, {"ResultDesc", "HTTP/1.1 500 Internal Server Error"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageUpload, AFileNameThatCouldBreakThePartHeaderIsNotSent) {
    // The quote would end the file name in the part header and start a second name; the upload is
    // refused with "-1" before any request is made.
    const auto result = service.uploadImageToServer("x\"; name=\"fileType", image, "1001");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value("ResultCode", ""), "-1");
    EXPECT_EQ(server.countOf(kUpload), 0u);
}

// The shop's token service over TLS with a certificate made for the test.
class ShopToken : public ::testing::Test {
protected:
    // Runs before any member is destroyed, so the runtime stops while the server, loop and center
    // still exist.
    ~ShopToken() override { runtime.shutdown(); }

    ServiceSettings settingsTrusting(const test::TestCertificates& authority) {
        ServiceSettings settings;
        settings.shopTokenBase = shop.baseUrl();
        settings.caFile = authority.caFile();
        return settings;
    }

    // Members are built in declaration order: the server needs the certificates, the runtime needs
    // the loop, the center and settings made from them, and service refers into the runtime.
    test::TestCertificates certificates;
    test::ShopTokenServer shop{certificates};
    ManualMainLoop loop;
    NotificationCenter center;
    BusinessRuntime runtime{loop, center, settingsTrusting(certificates)};
    ServiceInterface& service = runtime.context().service;
};

TEST_F(ShopToken, IsAcceptedFromATrustedServerWithTheUserIdEscaped) {
    // Unless escaped, '&' and '=' would split the query; the server must receive the user id
    // whole.
    runtime.context().session.update([](SessionValues& v) { v.userID = "a&b=c"; });

    const auto result = service.requestShoppingTokenWithDic(std::nullopt);

    EXPECT_EQ(result, (Dict{{"token", test::ShopTokenServer::tokenFor("a&b=c")}}));
    const auto received = shop.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/oauth/token");
    EXPECT_FALSE(received[0].hasTokenHeader);
    const std::vector<std::pair<std::string, std::string>> query{
        {"username", "a&b=c"}, {"password", "pelk7"}, {"client_id", "qzv"}, {"client_secret", "qzv"}, {"grant_type", "password"}};
    EXPECT_EQ(received[0].query, query);
}

TEST_F(ShopToken, IsRefusedFromAServerWhoseCertificateIsNotTrusted) {
    const test::TestCertificates stranger;
    // This runtime trusts another authority, so the shop's certificate fails verification. It is
    // shut down by hand because the fixture's destructor stops only its own runtime.
    BusinessRuntime other{loop, center, settingsTrusting(stranger)};

    const auto result = other.context().service.requestShoppingTokenWithDic(std::nullopt);

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value("ResultCode", ""), "-1");
    EXPECT_FALSE(result->contains("token"));
    EXPECT_TRUE(shop.received().empty()) << "nothing may be sent before the server is verified";
    other.shutdown();
}

TEST_F(ShopToken, RepliesWithoutTokenOrWithAFailureAreToldApart) {
    shop.scriptReply(200, "{}");
    EXPECT_EQ(service.requestShoppingTokenWithDic(std::nullopt), Dict::object());
    shop.scriptReply(200, "");
    EXPECT_EQ(service.requestShoppingTokenWithDic(std::nullopt), std::nullopt);
    shop.scriptReply(500, "");
    const auto failed = service.requestShoppingTokenWithDic(std::nullopt);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->value("ResultCode", ""), "500");
}

TEST_F(ShopToken, TheGrantComesFromTheSettingsAndNoneOfItReachesTheLog) {
    // A second server that expects the grant set below, so a token comes back only if the grant
    // sent is the one in the settings.
    test::ShopTokenServer otherShop{certificates, test::ShopGrant{"s3cret", "cid", "csecret"}};
    ServiceSettings settings = settingsTrusting(certificates);
    settings.shopTokenBase = otherShop.baseUrl();
    settings.shopGrantPassword = "s3cret";
    settings.shopClientId = "cid";
    settings.shopClientSecret = "csecret";
    BusinessRuntime other{loop, center, settings};
    other.context().session.update([](SessionValues& v) { v.userID = "13800000001"; });

    std::ostringstream log;
    // The sink is added and the level raised to trace for this one call only, then both are
    // restored so other tests log as before.
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    spdlog::default_logger()->sinks().push_back(sink);
    const auto level = spdlog::default_logger()->level();
    spdlog::set_level(spdlog::level::trace);
    const auto result = other.context().service.requestShoppingTokenWithDic(std::nullopt);
    spdlog::set_level(level);
    spdlog::default_logger()->sinks().pop_back();

    EXPECT_EQ(result, (Dict{{"token", test::ShopTokenServer::tokenFor("13800000001")}}));
    EXPECT_NE(log.str().find("/oauth/token"), std::string::npos) << "the request is logged";
    // Neither the grant's values nor the user id may appear anywhere in the captured log.
    for (const std::string secret : {"s3cret", "cid", "csecret", "13800000001"}) {
        EXPECT_EQ(log.str().find(secret), std::string::npos) << secret << " reached the log";
    }
    other.shutdown();
}

}  // namespace
}  // namespace briarton
