// The widget-free parts of the repair-report and complaint forms: the order and texts of their
// checks, the visit window, the house kept against other screens' lists, what each submission
// sends, and what its reply does.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "Business/Image/Picture.h"
#include "ViewController/Home/ServiceAppointment/NewComplainForm.h"
#include "ViewController/Home/ServiceAppointment/NewReportForm.h"
#include "ViewController/Home/ServiceAppointment/PublicAddressTree.h"
#include "ViewController/Home/ServiceAppointment/SelecteEmployeeViewController.h"

namespace briarton::test {
namespace {

const std::optional<std::string> kUser = "13800000001";

QImage photo(int width, int height, QColor color = Qt::red) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// --- repair report ----------------------------------------------------------------------------

TEST(NewReportForm, TheVisitWindowIsHalfAnHourAcrossDaysMonthsAndYears) {
    // Each start is paired with the end expected exactly thirty minutes later, with the seconds
    // kept. For example, 2027-02-28 23:45:00 becomes 2027-03-01 00:15:00 in a non-leap year but
    // 2028-02-29 00:15:00 in a leap year. An empty or unparsable start gives an empty end rather
    // than a guess.
    const struct {
        const char* start;
        const char* end;
    } cases[] = {
        {"2026-05-04 10:30:00", "2026-05-04 11:00:00"},
        {"2026-05-04 23:30:00", "2026-05-05 00:00:00"},
        {"2027-02-28 23:45:00", "2027-03-01 00:15:00"},
        {"2028-02-28 23:45:00", "2028-02-29 00:15:00"},
        {"2015-12-31 23:45:00", "2016-01-01 00:15:00"},
        {"2026-05-04 10:30:17", "2026-05-04 11:00:17"},
        {"", ""},
        {"明天上午", ""},
    };
    for (const auto& c : cases) {
        // The start is streamed so that a failure names the row it came from.
        EXPECT_EQ(NewReportForm::endTimeOf(QString::fromUtf8(c.start)), QString::fromUtf8(c.end)) << c.start;
    }
}

// The order of checks is fixed: a missing time is reported even when a description is present.
// Blanks count as a description, since the "blanks" row is expected to pass, so the text is not
// trimmed before the check.
TEST(NewReportForm, ChecksTheVisitTimeFirstThenTheDescription) {
    const struct {
        const char* name;
        const char* startTime;
        // The untouched placeholder is expected to fail exactly as an empty text does.
        const char* description;  // nullptr: never edited, the placeholder stays
        const char* alert;        // nullptr: sent
    } cases[] = {
        {"nothing chosen", "", nullptr, "请选择上门起始时间"},
        {"no time, a description", "", "水管漏水", "请选择上门起始时间"},
        {"a time, the placeholder", "2026-05-04 10:30:00", nullptr, "请描述下吧"},
        {"a time, an empty text", "2026-05-04 10:30:00", "", "请描述下吧"},
        {"a time, blanks", "2026-05-04 10:30:00", "   ", nullptr},
        {"a time and a description", "2026-05-04 10:30:00", "水管漏水", nullptr},
    };
    for (const auto& c : cases) {
        NewReportForm form;
        form.setStartTime(QString::fromUtf8(c.startTime));
        if (c.description) {
            form.setDescription(QString::fromUtf8(c.description));
        }
        // An empty optional means the form may be sent; otherwise it holds the alert text to show.
        const auto alert = form.validate();
        if (c.alert) {
            EXPECT_EQ(alert, QString::fromUtf8(c.alert)) << c.name;
        } else {
            // GoogleTest builds the streamed message only when the expectation fails, so `alert`
            // is dereferenced only when it holds a value.
            EXPECT_FALSE(alert) << c.name << ": " << alert->toStdString();
        }
    }
}

// The form keeps the user's house across repeated house lists that other screens may also request.
TEST(NewReportForm, AHouseChosenStaysWhenAnotherScreensListArrives) {
    const Dict houses = {{"ResultCode", "0"},
                         {"objectArray", {{{"houseId", "H1"}, {"houseDetail", "1栋101"}},
                                          {{"houseId", "H2"}, {"houseDetail", "2栋201"}}}}};
    NewReportForm form;
    // A reply whose ResultCode is not "0" leaves the house unset rather than clearing or replacing
    // anything.
    form.onHouseList(Dict{{"ResultCode", "1"}, {"ResultDesc", "x"}});
    EXPECT_FALSE(form.houseDic()) << "a failed list changes nothing";
    form.onHouseList(houses);
    // With no prior choice, the first house of a good list is adopted.
    EXPECT_EQ(form.houseDic()->at("houseId"), "H1") << "the first house until the user picks one";
    form.selectHouse(houses["objectArray"][1]);
    // The same list arriving again after the pick must not reset the choice to the first house.
    // The list itself is still refreshed, which is why `houseArray` holds two entries.
    form.onHouseList(houses);
    EXPECT_EQ(form.houseDic()->at("houseId"), "H2");
    EXPECT_EQ(form.houseArray().size(), 2u);
}

TEST(NewReportForm, SendsWhatTheFormHasAndLeavesOutTheTypeAndHouseItLacks) {
    NewReportForm form;
    form.setStartTime(QStringLiteral("2026-05-04 23:45:00"));
    form.setDescription(QStringLiteral("厨房水管漏水"));
    // The request is built from the form's current state each time it is called, so the second
    // call below sees the later choices.
    NewReportForm::Request request = form.request(kUser);
    EXPECT_EQ(request.expireSolveStart, "2026-05-04 23:45:00");
    // This end is derived through `endTimeOf`: 23:45 plus thirty minutes crosses midnight to 00:15
    // on the next day.
    EXPECT_EQ(request.expireSolveEnd, "2026-05-05 00:15:00");
    EXPECT_EQ(request.eventDetail, "厨房水管漏水");
    EXPECT_EQ(request.contactPhone, kUser);
    // An unchosen type or house and an empty photo list stay absent optionals, not empty strings
    // or lists, so they are left out of the request.
    EXPECT_FALSE(request.matterType);
    EXPECT_FALSE(request.houseId);
    EXPECT_FALSE(request.fileIds) << "no photo, no list";

    // The type's "code" becomes `matterType`; its "value" and "type" are not sent.
    form.selectType(Dict{{"code", "0201"}, {"value", "水电"}, {"type", "10012"}});
    form.selectHouse(Dict{{"houseId", "H4"}, {"houseDetail", "2栋201"}});
    // These are asserts because the indexing below needs both photos to be present.
    ASSERT_TRUE(form.addPhoto(photo(4, 2, Qt::red)));
    ASSERT_TRUE(form.addPhoto(photo(3, 3, Qt::blue)));
    request = form.request(kUser);
    EXPECT_EQ(request.matterType, "0201");
    EXPECT_EQ(request.houseId, "H4");
    ASSERT_TRUE(request.fileIds);
    ASSERT_EQ(request.fileIds->size(), 2u);
    // Each `fileIds` entry is expected to decode back into a `Picture`; `fromDict` gives an empty
    // result for anything it cannot read.
    const auto first = Picture::fromDict((*request.fileIds)[0]);
    const auto second = Picture::fromDict((*request.fileIds)[1]);
    ASSERT_TRUE(first && second) << "each photo travels as a picture";
    EXPECT_EQ(first->width, 4) << "in the order picked";
    // The first three `rgb` components are compared, so a red fill must arrive as 255, 0, 0 and a
    // blue one as 0, 0, 255.
    EXPECT_EQ((std::vector<int>{first->rgb[0], first->rgb[1], first->rgb[2]}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{second->rgb[0], second->rgb[1], second->rgb[2]}), (std::vector<int>{0, 0, 255}));
}

// The photo limit and the encoding live in `MatterForm`, the base that both forms share.
TEST(MatterForm, HoldsThreePhotosAndFlattensTransparencyOnWhite) {
    MatterForm form;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(form.addPhoto(photo(2, 2)));
    }
    EXPECT_FALSE(form.canAddPhoto());
    EXPECT_FALSE(form.addPhoto(photo(2, 2))) << "a fourth photo is refused";
    // Removing index 0 frees a slot, while an out-of-range index such as 7 is ignored and the
    // count stays at two.
    form.removePhoto(0);
    EXPECT_TRUE(form.canAddPhoto());
    form.removePhoto(7);
    EXPECT_EQ(form.photos().size(), 2u);

    // A fully transparent pixel must come out white (255, 255, 255), which shows that alpha is
    // composited over white rather than dropped to black.
    const auto picture = Picture::fromDict(MatterForm::pictureOf(photo(1, 1, Qt::transparent)));
    ASSERT_TRUE(picture);
    EXPECT_EQ((std::vector<int>{picture->rgb[0], picture->rgb[1], picture->rgb[2]}), (std::vector<int>{255, 255, 255}));
}

// `onSubmitReply` is static and depends only on the reply. Only ResultCode "0" together with
// createResult "0" counts as created. ResultDesc is shown when present; otherwise a fixed text is
// chosen per case: success, the expired-login code "10004", or a generic failure for an empty
// object.
TEST(MatterForm, OnlyAFiledMatterLeavesTheFormAndEveryReplyShowsItsText) {
    const struct {
        const char* name;
        Dict reply;
        bool created;
        const char* alert;
    } cases[] = {
        {"filed", {{"ResultCode", "0"}, {"createResult", "0"}, {"ResultDesc", "提交成功"}}, true, "提交成功"},
        {"refused", {{"ResultCode", "0"}, {"createResult", "1"}, {"ResultDesc", "请选择报修房屋"}}, false, "请选择报修房屋"},
        {"photos", {{"ResultCode", "-1"}, {"ResultDesc", "上传照片失败,请重新提交"}}, false, "上传照片失败,请重新提交"},
        {"filed without a text", {{"ResultCode", "0"}, {"createResult", "0"}}, true, "提交成功"},
        {"expired", {{"ResultCode", "10004"}}, false, "登录已失效，请重新提交"},
        {"no reply", Dict::object(), false, "提交失败，请重试"},
    };
    for (const auto& c : cases) {
        // `created` decides whether the form is left, and `alert` is shown in every case.
        const auto outcome = MatterForm::onSubmitReply(c.reply);
        EXPECT_EQ(outcome.created, c.created) << c.name;
        EXPECT_EQ(outcome.alert, QString::fromUtf8(c.alert)) << c.name;
    }
}

// --- complaint --------------------------------------------------------------------------------

const Dict kStaffType{{"code", "100000"}, {"value", "员工投诉"}, {"type", "10001"}};
// These two place types share "type" 10001 and differ only in code, so switching between them
// counts as staying within the same kind. `kStaffType` above is the one that `isComplainWorker`
// reports as a staff complaint.
const Dict kPlaceType{{"code", "01"}, {"value", "环境卫生"}, {"type", "10001"}};
const Dict kOtherPlaceType{{"code", "02"}, {"value", "服务态度"}, {"type", "10001"}};
// The `employeeId` is what is sent as `complianEmployId`, and the name is what `workerText` shows.
const Dict kEmployee{{"employeeId", "E01"}, {"name", "王芳"}, {"serialNo", "001"}};

// A type with no "code", or an empty one, counts as no type. A missing staff member or place does
// not block validation.
TEST(NewComplainForm, ChecksTheTypeFirstThenTheDescription) {
    const struct {
        const char* name;
        std::optional<Dict> type;
        const char* description;
        const char* alert;
    } cases[] = {
        {"nothing chosen", std::nullopt, nullptr, "请选择类型"},
        {"no type, a description", std::nullopt, "楼道很脏", "请选择类型"},
        {"a type without a code", Dict{{"value", "无代码"}}, "楼道很脏", "请选择类型"},
        {"a type with an empty code", Dict{{"code", ""}, {"value", "空"}}, "楼道很脏", "请选择类型"},
        {"a type, the placeholder", kPlaceType, nullptr, "请描述下吧"},
        {"a type, an empty text", kPlaceType, "", "请描述下吧"},
        {"a staff type, no staff member", kStaffType, "态度差", nullptr},
        {"a place type, no place", kPlaceType, "楼道很脏", nullptr},
    };
    for (const auto& c : cases) {
        NewComplainForm form;
        if (c.type) {
            form.selectType(*c.type);
        }
        if (c.description) {
            form.setDescription(QString::fromUtf8(c.description));
        }
        const auto alert = form.validate();
        if (c.alert) {
            EXPECT_EQ(alert, QString::fromUtf8(c.alert)) << c.name;
        } else {
            EXPECT_FALSE(alert) << c.name;
        }
    }
}

// Whatever node the cascade returns, exactly one of the area, building and unit keys is sent,
// copied from the node. A building carrying its `unitList` still sends only `buildingId`. The
// label is the node's name, or the placeholder when the node has none.
TEST(NewComplainForm, ThePlaceKeyIsTheFirstTheNodeHas) {
    const struct {
        const char* name;
        std::optional<Dict> node;
        const char* key;  // nullptr: no place key
        const char* label;
    } cases[] = {
        {"area", Dict{{"areaId", "AR1"}, {"areaName", "中心花园"}}, "areaId", "中心花园"},
        {"building", Dict{{"buildingId", "B001"}, {"buildingName", "1栋"}, {"unitList", Dict::array()}}, "buildingId", "1栋"},
        {"unit", Dict{{"unitId", "U1"}, {"unitName", "1单元"}}, "unitId", "1单元"},
        {"nameless", Dict{{"unitId", "U9"}}, "unitId", "请选择地址"},
        {"none", std::nullopt, nullptr, "请选择地址"},
    };
    for (const auto& c : cases) {
        NewComplainForm form;
        form.selectType(kPlaceType);
        form.setDescription(QStringLiteral("路灯坏了"));
        if (c.node) {
            form.selectAddress(*c.node);
        }
        EXPECT_EQ(form.workerText(), QString::fromUtf8(c.label)) << c.name;
        const Dict sent = form.publicRequest(kUser);
        // Counting all three keys catches a request that sends more than one place key as well as
        // one that sends none.
        int placeKeys = 0;
        for (const char* key : {"areaId", "buildingId", "unitId"}) {
            placeKeys += sent.contains(key) ? 1 : 0;
        }
        EXPECT_EQ(placeKeys, c.key ? 1 : 0) << c.name;
        if (c.key) {
            EXPECT_EQ(sent.at(c.key), c.node->at(c.key)) << c.name;
        }
        EXPECT_EQ(sent.at("matterType"), "01");
        EXPECT_EQ(sent.at("eventDetail"), "路灯坏了");
        EXPECT_EQ(sent.at("contactPhone"), *kUser);
        // No photo was added, so the `fileIds` key is expected to be absent rather than empty.
        EXPECT_FALSE(sent.contains("fileIds"));
    }
}

// For a staff complaint, `complainDepartId` carries the type's code, 100000.
TEST(NewComplainForm, AStaffComplaintNamesTheEmployeeAndCarriesThePhotos) {
    NewComplainForm form;
    form.selectType(kStaffType);
    EXPECT_TRUE(form.isComplainWorker());
    EXPECT_EQ(form.workerText(), QStringLiteral("请选择人"));
    form.setDescription(QStringLiteral("态度差"));
    NewComplainForm::WorkerRequest request = form.workerRequest(kUser);
    EXPECT_EQ(request.complainDepartId, "100000");
    // Before an employee is chosen, the request is still built, with the id left out.
    EXPECT_FALSE(request.complianEmployId) << "no staff member chosen, no id";

    form.selectEmployee(kEmployee);
    EXPECT_EQ(form.workerText(), QStringLiteral("王芳"));
    ASSERT_TRUE(form.addPhoto(photo(2, 2)));
    request = form.workerRequest(kUser);
    EXPECT_EQ(request.complianEmployId, "E01");
    EXPECT_EQ(request.complainDetail, "态度差");
    EXPECT_EQ(request.contactPhone, kUser);
    ASSERT_TRUE(request.fileIds);
    EXPECT_EQ(request.fileIds->size(), 1u);
}

// A new type of the same kind keeps the place, because it still fits. A type of the other kind
// drops the current choice and shows that kind's own placeholder.
TEST(NewComplainForm, ATypeOfTheOtherKindForgetsTheChoiceAndOneOfTheSameKindKeepsIt) {
    NewComplainForm form;
    form.selectType(kPlaceType);
    form.selectAddress(Dict{{"areaId", "AR1"}, {"areaName", "中心花园"}});
    form.selectType(kOtherPlaceType);
    EXPECT_EQ(form.workerText(), QStringLiteral("中心花园")) << "another place type: the place still fits";
    EXPECT_EQ(form.publicRequest(kUser).at("areaId"), "AR1");

    form.selectType(kStaffType);
    EXPECT_FALSE(form.workerDic()) << "a place is no staff member";
    EXPECT_EQ(form.workerText(), QStringLiteral("请选择人"));
    // An employee chosen here must also be forgotten when the type returns to a place type.
    form.selectEmployee(kEmployee);
    form.selectType(kPlaceType);
    EXPECT_FALSE(form.workerDic());
    EXPECT_EQ(form.workerText(), QStringLiteral("请选择地址"));
    EXPECT_FALSE(form.isComplainWorker());
}

}  // namespace
}  // namespace briarton::test

namespace briarton::test {
namespace {

// --- pickers ----------------------------------------------------------------------------------

Dict addressReply(const Dict& dataList) {
    // The address reply carries its payload as JSON text under "values", so `onReply` has to parse
    // a string inside the reply.
    return Dict{{"ResultCode", "0"}, {"values", Dict{{"error", "0"}, {"data", {{"dataList", dataList}}}}.dump()}};
}

// Collects the row texts of one level so that whole columns can be compared.
std::vector<std::string> texts(const PublicAddressTree& tree, int level) {
    std::vector<std::string> shown;
    for (int row = 0; row < tree.count(level); ++row) {
        shown.push_back(tree.textAt(level, row).toStdString());
    }
    return shown;
}

// Building B1 has two units and B2 has none, which exercises both outcomes of selecting a
// building.
const Dict kBuildings = Dict::array({{{"buildingId", "B1"}, {"buildingName", "1栋"},
                                      {"unitList", {{{"unitId", "U1"}, {"unitName", "1单元"}}, {{"unitId", "U2"}, {"unitName", "2单元"}}}}},
                                     {{"buildingId", "B2"}, {"buildingName", "2栋"}}});

// With areas present, level 0 starts with a leading buildings entry followed by the area names.
// `select` returns the chosen node, or nothing when the tap only opens the next level.
TEST(PublicAddressTree, WithAreasTheFirstRowLeadsToTheBuildingsAndAnAreaIsChosenAtOnce) {
    PublicAddressTree tree;
    tree.onReply(addressReply(Dict::array({{{"areaList", {{{"areaId", "AR1"}, {"areaName", "中心花园"}}}},
                                            {"buildingList", kBuildings}}})));
    EXPECT_TRUE(tree.isHaveErea());
    EXPECT_EQ(texts(tree, 0), (std::vector<std::string>{"楼栋", "中心花园"}));
    EXPECT_EQ(texts(tree, 1), (std::vector<std::string>{"1栋", "2栋"}));
    EXPECT_FALSE(tree.select(0, 0)) << "楼栋 returns nothing";
    EXPECT_EQ(tree.select(0, 1)->at("areaId"), "AR1");
    // Tapping a building that has units fills level 2 with those units instead of choosing the
    // building.
    EXPECT_FALSE(tree.select(1, 0)) << "a building with units opens them";
    EXPECT_EQ(texts(tree, 2), (std::vector<std::string>{"1单元", "2单元"}));
    EXPECT_EQ(tree.select(2, 1)->at("unitId"), "U2");
    EXPECT_EQ(tree.select(1, 1)->at("buildingId"), "B2") << "a building without units is chosen itself";
}

TEST(PublicAddressTree, WithoutAreasBuildingsComeFirstAndUnitsNext) {
    PublicAddressTree tree;
    // The second entry, with an empty `buildingList`, adds no rows, so level 0 still holds only
    // the two buildings of the first entry.
    tree.onReply(addressReply(Dict::array({{{"buildingList", kBuildings}}, {{"buildingList", Dict::array()}}})));
    EXPECT_FALSE(tree.isHaveErea());
    EXPECT_EQ(texts(tree, 0), (std::vector<std::string>{"1栋", "2栋"}));
    // Without areas, the buildings sit at level 0 and a building with units opens them at level 1.
    EXPECT_FALSE(tree.select(0, 0));
    EXPECT_EQ(texts(tree, 1), (std::vector<std::string>{"1单元", "2单元"}));
    EXPECT_EQ(tree.select(1, 0)->at("unitId"), "U1");
    EXPECT_EQ(tree.select(0, 1)->at("buildingId"), "B2");
    // A level past the last one, or a row past a level's count, returns nothing instead of
    // failing.
    EXPECT_FALSE(tree.select(3, 0)) << "the last level does nothing";
    EXPECT_FALSE(tree.select(0, 9));
}

TEST(PublicAddressTree, AReplyThatCannotBeReadLeavesTheListsEmpty) {
    // Each of these replies must leave every level empty: a failed code, no "values", "values"
    // that is not JSON, a `dataList` that is an object, an empty array, and an array holding a
    // non-object.
    const Dict cases[] = {
        Dict{{"ResultCode", "1"}, {"ResultDesc", "x"}},
        Dict{{"ResultCode", "0"}},
        Dict{{"ResultCode", "0"}, {"values", "<html>"}},
        Dict{{"ResultCode", "0"}, {"values", R"({"data":{"dataList":{}}})"}},
        addressReply(Dict::array()),
        addressReply(Dict::array({"not a place"})),
    };
    for (const Dict& reply : cases) {
        PublicAddressTree tree;
        tree.onReply(reply);
        // `kLevels` bounds the check, so every level the tree offers is covered.
        for (int level = 0; level < PublicAddressTree::kLevels; ++level) {
            EXPECT_EQ(tree.count(level), 0) << reply.dump();
        }
    }
}

// At width 320 the photo side is 67.5, and the line height is 1.34 × 67.5 + 59 = 149.45, cut to
// 149. Row height is whole lines of four: 5 members need two lines (298), 9 need three (447), and
// 0 members need no height at all.
TEST(StaffGrid, FourMembersToALineAndNoneTakesNoHeight) {
    const StaffGrid grid = StaffGrid::forWidth(320);
    EXPECT_FLOAT_EQ(grid.side, 67.5f);
    EXPECT_EQ(grid.lineHeight, 149) << "1.34 × 67.5 + 59, cut";
    const struct {
        int members;
        int height;
    } cases[] = {{0, 0}, {1, 149}, {4, 149}, {5, 298}, {8, 298}, {9, 447}};
    for (const auto& c : cases) {
        EXPECT_EQ(grid.rowHeight(c.members), c.height) << c.members;
    }
}

}  // namespace
}  // namespace briarton::test
