/*
 * Checks how ConfigRequests turns scripted server replies into result dictionaries, and how
 * ModuleText flattens a reply's programs into one text. Each VersionedReply row scripts a 200
 * reply on the local community server, calls one request method through a member pointer with an
 * empty request, and compares the whole result. ConfigRelogin checks which requests start a
 * relogin on an expired login. The ModuleText tests build replies with program and data, and read
 * the written text back with split.
 */
#include <gtest/gtest.h>

#include "Communication/ModuleText.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton {
namespace {

using Method = std::optional<Dict> (ConfigRequests::*)(const RequestDictionary&);

// One row of the table: the request method to call, the path its reply is scripted on, the reply
// text and the whole expected dictionary.
struct VersionedCase {
    // Becomes the suffix of the generated test name, so it must be unique and a valid test name.
    const char* name;
    Method method;
    const char* path;
    const char* body;
    // The expected result; "<body>" stands for the reply text as received.
    Dict expected;
};

class VersionedReply : public test::LocalCommunityTest, public ::testing::WithParamInterface<VersionedCase> {};

// The reply is scripted before the call, so the request is answered with exactly c.body and a 200
// status.
TEST_P(VersionedReply, KeepsWhatItsConditionAllows) {
    const VersionedCase& c = GetParam();
    server.scriptReply(c.path, {200, c.body});
    Dict expected = c.expected;
    // Only "value" and "values" are checked for the placeholder; "<body>" under any other key is
    // compared literally.
    for (const char* key : {"value", "values"}) {
        if (expected.contains(key) && expected[key] == "<body>") {
            expected[key] = c.body;
        }
    }
    // The whole optional dictionary is compared, so any extra or missing key fails the row.
    EXPECT_EQ((service.*c.method)(Dict::object()), expected);
}

// Odd spacing, key order and an escape: a text written out again would differ.
constexpr const char* kNotNewPage =
    R"({"error":"0", "data":{"settingLevel":"03","isNew":"0","versionNo":"7","matchList":[{"moduleTitle":"\u5f00\u95e8"}]}})";

// Among other things, the rows show that the first-page request with settingLevel "03" returns
// only ResultCode and isNew, even when isNew is the number 1, while the expand request returns the
// same reply whole under "value". A dictionary refresh without isNew reports "1". The start page
// keeps only the first item's smallPicUrl. The department list keeps departId, departName,
// employeeId and name, and renames the lists objectArray and objectArray2.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionedReply,
    ::testing::Values(
        VersionedCase{"pageNotNew", &ConfigRequests::requestpageConfigWithDic, "/ws/appconfig/findFirstPageModuleList",
                      kNotNewPage, Dict{{"ResultCode", "0"}, {"isNew", "0"}}},
        VersionedCase{"expandNotNew", &ConfigRequests::requestExpandConfigWithDic,
                      "/ws/appconfig/belowPositionModuleList", kNotNewPage,
                      Dict{{"ResultCode", "0"}, {"isNew", "0"}, {"versionNo", "7"}, {"settingLevel", "03"}, {"value", "<body>"}}},
        VersionedCase{"adNew", &ConfigRequests::requestAdConfigWithDic, "/ws/appconfig/findAdvertList",
                      R"({"error":"0","data":{"isNew":"1","versionNo":"2","settingLevel":"01","matchList":[]}})",
                      Dict{{"ResultCode", "0"}, {"isNew", "1"}, {"versionNo", "2"}, {"settingLevel", "01"}, {"value", "<body>"}}},
        VersionedCase{"isNewAsNumber", &ConfigRequests::requestpageConfigWithDic,
                      "/ws/appconfig/findFirstPageModuleList",
                      R"({"error":"0","data":{"isNew":1,"versionNo":"2","settingLevel":"03"}})",
                      Dict{{"ResultCode", "0"}, {"isNew", "1"}}},
        VersionedCase{"isNewAbsent", &ConfigRequests::requestDictionaryWithDic, "/ws/dictionary/refresh",
                      R"({"error":"0","data":{"versionNo":"2","newDataList":[]}})", Dict{{"ResultCode", "0"}, {"isNew", "1"}}},
        VersionedCase{"dictionaryWithoutVersion", &ConfigRequests::requestDictionaryWithDic, "/ws/dictionary/refresh",
                      R"({"error":"0","data":{"isNew":"1","settingLevel":"03","newDataList":[]}})",
                      Dict{{"ResultCode", "0"}, {"isNew", "1"}, {"values", "<body>"}}},
        VersionedCase{"dictionaryLoginExpired", &ConfigRequests::requestDictionaryWithDic, "/ws/dictionary/refresh",
                      R"({"error":"10004","errorMessage":"M","data":{}})", Dict{{"ResultCode", "10004"}, {"ResultDesc", "M"}}},
        VersionedCase{"startPageWithoutItems", &ConfigRequests::requestStartAdConfigWithDic,
                      "/ws/appconfig/findStartPageModuleList",
                      R"({"error":"0","data":{"versionNo":"4","settingLevel":"03","matchList":[]}})",
                      Dict{{"ResultCode", "0"}, {"versionNo", "4"}, {"settingLevel", "03"}}},
        VersionedCase{"startPage", &ConfigRequests::requestStartAdConfigWithDic, "/ws/appconfig/findStartPageModuleList",
                      R"({"error":"0","data":{"isNew":"0","matchList":[{"smallPicUrl":"s.png"},{"smallPicUrl":"t.png"}]}})",
                      Dict{{"ResultCode", "0"}, {"value", "s.png"}}},
        VersionedCase{"departments", &ConfigRequests::requestDepartmentListWithDic, "/ws/complain/findEmployyerList",
                      R"({"error":"0","data":{"dataList":[{"departId":"D1","departName":"A","x":1,
                         "employeeList":[{"employeeId":"E1","name":"N","extra":2}]},{"departId":"D2","departName":"B"}]}})",
                      Dict{{"ResultCode", "0"},
                           {"objectArray",
                            {{{"departId", "D1"}, {"departName", "A"}, {"objectArray2", {{{"employeeId", "E1"}, {"name", "N"}}}}},
                             {{"departId", "D2"}, {"departName", "B"}}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

using ConfigRelogin = test::LocalCommunityTest;

// The starter counts its calls and returns true through the comma operator; both paths get the
// same expired-login reply, so only the request method differs.
TEST_F(ConfigRelogin, OnlyTheDictionaryRefreshTakesAnExpiredLoginAsAnOrdinaryFailure) {
    int logins = 0;
    runtime.context().service.reloginGate().setStarter([&] { return ++logins, true; });
    const char* expired = R"({"error":"10004","errorMessage":"M","data":{}})";
    server.scriptReply("/ws/dictionary/refresh", {200, expired});
    server.scriptReply("/ws/appconfig/findFirstPageModuleList", {200, expired});

    // The dictionary refresh starts no relogin; its result is covered by the
    // dictionaryLoginExpired row.
    service.requestDictionaryWithDic(Dict::object());
    EXPECT_EQ(logins, 0);
    // The first-page request starts one relogin and reports only the code, without the ResultDesc
    // the dictionary refresh keeps.
    EXPECT_EQ(service.requestpageConfigWithDic(Dict::object()), (Dict{{"ResultCode", "10004"}}));
    EXPECT_EQ(logins, 1);
}

// The further-modules reply's programs, as the server sends them.
Dict program(std::optional<Dict> name, std::optional<Dict> picture, std::optional<Dict> modules) {
    // Each absent argument leaves its key out, while a present null Dict, as in Dict(nullptr), is
    // stored as null.
    Dict p = Dict::object();
    if (name) p["programeName"] = *name;
    if (picture) p["smallPicUrl"] = *picture;
    if (modules) p["matchList"] = *modules;
    return p;
}

Dict data(Dict programs) { return {{"dataList", std::move(programs)}}; }

// Splits at every separator and keeps empty pieces: "a//b" gives three pieces, a trailing
// separator gives an empty last one, and text without a separator gives one piece.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        pieces.push_back(text.substr(start, at - start));
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Programs are joined by ',', a program's name, picture and modules by '/', modules by '#' and a
// module's fields by '|'. Program B shows that a missing picture is still written with an empty
// value, while a module's missing keys are left out.
TEST(ModuleText, WritesEveryProgramWithItsThreePieces) {
    const Dict a = program("A", "a.png",
                           Dict{{{"sortId", 1}, {"moduleTitle", "T1"}, {"linkType", "01"}, {"link", "10001"}, {"seqNo", 1}},
                                {{"sortId", 2}, {"moduleTitle", "T2"}, {"linkType", "02"}, {"link", "u"}, {"seqNo", 2}}});
    const Dict b = program("B", std::nullopt, Dict{{{"sortId", 3}, {"moduleTitle", "T3"}, {"seqNo", 1}}});
    EXPECT_EQ(ModuleText::write(data({a, b})),
              "programeName=A/smallPicUrl=a.png/sortId=1|moduleTitle=T1|linkType=01|link=10001|seqNo=1#"
              "sortId=2|moduleTitle=T2|linkType=02|link=u|seqNo=2,"
              "programeName=B/smallPicUrl=/sortId=3|moduleTitle=T3|seqNo=1");
}

// Values are percent-encoded for every separator and for '%', so a plain split at each level finds
// every piece. The already encoded URL is encoded again, "%3A" becoming "%253A", so decoding once
// gives the URL back unchanged.
TEST(ModuleText, APlainSplitReadsBackEveryProgramAndValue) {
    const Dict programs = {
        program("空", "e.png", std::nullopt),                                     // no modules at all
        program(std::nullopt, Dict(nullptr), Dict::array()),                           // no name, a null picture
        program("C,/#|=%", "http%3A%2F%2Fh%2Fc.png",
                Dict{{{"sortId", "s"}, {"moduleTitle", "a=b|c#d/e,f"}, {"link", nullptr}}, {{"linkType", "01"}}}),
    };
    // Three programs must give three texts; an unescaped ',' in the third name or title would give
    // more.
    const std::vector<std::string> texts = split(ModuleText::write(data(programs)), ',');
    ASSERT_EQ(texts.size(), 3u);
    for (const std::string& text : texts) {
        EXPECT_EQ(split(text, '/').size(), 3u) << text;
    }
    EXPECT_EQ(texts[0], "programeName=空/smallPicUrl=e.png/");
    EXPECT_EQ(texts[1], "programeName=/smallPicUrl=/");
    const auto pieces = split(texts[2], '/');
    EXPECT_EQ(pieces[0], "programeName=C%2C%2F%23%7C%3D%25");
    EXPECT_EQ(pieces[1], "smallPicUrl=http%253A%252F%252Fh%252Fc.png");
    const auto items = split(pieces[2], '#');
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(split(items[0], '|'),
              (std::vector<std::string>{"sortId=s", "moduleTitle=a%3Db%7Cc%23d%2Fe%2Cf", "link="}));
    EXPECT_EQ(items[1], "linkType=01");
}

// A reply without dataList, one with a null dataList and one with an empty array each give the
// empty text.
TEST(ModuleText, IsEmptyWithoutPrograms) {
    for (const Dict& reply : {Dict::object(), Dict{{"dataList", nullptr}}, data(Dict::array())}) {
        EXPECT_EQ(ModuleText::write(reply), "");
    }
}

}  // namespace
}  // namespace briarton
