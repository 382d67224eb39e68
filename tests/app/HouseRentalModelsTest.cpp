// The widget-free parts of the rental screens: the form's checks, request and facilities, the
// listing pages, the filter choices and what an owner may do with a listing in each status.
#include <gtest/gtest.h>

#include "ViewController/Home/HouseRental/HouseRentalForm.h"
#include "ViewController/CommonView/PageNumberList.h"
#include "ViewController/Home/HouseRental/RentalTexts.h"

namespace briarton::test {
namespace {

using RentType = HouseRentalForm::RentType;

// Checks the widget-free models behind the rental screens: the publish form's ordered checks, its
// request, its filling from a listing's detail and its facility ticks. It also covers the paged
// list used for the listing and for the user's own listings, and the fixed texts for filters,
// statuses and an owner's actions. A `HouseRentalForm` is filled by hand or from a detail,
// facilities are loaded into it from a dictionary, and `request` then turns it into the fields
// sent on publish or edit. `kFacilities` is the three-entry facility dictionary, with codes 01 to
// 03, that the request and toggle tests load.
const Dict kFacilities = Dict::array({{{"code", "01"}, {"value", "宽带"}},
                                      {{"code", "02"}, {"value", "空调"}},
                                      {{"code", "03"}, {"value", "热水器"}}});

// A form with the ten required values, whole flat.
HouseRentalForm completeForm() {
    // `rentType` is left at its default, which the first request test shows is sent as "01". The
    // deposit carries a `type`, but only its `code` is sent.
    HouseRentalForm form;
    form.houseDic = Dict{{"houseId", "H001"}, {"houseDetail", "1栋1单元101"}};
    form.rentStr = "2500";
    form.depositDic = Dict{{"code", "02"}, {"value", "押一付三"}, {"type", "10005"}};
    form.roomStr = "2";
    form.hallStr = "1";
    form.defendStr = "1";
    form.numOfFloorStr = "5";
    form.totalOfFloorStr = "18";
    form.contactStr = "张伟";
    form.telStr = "13800000001";
    return form;
}

// --- checks -----------------------------------------------------------------------------------

struct CheckCase {
    const char* name;
    // Breaks the complete form in place before `firstFailure` runs.
    void (*breakIt)(HouseRentalForm&);
    // The exact text `firstFailure` must return.
    const char* message;
};

class RentalFormChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RentalFormChecks, TheFirstMissingValueIsTheOneReported) {
    HouseRentalForm form = completeForm();
    GetParam().breakIt(form);
    // `firstFailure` gives the message of the first missing value, or nothing when all ten are
    // present.
    EXPECT_EQ(form.firstFailure(), std::optional<std::string>(GetParam().message));
}

// Each case breaks one rule and every later one, so only the order decides which is reported.
INSTANTIATE_TEST_SUITE_P(
    InOrder, RentalFormChecks,
    ::testing::Values(
        CheckCase{"NoHouse", [](HouseRentalForm& f) { f = HouseRentalForm(); }, "请选择房产"},
        CheckCase{"EmptyRent",
                  [](HouseRentalForm& f) {
                      // Worked case: the rent is emptied and the deposit and phone are unset. Both
                      // of those are checked after the rent, so the rent's message is reported. An
                      // empty string and an unset value both count as missing.
                      f.rentStr = "";
                      f.depositDic.reset();
                      f.telStr.reset();
                  },
                  "请输入租金"},
        CheckCase{"NoDeposit",
                  [](HouseRentalForm& f) {
                      // Deposit and rooms are both missing; the deposit comes first, so its
                      // message wins.
                      f.depositDic.reset();
                      f.roomStr.reset();
                  },
                  "请选择押金方式"},
        CheckCase{"NoRooms", [](HouseRentalForm& f) { f.roomStr = ""; f.hallStr.reset(); }, "请输入室"},
        CheckCase{"NoHalls", [](HouseRentalForm& f) { f.hallStr.reset(); f.defendStr = ""; }, "请输入厅"},
        CheckCase{"NoToilets", [](HouseRentalForm& f) { f.defendStr.reset(); f.numOfFloorStr.reset(); }, "请输入卫"},
        CheckCase{"NoFloor", [](HouseRentalForm& f) { f.numOfFloorStr = ""; f.contactStr.reset(); }, "请输入层"},
        CheckCase{"NoTotalFloors", [](HouseRentalForm& f) { f.totalOfFloorStr.reset(); f.telStr = ""; }, "请输入总层数"},
        CheckCase{"NoContact", [](HouseRentalForm& f) { f.contactStr = ""; f.telStr.reset(); }, "请输入联系人"},
        CheckCase{"NoPhone", [](HouseRentalForm& f) { f.telStr = ""; }, "请输入联系电话"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only presence is checked: a rent of "0", a floor above the total, and a shared room with no sex
// chosen all pass.
TEST(RentalForm, ChecksNothingButTheTenValues) {
    HouseRentalForm form = completeForm();
    // Zero is accepted as a rent.
    form.rentStr = "0";
    form.numOfFloorStr = "30";  // above the building's 18 floors
    form.rentType = RentType::Shared;
    EXPECT_EQ(form.firstFailure(), std::nullopt);
}

// --- request ----------------------------------------------------------------------------------

TEST(RentalForm, AMinimalWholeFlatSendsTheRequiredValuesAndEveryTickedFacility) {
    HouseRentalForm form = completeForm();
    form.buildFacilities(kFacilities);
    // The file ids are passed in and sent as they are, here an empty array.
    const Dict request = form.request(Dict::array());
    // The rent goes out under "rentFree" and the deposit as its code only. All three facilities
    // start ticked, so they are joined as "01,02,03". Values never set, such as area or remark,
    // are left out entirely.
    EXPECT_EQ(request, (Dict{{"fileIds", Dict::array()},
                             {"houseId", "H001"},
                             {"rentFree", "2500"},
                             {"guarantyType", "02"},
                             {"layoutRooms", "2"},
                             {"layoutHalls", "1"},
                             {"layoutToilets", "1"},
                             {"floor", "5"},
                             {"totalFloor", "18"},
                             {"electricIds", "01,02,03"},
                             {"contactPerson", "张伟"},
                             {"contactPhone", "13800000001"},
                             {"rentType", "01"}}));
}

TEST(RentalForm, ASharedRoomSendsItsSexAndTheRoomTextOnceEdited) {
    HouseRentalForm form = completeForm();
    form.rentType = RentType::Shared;
    Dict request = form.request(Dict::array());
    // Shared is sent as "02", and with no sex chosen the sex goes out as "00".
    EXPECT_EQ(request["rentType"], "02");
    EXPECT_EQ(request["coRentSex"], "00");
    EXPECT_FALSE(request.contains("coRentDesc"));
    // No facility dictionary has been loaded, so the ids are sent empty, not left out.
    EXPECT_EQ(request["electricIds"], "") << "no facilities known yet";

    form.roomExplainStr = "次卧";
    // An empty remark is sent, while one never set is left out; what matters is whether the
    // optional holds a value.
    form.descStr = "";  // a remark entered and left empty
    request = form.request(Dict::array());
    EXPECT_EQ(request["coRentDesc"], "次卧");
    EXPECT_EQ(request["remark"], "");

    // Back to a whole flat: the shared values stay in the form but are not sent.
    form.rentType = RentType::Whole;
    // Switching to a whole flat drops both shared-only fields from the request, though the form
    // keeps them in case the user switches back.
    request = form.request(Dict::array());
    EXPECT_FALSE(request.contains("coRentSex"));
    EXPECT_FALSE(request.contains("coRentDesc"));
    EXPECT_EQ(form.roomExplainStr, "次卧");
}

TEST(RentalForm, AnEditFillsFromTheDetailAndSendsTheListingsId) {
    HouseRentalForm form;
    form.fillFromDetail({{"rentType", "02"},      {"houseId", "H004"},         {"communityName", "翠湖花园"},
                         {"rentFee", "1800"},     {"guarantyType", "01"},      {"guarantyValue", "押一付一"},
                         {"faceDirection", "03"}, {"layoutRooms", "3"},        {"coRentSex", "02"},
                         {"houseType", "01"},     {"houseValue", "普通住宅"},  {"electricIdNames", "空调,热水器"}});
    // `isEdit` follows `rentInfoId`, which is set here after the fill.
    form.rentInfoId = "R025";
    EXPECT_TRUE(form.isEdit());
    EXPECT_EQ(form.rentType, RentType::Shared);
    EXPECT_EQ(form.sexStr, "02");
    // The house is built from `houseId` with an empty `houseDetail`; `communityName` is not used
    // as its name.
    EXPECT_EQ(form.houseDic, (Dict{{"houseId", "H004"}, {"houseDetail", ""}}))
        << "the listing's own house, so that saving an edit needs no new choice; a community is no house's name";
    // The deposit is rebuilt from the detail's `guarantyType` and `guarantyValue`, with no `type`
    // key.
    EXPECT_EQ(form.depositDic, (Dict{{"code", "01"}, {"value", "押一付一"}}));
    // "faceDirection" arrives without a name, so no orientation choice is made.
    EXPECT_EQ(form.towardsDic, std::nullopt) << "a code without its name is no choice";
    EXPECT_EQ(form.houseTypeDic, (Dict{{"code", "01"}, {"value", "普通住宅"}}));

    form.buildFacilities(kFacilities);
    const Dict request = form.request(Dict::array());
    EXPECT_EQ(request["rentInfoId"], "R025");
    // The detail's facility names are matched by name against the dictionary: "空调" and "热水器" are
    // codes 02 and 03, so 01 stays unticked.
    EXPECT_EQ(request["electricIds"], "02,03");
    EXPECT_EQ(request["houseId"], "H004");
}

// The certified houses name an edited listing's house; one no longer among them is dropped, and a
// list that is no answer, or a new form, changes nothing.
TEST(RentalForm, AnEditedListingsHouseIsNamedByTheCertifiedHouses) {
    // A successful certified-house answer with two houses, H001 and H004.
    const Dict certified{{"ResultCode", "0"},
                         {"objectArray", Dict::array({Dict{{"houseId", "H001"}, {"houseDetail", "1栋1单元101"}},
                                                      Dict{{"houseId", "H004"}, {"houseDetail", "3栋2单元502"}}})}};
    struct Case {
        const char* name;
        bool edit;
        const char* houseId;
        Dict reply;
        bool changed;
        std::optional<Dict> house;
    };
    // Traced: H004 is in the list, so its name is filled and the call reports a change. H009 is
    // missing, so the house is cleared. A refused answer or one without rows keeps the unnamed
    // house and reports nothing. A new form has no house to name.
    const Case cases[] = {
        {"named", true, "H004", certified, true, Dict{{"houseId", "H004"}, {"houseDetail", "3栋2单元502"}}},
        {"no longer certified", true, "H009", certified, true, std::nullopt},
        {"refused list", true, "H004", Dict{{"ResultCode", "1"}}, false, Dict{{"houseId", "H004"}, {"houseDetail", ""}}},
        {"list without rows", true, "H004", Dict{{"ResultCode", "0"}}, false,
         Dict{{"houseId", "H004"}, {"houseDetail", ""}}},
        {"new form", false, nullptr, certified, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HouseRentalForm form;
        if (c.edit) {
            form.fillFromDetail({{"houseId", c.houseId}, {"communityName", "翠湖花园"}});
        }
        EXPECT_EQ(form.nameHouseFromCertified(c.reply), c.changed);
        EXPECT_EQ(form.houseDic, c.house);
        // A second call with the same list changes nothing: a named house is already named and a
        // dropped one is gone.
        EXPECT_FALSE(form.nameHouseFromCertified(c.reply)) << "a second copy of the list changes nothing";
    }
}

// --- pickers and facilities ---------------------------------------------------------------------

TEST(RentalForm, DictionaryChoicesGoWhereTheirTypeSays) {
    const struct {
        const char* type;
        // A member pointer naming which of the form's four dictionary fields the type code must
        // fill.
        HouseRentalForm::Record HouseRentalForm::*slot;
    } cases[] = {{"10005", &HouseRentalForm::depositDic},
                 {"10006", &HouseRentalForm::towardsDic},
                 {"10008", &HouseRentalForm::houseTypeDic},
                 {"10009", &HouseRentalForm::fitmentDic}};
    for (const auto& c : cases) {
        HouseRentalForm form;
        const Dict record{{"code", "01"}, {"value", "甲"}, {"type", c.type}};
        // `selectType` reports true when the record's type belongs to one of the form's fields,
        // and stores the whole record there.
        EXPECT_TRUE(form.selectType(record)) << c.type;
        EXPECT_EQ(form.*c.slot, record) << c.type;
    }
    HouseRentalForm form;
    // Type "10011", the district dictionary on the listing screen, has no field in the form: the
    // call returns false and no field is set.
    EXPECT_FALSE(form.selectType({{"code", "01"}, {"value", "甲"}, {"type", "10011"}}));
    EXPECT_FALSE(form.depositDic || form.towardsDic || form.houseTypeDic || form.fitmentDic);
}

TEST(RentalForm, FacilitiesToggleAndKeepTheirTicksThroughOtherDictionaries) {
    HouseRentalForm form;
    form.buildFacilities(kFacilities);
    EXPECT_EQ(form.electricIds(), "01,02,03");
    // The first toggle unticks 02; the two that follow tick it and untick it again.
    form.toggleFacility("02");
    EXPECT_EQ(form.electricIds(), "01,03");
    form.toggleFacility("02");
    form.toggleFacility("02");
    EXPECT_EQ(form.electricIds(), "01,03");

    // A newer deposit dictionary leaves the facilities alone.
    EXPECT_FALSE(form.onDictionaryReply(std::string("10005"), Dict::array()));
    EXPECT_EQ(form.electricIds(), "01,03");
    // A newer facility dictionary keeps the user's ticks and ticks what is new.
    Dict newer = kFacilities;
    newer.push_back({{"code", "04"}, {"value", "洗衣机"}});
    // A newer facility dictionary returns true. The user's untick of 02 survives, and the new code
    // 04 arrives ticked.
    EXPECT_TRUE(form.onDictionaryReply(std::string("10010"), newer));
    EXPECT_EQ(form.electricIds(), "01,03,04");

    HouseRentalForm uncached;
    // With no cached dictionary there are no facilities, and the ids come out empty.
    uncached.buildFacilities(std::nullopt);
    EXPECT_TRUE(uncached.facilities().empty());
    EXPECT_EQ(uncached.electricIds(), "");
}

// A facility dictionary as another server may send it: codes and names as numbers, entries that
// are no records, records without a code.
struct FacilityReplyCase {
    const char* name;
    Dict entries;
    // Every facility of a new form starts ticked, so these are all the codes that were kept.
    const char* ids;     // the ticked codes of a new form
    const char* names;   // the facilities' names, joined by ","
};

class RentalFacilityReplies : public ::testing::TestWithParam<FacilityReplyCase> {};

TEST_P(RentalFacilityReplies, AreReadAsTextsOrNumbersAndOddEntriesSkipped) {
    const FacilityReplyCase& c = GetParam();
    HouseRentalForm form;
    form.buildFacilities(c.entries);
    EXPECT_EQ(form.electricIds(), c.ids);
    std::string names;
    // `value_or("?")` would show a facility with no readable name. The "NoName" case expects "",
    // so a record without a value is kept with an empty name.
    for (const Dict& facility : form.facilities()) {
        names += (names.empty() ? "" : ",") + textForKey(facility, "value").value_or("?");
    }
    EXPECT_EQ(names, c.names);
    // Ticking and unticking works on whatever was kept.
    for (const Dict& facility : form.facilities()) {
        // `facilityCode` yields the same code text `electricIds` joins, so toggling each kept
        // facility once unticks them all.
        form.toggleFacility(HouseRentalForm::facilityCode(facility));
    }
    EXPECT_EQ(form.electricIds(), "");
}

// A numeric code 1 is kept as "1", not "01", and a numeric name 5 as "5". Entries that are a
// string, a number, null or a nested array are skipped. A missing or null code drops the record. A
// reply that is an object, not an array, gives no facilities.
INSTANTIATE_TEST_SUITE_P(
    Replies, RentalFacilityReplies,
    ::testing::Values(
        FacilityReplyCase{"NumberCode", Dict::array({{{"code", 1}, {"value", "宽带"}}, {{"code", "02"}, {"value", "空调"}}}),
                          "1,02", "宽带,空调"},
        FacilityReplyCase{"NumberName", Dict::array({{{"code", "01"}, {"value", 5}}}), "01", "5"},
        FacilityReplyCase{"NotARecord", Dict::array({"01", 7, nullptr, Dict::array({1}), {{"code", "02"}, {"value", "空调"}}}),
                          "02", "空调"},
        FacilityReplyCase{"NoCode", Dict::array({{{"value", "宽带"}}, {{"code", nullptr}, {"value", "空调"}}}), "", ""},
        FacilityReplyCase{"NoName", Dict::array({{{"code", "03"}}}), "03", ""},
        FacilityReplyCase{"NotAList", Dict{{"code", "01"}, {"value", "宽带"}}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RentalForm, AnEditTakesNumbersWhereTheServerSendsThem) {
    HouseRentalForm form;
    form.fillFromDetail({{"houseId", 4}, {"rentFee", 1800}, {"layoutRooms", 3}, {"area", 88.5},
                         {"floor", 5}, {"totalFloor", 18}, {"contactPhone", 13800000001LL},
                         {"guarantyType", 1}, {"guarantyValue", "押一付一"}});
    // Numbers become their text: house 4 becomes "4", area 88.5 becomes "88.5", the eleven-digit
    // phone keeps all its digits, and deposit code 1 becomes "1".
    EXPECT_EQ(form.houseDic, (Dict{{"houseId", "4"}, {"houseDetail", ""}}));
    EXPECT_EQ(form.rentStr, "1800");
    EXPECT_EQ(form.roomStr, "3");
    EXPECT_EQ(form.areaStr, "88.5");
    EXPECT_EQ(form.numOfFloorStr, "5");
    EXPECT_EQ(form.totalOfFloorStr, "18");
    EXPECT_EQ(form.telStr, "13800000001");
    EXPECT_EQ(form.depositDic, (Dict{{"code", "1"}, {"value", "押一付一"}}));
}

// --- pages ----------------------------------------------------------------------------------------

Dict page(const char* index, const char* total, int rows, const char* code = "0") {
    // Builds a page reply with `rows` entries whose `rentInfoId` counts from "0". A null `index`
    // or `total` leaves that key out, and `code` defaults to the success code "0".
    Dict list = Dict::array();
    for (int i = 0; i < rows; ++i) {
        list.push_back({{"rentInfoId", std::to_string(i)}});
    }
    Dict reply{{"ResultCode", code}, {"objectArray", list}};
    if (index) {
        reply["pageIndex"] = index;
    }
    if (total) {
        reply["totalPage"] = total;
    }
    return reply;
}

TEST(PageNumberList, AsksForEachFurtherPageOnceAndNeverPastTheLast) {
    // "objectArray" is the key the rows are read from.
    PageNumberList pages("objectArray", PageNumberList::EmptyFirstPage::Replaces);
    // Before any first page there is nothing to continue from.
    EXPECT_EQ(pages.startLoadingMore(), std::nullopt) << "no rows yet";
    ASSERT_TRUE(pages.onFirstPage(page("1", "3", 2)));
    // Returns the next page number and marks that page as outstanding, so the next call returns
    // nothing.
    EXPECT_EQ(pages.startLoadingMore(), "2");
    EXPECT_EQ(pages.startLoadingMore(), std::nullopt) << "one is outstanding";
    // A failed second page (code "-1") stops further loading until a first page succeeds again.
    pages.onNextPage(page("2", "3", 0, "-1"));
    EXPECT_EQ(pages.startLoadingMore(), std::nullopt) << "a failed page asks for no other until a first page";
    ASSERT_TRUE(pages.onFirstPage(page("1", "3", 2)));
    EXPECT_EQ(pages.startLoadingMore(), "2");
    pages.onNextPage(page("2", "3", 2));
    EXPECT_EQ(pages.startLoadingMore(), "3");
    // A reply without page marks keeps those known: the next page is never the first again.
    pages.onNextPage(page(nullptr, nullptr, 1));
    EXPECT_EQ(pages.objectArray().size(), 5u);
    EXPECT_EQ(pages.pageIndex(), "2");
    EXPECT_EQ(pages.startLoadingMore(), "3");
    pages.onNextPage(page("3", "3", 1));
    // Page 3 of 3 is the last one, so nothing more is asked for.
    EXPECT_EQ(pages.startLoadingMore(), std::nullopt);
}

TEST(PageNumberList, AnEmptyFirstPageEmptiesTheListingButNotTheOwnList) {
    PageNumberList listing("objectArray", PageNumberList::EmptyFirstPage::Replaces);
    // `KeepsRows` differs only in what a successful but empty first page does.
    PageNumberList own("objectArray", PageNumberList::EmptyFirstPage::KeepsRows);
    for (PageNumberList* pages : {&listing, &own}) {
        ASSERT_TRUE(pages->onFirstPage(page("1", "1", 2)));
        // A refused first page (code "1") returns false and leaves the two rows as they were.
        EXPECT_FALSE(pages->onFirstPage(page("1", "1", 0, "1"))) << "a refused page changes nothing";
        EXPECT_EQ(pages->objectArray().size(), 2u);
        bool empty = false;
        // A successful first page with no rows returns true and reports emptiness through the
        // out-parameter in both modes.
        EXPECT_TRUE(pages->onFirstPage(page("1", "0", 0), &empty));
        EXPECT_TRUE(empty);
    }
    // `Replaces` cleared the listing's rows, while `KeepsRows` left the user's own list as it was.
    EXPECT_TRUE(listing.objectArray().empty());
    EXPECT_EQ(own.objectArray().size(), 2u);
}

// --- texts --------------------------------------------------------------------------------------

TEST(RentalTexts, FilterChoicesSendTheirKeys) {
    // Eight price choices. The first has an empty key, so "不限" is sent as an empty filter, and the
    // last key is "07".
    const auto& prices = RentalTexts::priceChoices();
    ASSERT_EQ(prices.size(), 8u);
    EXPECT_EQ(prices.front().key, "");
    EXPECT_EQ(prices.front().value, "不限");
    EXPECT_EQ(prices.back().key, "07");
    EXPECT_EQ(prices.back().value, "8000元以上");
    // Seven room choices: index 0 has an empty key, 1 to 5 use their index as the key, and 6 ("6")
    // stands for more than five. The listing test taps row 6 and expects hallType "6".
    const auto& rooms = RentalTexts::roomChoices();
    ASSERT_EQ(rooms.size(), 7u);
    EXPECT_EQ(rooms[0].key, "");
    EXPECT_EQ(rooms[5].key, "5");
    EXPECT_EQ(rooms[5].value, "五室");
    EXPECT_EQ(rooms[6].key, "6");
    EXPECT_EQ(rooms[6].value, "五室以上");
}

TEST(RentalTexts, StatusTextsAndLetTypes) {
    // Status codes 01 to 06 have texts, while "07" and a missing code both give an empty text.
    const std::pair<std::optional<std::string>, const char*> statuses[] = {
        {"01", "待审核"}, {"02", "撤回"}, {"03", "审核不通过"}, {"04", "审核通过"},
        {"05", "已撤销"}, {"06", "已成功办理"}, {"07", ""}, {std::nullopt, ""}};
    for (const auto& [code, text] : statuses) {
        EXPECT_EQ(RentalTexts::reviewStatusText(code), text) << code.value_or("<none>");
    }
    EXPECT_EQ(RentalTexts::letTypeText(std::string("01")), "整租");
    EXPECT_EQ(RentalTexts::letTypeText(std::string("02")), "合租");
    EXPECT_EQ(RentalTexts::letTypeText(std::string("03")), "");
    // An unset sex and "00" read the same.
    EXPECT_EQ(RentalTexts::sexText(std::string("00")), "不限");
    EXPECT_EQ(RentalTexts::sexText(std::nullopt), "不限");
    EXPECT_EQ(RentalTexts::sexText(std::string("02")), "女");
}

TEST(RentalTexts, WhatAnOwnerMayDoInEachStatus) {
    // Per case: whether the listing is the viewer's own, its status, whether editing is allowed,
    // the footer button's title, and the operate code that button sends.
    const struct {
        bool own;
        const char* status;
        bool edit;
        const char* foot;
        const char* code;
    } cases[] = {{true, "01", false, "撤回", "1005"}, {true, "02", true, "撤销", "1004"},
                 {true, "03", true, "撤销", "1004"},  {true, "04", false, "撤销", "1004"},
                 {true, "05", false, "", ""},         {false, "02", false, "", ""},
                 {false, "04", false, "", ""}};
    // Traced: an own pending listing (01) can only be withdrawn (1005). Own 02 and 03 can be
    // edited and revoked (1004). Own 04 can only be revoked. Own 05, and any listing that is not
    // the viewer's, allows nothing.
    for (const auto& c : cases) {
        const auto actions = RentalTexts::ownerActions(c.own, std::string(c.status));
        EXPECT_EQ(actions.edit, c.edit) << c.own << c.status;
        EXPECT_EQ(actions.footTitle, c.foot) << c.own << c.status;
        EXPECT_EQ(actions.operateCode, c.code) << c.own << c.status;
    }
}

}  // namespace
}  // namespace briarton::test
