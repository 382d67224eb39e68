// The house-binding form's rules without its widgets: the order of the server's binding ways, the
// validation order, what each way sends, what a scanned invitation does, and the invitation text.
#include <gtest/gtest.h>

#include "ViewController/Account/BindingFormModel.h"
#include "ViewController/Account/InvitationCode.h"

namespace briarton::test {
namespace {

// Builds one reply item as the server sends it, with the seqNo as text, so each case sets the
// order through seqNo alone; way("02", "5") gives code "02", value "way02" and seqNo "5".
Dict way(const char* code, const char* seqNo) {
    return {{"code", code}, {"value", std::string("way") + code}, {"seqNo", seqNo}};
}

// An empty slot reads as "-" so that slots holding a way and slots holding none compare against
// the same kind of expected string.
std::string codeOf(const std::optional<Dict>& way) { return way ? way->value("code", "") : "-"; }

// One reply from the server and the code expected in each of the model's three slots, with "-"
// where a slot stays empty.
struct WaysCase {
    const char* name;
    Dict reply;
    const char* first;
    const char* two;
    const char* three;
};

class BindingWays : public ::testing::TestWithParam<WaysCase> {};

// Only each slot's code is checked; the value and seqNo items are there to show that the code
// survives the reordering.
TEST_P(BindingWays, AreOrderedBySeqNo) {
    BindingFormModel model;
    model.setWays(GetParam().reply);
    EXPECT_EQ(codeOf(model.firstDic()), GetParam().first);
    EXPECT_EQ(codeOf(model.twoDic()), GetParam().two);
    EXPECT_EQ(codeOf(model.threeDic()), GetParam().three);
}

// Lower seqNo comes first ("2" and "1" give "02" then "01"); on equal seqNo the later item leads;
// a seqNo without digits counts as 0, so "x" puts "03" ahead of "01"; four ways, like none, leave
// all three slots empty.
INSTANTIATE_TEST_SUITE_P(
    Replies, BindingWays,
    ::testing::Values(WaysCase{"one", Dict::array({way("02", "5")}), "02", "-", "-"},
                      WaysCase{"twoDescending", Dict::array({way("01", "2"), way("02", "1")}), "02", "01", "-"},
                      WaysCase{"twoEqual", Dict::array({way("01", "1"), way("02", "1")}), "02", "01", "-"},
                      WaysCase{"twoAscending", Dict::array({way("01", "1"), way("02", "10")}), "01", "02", "-"},
                      WaysCase{"three", Dict::array({way("03", "3"), way("01", "1"), way("02", "2")}), "01", "02", "03"},
                      WaysCase{"noDigitsCountAsZero", Dict::array({way("01", "1"), way("03", "x")}), "03", "01", "-"},
                      WaysCase{"none", Dict::array(), "-", "-", "-"},
                      WaysCase{"four", Dict::array({way("01", "1"), way("02", "2"), way("03", "3"), way("04", "4")}),
                               "-", "-", "-"}),
    [](const auto& info) { return std::string(info.param.name); });

// switchWay(3) swaps the current way with the one in the third slot, and a second call swaps them
// back; what was typed into telStr is left as it was.
TEST(BindingWaysSwitch, SwapsTheCurrentWayAndKeepsWhatWasTyped) {
    BindingFormModel model;
    model.setWays(Dict::array({way("01", "1"), way("02", "2"), way("03", "3")}));
    model.telStr = QStringLiteral("13800000001");
    model.switchWay(3);
    EXPECT_EQ(model.currentCode(), "03");
    EXPECT_EQ(codeOf(model.threeDic()), "01");
    model.switchWay(3);
    EXPECT_EQ(model.currentCode(), "01");
    EXPECT_EQ(model.telStr, QStringLiteral("13800000001"));
}

// One form state and the alert expected from validate(); identity 0 skips setIdentity, so no
// identity is ticked.
struct FormCase {
    const char* name;
    const char* way;
    bool room;
    int identity;  // 0: none ticked
    const char* tel;
    const char* ownerName;
    const char* alert;  // "" when valid
};

class BindingValidation : public ::testing::TestWithParam<FormCase> {};

// validate() returns the first broken rule's alert or nothing, and value_or maps nothing to an
// empty string, so an alert of "" means the form passes.
TEST_P(BindingValidation, StopsAtTheFirstBrokenRule) {
    const FormCase& c = GetParam();
    BindingFormModel model;
    model.setWays(Dict::array({way(c.way, "1")}));
    if (c.room) {
        model.setHouseInfo({QStringLiteral("1栋"), QStringLiteral("1栋1单元101"), QStringLiteral("H001")});
    }
    if (c.identity) {
        model.setIdentity(c.identity);
    }
    model.telStr = QString::fromUtf8(c.tel);
    model.nameStr = QString::fromUtf8(c.ownerName);
    EXPECT_EQ(model.validate().value_or(QString()), QString::fromUtf8(c.alert));
}

// The room is checked before the identity. On way "01", identity 1 needs no phone, while
// identities 2 and 3 need exactly eleven digits (10 and 12 fail). On way "03", identity 2 needs
// the owner's name but identity 1 does not. Way "02" needs neither.
INSTANTIATE_TEST_SUITE_P(
    Rules, BindingValidation,
    ::testing::Values(FormCase{"noRoom", "01", false, 1, "", "", "请选择楼栋/房号"},
                      FormCase{"noIdentity", "01", true, 0, "", "", "请选择用户类型"},
                      FormCase{"ownerNeedsNoPhone", "01", true, 1, "", "", ""},
                      FormCase{"tenPhoneDigits", "01", true, 2, "1380000000", "", "输入正确的手机号"},
                      FormCase{"twelvePhoneDigits", "01", true, 3, "138000000011", "", "输入正确的手机号"},
                      FormCase{"elevenPhoneDigits", "01", true, 3, "13800000001", "", ""},
                      FormCase{"invitationWithoutName", "03", true, 2, "", "", "请输入业主姓名"},
                      FormCase{"invitationOwner", "03", true, 1, "", "", ""},
                      FormCase{"reviewNeedsNothing", "02", true, 3, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With seqNos 1, 2 and 3, way "01" is current. checkedType follows the ticked identity as a
// two-digit code, and only identity 2 on this way adds contactPhone.
TEST(BindingSubmission, EachWaySendsItsOwnKeysUnderItsKind) {
    BindingFormModel model;
    model.setWays(Dict::array({way("01", "1"), way("02", "2"), way("03", "3")}));
    model.setHouseInfo({QStringLiteral("1栋"), QStringLiteral("101"), QStringLiteral("H001")});

    model.setIdentity(1);
    auto sent = model.submission();
    EXPECT_EQ(sent.binding, HouseBinding::Automatic);
    EXPECT_EQ(sent.dic, (Dict{{"houseId", "H001"}, {"checkedType", "01"}}));

    model.setIdentity(2);
    model.telStr = QStringLiteral("13800000009");
    sent = model.submission();
    EXPECT_EQ(sent.dic, (Dict{{"houseId", "H001"}, {"checkedType", "02"}, {"contactPhone", "13800000009"}}));

    // The staff review: an untouched note sends none, a note emptied by the user sends "".
    model.switchWay(2);
    // switchWay(2) makes "02" current, and a note never touched sends no applyDesc at all.
    sent = model.submission();
    EXPECT_EQ(sent.binding, HouseBinding::StaffReview);
    EXPECT_EQ(sent.dic, (Dict{{"houseId", "H001"}, {"checkedType", "02"}}));
    model.descStr.clear();
    EXPECT_EQ(model.submission().dic.value("applyDesc", "<none>"), "");
    EXPECT_EQ(model.shownNote(), QString::fromUtf8(BindingFormModel::kNoteHint));
    model.descStr = QStringLiteral("我是业主的儿子");
    EXPECT_EQ(model.submission().dic.value("applyDesc", ""), "我是业主的儿子");
    // A rebuild shows the typed note, not the hint.
    EXPECT_EQ(model.shownNote(), QStringLiteral("我是业主的儿子"));

    // After the earlier swap the third slot still holds "03", so this makes the invitation way
    // current; submitting it asks for the scanner instead of sending a request.
    model.switchWay(3);
    EXPECT_EQ(model.currentCode(), "03");
    EXPECT_EQ(model.submission().kind, BindingFormModel::Submission::Kind::OpenScanner);
}

// Only the first houseId item counts: a matching first item sends, a different first item alerts
// even when a later item matches, and no houseId item at all neither sends nor alerts.
TEST(BindingInvitation, TheFirstHouseItemDecidesOnce) {
    BindingFormModel model;
    model.setWays(Dict::array({way("03", "1")}));
    model.setHouseInfo({QStringLiteral("1栋"), QStringLiteral("101"), QStringLiteral("123")});
    model.setIdentity(3);
    model.nameStr = QStringLiteral("张伟");

    // Identity 3 gives checkedType "03", and the typed owner name goes with it.
    const auto matching = model.invitation(invitationRecords("invokeCode:1004,houseId:123,houseId:123"));
    ASSERT_TRUE(matching.send);
    EXPECT_FALSE(matching.alert);
    EXPECT_EQ(matching.send->binding, HouseBinding::Invitation);
    EXPECT_EQ(matching.send->dic, (Dict{{"houseId", "123"}, {"checkedType", "03"}, {"ownerName", "张伟"}}));

    const auto other = model.invitation(invitationRecords("invokeCode:1004,houseId:999,houseId:123"));
    EXPECT_FALSE(other.send);
    EXPECT_EQ(other.alert.value_or(QString()), QStringLiteral("房产信息不匹配"));

    const auto none = model.invitation(invitationRecords("invokeCode:1004,name:x"));
    EXPECT_FALSE(none.send);
    EXPECT_FALSE(none.alert);

    // With identity 1 the invitation sends no ownerName, even though nameStr still holds one.
    model.setIdentity(1);
    EXPECT_EQ(model.invitation(invitationRecords("houseId:123")).send->dic, (Dict{{"houseId", "123"}, {"checkedType", "01"}}));
}

// A scanned text, the records expected from it, and whether they count as a house invitation.
struct BindingTextCase {
    const char* name;
    std::string text;
    Dict records;
    bool invitation;
};

class InvitationText : public ::testing::TestWithParam<BindingTextCase> {};

// Each "key:value" item becomes an array entry of one single-key object, in the text's order.
TEST_P(InvitationText, IsReadIntoOnePairPerItem) {
    const Dict records = invitationRecords(GetParam().text);
    EXPECT_EQ(records, GetParam().records);
    EXPECT_EQ(isHouseInvitation(records), GetParam().invitation);
}

// The records expected from both the plain and the percent-encoded form of the same invitation.
const Dict kInvitation = Dict::array({{{"invokeCode", "1004"}}, {{"houseId", "123"}}});

// Percent-escapes are undone before the text is split, so an encoded ':' and ',' still split. An
// item without a colon is dropped, and a second colon ends the value ("a:b:c" gives only a to b).
// An empty value is kept. invokeCode 1004 marks an invitation wherever it stands, and 1001 does
// not. A broken or non-hex escape, or bytes that are not UTF-8, empty the whole result. A
// 100000-character value comes through whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, InvitationText,
    ::testing::Values(
        BindingTextCase{"plain", "invokeCode:1004,houseId:123", kInvitation, true},
        BindingTextCase{"percentEncoded", "invokeCode%3A1004%2ChouseId%3A123", kInvitation, true},
        BindingTextCase{"itemWithoutColonDropped", "houseId:123,invokeCode:1004,junk",
                 Dict::array({{{"houseId", "123"}}, {{"invokeCode", "1004"}}}), true},
        BindingTextCase{"secondColonEndsValue", "a:b:c", Dict::array({{{"a", "b"}}}), false},
        BindingTextCase{"emptyValueKept", "invokeCode:1004,houseId:", Dict::array({{{"invokeCode", "1004"}}, {{"houseId", ""}}}),
                 true},
        BindingTextCase{"visitorPass", "invokeCode:1001,id:9", Dict::array({{{"invokeCode", "1001"}}, {{"id", "9"}}}), false},
        BindingTextCase{"brokenEscape", "invokeCode%3A1004%2", Dict::array(), false},
        BindingTextCase{"badHexEscape", "%ZZinvokeCode:1004", Dict::array(), false},
        BindingTextCase{"notUtf8", "invokeCode:1004,name:%C3%28", Dict::array(), false},
        BindingTextCase{"chinese", "invokeCode:1004,owner:%E5%BC%A0%E4%BC%9F",
                 Dict::array({{{"invokeCode", "1004"}}, {{"owner", "张伟"}}}), true},
        BindingTextCase{"empty", "", Dict::array(), false},
        BindingTextCase{"veryLong", "invokeCode:1004,note:" + std::string(100000, 'x'),
                 Dict::array({{{"invokeCode", "1004"}}, {{"note", std::string(100000, 'x')}}}), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
