/*
 * Drives VisitorPassForm through the visitor pass steps: choosing a house from a list reply,
 * checking the form, picking the first and last days, building the invitation request and turning
 * the server's reply into the pass text. A separate test covers visitorPassClosedText. Each test
 * builds a fresh form from demoAccount and the starting day "2015-03-07", which serves as both the
 * first and the last day until pickDay changes one.
 */
#include <gtest/gtest.h>

#include "ViewController/Home/visitor/Logic/VisitorPassForm.h"
#include "ViewController/Home/visitor/Logic/VisitorPassState.h"

namespace briarton {
namespace {

const Dict kHouses = Dict::parse(R"([{"houseId": "H001", "houseDetail": "1栋1单元101"},
                                     {"houseId": "H002", "houseDetail": "2栋3单元502"}])");

// Username and nickname are the only fields a case changes, so that blanking them tests where the
// inviter's name comes from.
VisitorPassForm::Account demoAccount(std::string username = "张伟", std::string nickName = "阿伟") {
    return {"13800000001", "翠湖花园", "13800000001", std::move(username), std::move(nickName)};
}

// Builds a house list reply; "0" is the success code, and any other code, such as "1", must leave
// the form unchanged.
Dict houseReply(const Dict& houses, const char* code = "0") { return {{"ResultCode", code}, {"objectArray", houses}}; }

TEST(VisitorPassForm, TheFirstHouseIsTakenOnlyUntilOneIsChosen) {
    VisitorPassForm form(demoAccount(), "2015-03-07");
    form.houseListReply(houseReply(kHouses, "1"));
    EXPECT_FALSE(form.houseDic()) << "a failed reply changes nothing";
    form.houseListReply(houseReply(Dict::array()));
    EXPECT_FALSE(form.houseDic());
    form.houseListReply(houseReply(kHouses));
    EXPECT_EQ(form.houseDetail(), "1栋1单元101");
    // Choosing a house by hand must outlast later list replies, which no longer replace it with
    // the first entry.
    form.selectHouse(kHouses[1]);
    // The house picker's own list reply reaches this form too.
    form.houseListReply(houseReply(kHouses));
    EXPECT_EQ(form.houseDetail(), "2栋3单元502");
    EXPECT_EQ(form.houseArray().size(), 2u);
}

TEST(VisitorPassForm, TheFormIsCheckedForHouseThenInviterAndSendsItsSixFields) {
    struct Case {
        const char* name;
        bool house;
        VisitorPassForm::Account account;
        std::optional<std::string> typed;
        std::optional<std::string> refusal;
    };
    // House comes before inviter, so a typed inviter still gets kChooseHouse without a house; the
    // inviter falls back from username to nickname, and an explicitly emptied inviter is refused
    // even when the account has a name.
    const Case cases[] = {
        {"nothing chosen", false, demoAccount(), std::nullopt, VisitorPassForm::kChooseHouse},
        {"no house, inviter typed", false, demoAccount(), "李四", VisitorPassForm::kChooseHouse},
        {"inviter emptied", true, demoAccount(), "", VisitorPassForm::kFillInviter},
        {"no name in the account", true, demoAccount("", ""), std::nullopt, VisitorPassForm::kFillInviter},
        {"the username by default", true, demoAccount(), std::nullopt, std::nullopt},
        {"the nickname without a username", true, demoAccount("", "阿伟"), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VisitorPassForm form(c.account, "2015-03-07");
        if (c.house) form.houseListReply(houseReply(kHouses));
        if (c.typed) form.setInviteStr(*c.typed);
        EXPECT_EQ(form.checkLegal(), c.refusal);
    }

    VisitorPassForm form(demoAccount("", "阿伟"), "2015-03-07");
    form.houseListReply(houseReply(kHouses));
    ASSERT_FALSE(form.pickDay(false, "2015-03-09"));
    // propertyId is the chosen houseId, contact is the nickname because the username is empty,
    // startDate is the starting day and endDate the picked one.
    EXPECT_EQ(form.invitationRequest(), Dict::parse(R"({"propertyId": "H001", "contactPhone": "13800000001",
        "contact": "阿伟", "startDate": "2015-03-07", "endDate": "2015-03-09", "canUsedTimes": "1"})"));
}

// pickDay(true, …) sets the first day and pickDay(false, …) the last; a refused pick keeps the old
// value. For example, a last day of 03-09 against a first day of 03-10 is refused, and so is an
// unreadable day.
TEST(VisitorPassForm, AFirstDayAfterTheLastIsRefusedWhicheverIsChanged) {
    VisitorPassForm form(demoAccount(), "2015-03-07");
    EXPECT_FALSE(form.pickDay(true, "2015-03-07")) << "the same day is allowed";
    EXPECT_EQ(form.pickDay(true, "2015-03-08"), VisitorPassForm::kStartAfterEnd);
    EXPECT_EQ(form.startTimeLab(), "2015-03-07");
    EXPECT_FALSE(form.pickDay(false, "2015-03-10"));
    EXPECT_FALSE(form.pickDay(true, "2015-03-10"));
    EXPECT_EQ(form.pickDay(false, "2015-03-09"), VisitorPassForm::kStartAfterEnd);
    EXPECT_EQ(form.endTimeLab(), "2015-03-10");
    EXPECT_EQ(form.pickDay(false, "no day"), VisitorPassForm::kStartAfterEnd);
    EXPECT_EQ(form.endTimeLab(), "2015-03-10");
}

TEST(VisitorPassForm, OnlyAnAcceptedInvitationWithAUsableIdBecomesThePass) {
    // Each case first gets this accepted reply, so the pass "invokeCode:1001,id:12345" exists
    // before the bad reply arrives.
    const Dict accepted = Dict::parse(R"({"ResultCode": "0", "inviteId": "12345", "createResult": "0"})");
    struct Case {
        const char* name;
        Dict reply;
        std::optional<std::string> shown;
    };
    // The shown message is ResultDesc for a failed request and createDescript for a refusal,
    // falling back to ResultDesc. An id that is empty, missing, or holds a comma or colon gets
    // kUnusableId, since it would break the pass text's own separators.
    const Case cases[] = {
        {"request failed", Dict::parse(R"({"ResultCode": "-1", "ResultDesc": "网络不给力"})"), "网络不给力"},
        {"invitation refused", Dict::parse(R"({"ResultCode": "0", "inviteId": "9", "createResult": "1",
                                               "createDescript": "请选择房屋"})"), "请选择房屋"},
        {"refused without a reason", Dict::parse(R"({"ResultCode": "0", "createResult": "1", "ResultDesc": "失败"})"),
         "失败"},
        {"id with an item separator", Dict::parse(R"({"ResultCode": "0", "inviteId": "1,invokeCode:1004",
                                                      "createResult": "0"})"), VisitorPassForm::kUnusableId},
        {"id with a colon", Dict::parse(R"({"ResultCode": "0", "inviteId": "id:7", "createResult": "0"})"),
         VisitorPassForm::kUnusableId},
        {"empty id", Dict::parse(R"({"ResultCode": "0", "inviteId": "", "createResult": "0"})"),
         VisitorPassForm::kUnusableId},
        {"no id", Dict::parse(R"({"ResultCode": "0", "createResult": "0"})"), VisitorPassForm::kUnusableId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VisitorPassForm form(demoAccount(), "2015-03-07");
        EXPECT_FALSE(form.passText());
        ASSERT_FALSE(form.invitationReply(accepted));
        EXPECT_EQ(form.invitationReply(c.reply), c.shown);
        EXPECT_EQ(form.passText(), "invokeCode:1001,id:12345") << "the previous pass stays";
    }

    VisitorPassForm form(demoAccount(), "2015-03-07");
    // A numeric inviteId is accepted and written as its decimal digits.
    EXPECT_FALSE(form.invitationReply(Dict::parse(R"({"ResultCode": "0", "inviteId": 777, "createResult": "0"})")));
    EXPECT_EQ(form.passText(), "invokeCode:1001,id:777") << "a numeric id as its decimal text";
}

TEST(VisitorPassState, YAndNHaveTheirTextsAndAnythingElseNone) {
    EXPECT_EQ(visitorPassClosedText("Y"), "关闭");
    EXPECT_EQ(visitorPassClosedText("N"), "未关闭");
    // Only the exact strings "Y" and "N" map to a text; lowercase, "1", empty and absent values
    // all give an empty string.
    for (const std::optional<std::string>& other : {std::optional<std::string>{"1"}, std::optional<std::string>{""},
                                                   std::optional<std::string>{"y"}, std::optional<std::string>{}}) {
        EXPECT_EQ(visitorPassClosedText(other), "");
    }
}

}  // namespace
}  // namespace briarton
