// The widget-free parts of the property-service screens: the service configuration text read
// back, the yellow pages' page marks, the bill query's checks and texts, and the report and
// complaint list's paging between the store and the server.
#include <gtest/gtest.h>

#include "Communication/ModuleText.h"
#include "ViewController/Home/ServiceAppointment/MatterDetailViewController.h"
#include "ViewController/Home/ServiceAppointment/MatterListModel.h"
#include "ViewController/Service/ServiceConfigText.h"
#include "ViewController/Service/YellowPageList.h"
#include "ViewController/Tenement/Bill/BillQuery.h"

namespace briarton::test {
namespace {

// --- service configuration text ---------------------------------------------------------------

std::vector<std::string> titlesOf(const Dict& program) {
    std::vector<std::string> titles;
    for (const Dict& item : program.at("objectArray")) {
        titles.push_back(item.value("moduleTitle", "<none>"));
    }
    return titles;
}

// The values hold the characters the text format uses as separators ("/", "=", "#", ",", "|" in
// the cases below) plus percent signs, so this round trip passes only if ModuleText::write and
// parseServiceConfigText agree on how such values survive. Each program's "matchList" comes back
// under "objectArray", an empty matchList gives an empty objectArray, and a program without
// smallPicUrl still parses.
TEST(ServiceConfigText, ReadsBackWhatTheCacheWrites) {
    const Dict data{{"dataList",
                     {{{"programeName", "生活/服务"},
                       {"smallPicUrl", "http%3A%2F%2Fh%2Fa.png"},
                       {"matchList",
                        {{{"sortId", "1"}, {"moduleTitle", "家政=保洁"}, {"seqNo", 1}},
                         {{"sortId", "2"}, {"moduleTitle", "开锁#换锁"}, {"seqNo", 2}}}}},
                      {{"programeName", "B"}, {"matchList", Dict::array()}},
                      {{"programeName", "C"}, {"matchList", {{{"sortId", "3"}, {"moduleTitle", "快递,驿站"}}}}}}}};
    const Dict programs = parseServiceConfigText(ModuleText::write(data));
    ASSERT_EQ(programs.size(), 3u);
    EXPECT_EQ(programs[0]["programeName"], "生活/服务");
    EXPECT_EQ(programs[0]["smallPicUrl"], "http%3A%2F%2Fh%2Fa.png");
    EXPECT_EQ(titlesOf(programs[0]), (std::vector<std::string>{"家政=保洁", "开锁#换锁"}));
    EXPECT_EQ(programs[0]["objectArray"][1]["sortId"], "2");
    EXPECT_EQ(programs[1]["programeName"], "B");
    EXPECT_TRUE(programs[1]["objectArray"].empty());
    EXPECT_EQ(titlesOf(programs[2]), (std::vector<std::string>{"快递,驿站"}));
}

struct PropertyTextCase {
    const char* label;
    const char* text;
    std::vector<std::string> names;                // programeName of each program
    std::vector<std::vector<std::string>> titles;  // moduleTitle of each item of each program
};

class ServiceConfigTexts : public ::testing::TestWithParam<PropertyTextCase> {};

// c.titles is indexed by the position in c.names, so each case needs exactly one titles entry per
// program name.
TEST_P(ServiceConfigTexts, GiveTheirProgramsAndItems) {
    const PropertyTextCase& c = GetParam();
    const Dict programs = parseServiceConfigText(c.text);
    ASSERT_EQ(programs.size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
        EXPECT_EQ(programs[i].value("programeName", "<none>"), c.names[i]) << i;
        EXPECT_EQ(titlesOf(programs[i]), c.titles[i]) << i;
    }
}

// The cases show the layout: programs are split by ",", a program's fields by "/", its items by
// "#", an item's fields by "|", and each field is key=value. "moduleTitle=T1=x" yields "T1",
// because text after a second "=" is dropped. Empty pieces and pieces without "=" are skipped, and
// "" gives no programs. The last argument names each instance after its label, so labels must be
// unique and valid test names.
INSTANTIATE_TEST_SUITE_P(
    Texts, ServiceConfigTexts,
    ::testing::Values(
        PropertyTextCase{"Empty", "", {}, {}},
        PropertyTextCase{"ProgramWithoutPictureInTwoPieces",
                 "programeName=A/smallPicUrl=a.png/sortId=1|moduleTitle=T1|seqNo=1#sortId=2|moduleTitle=T2|seqNo=2,"
                 "programeName=B/sortId=3|moduleTitle=T3|seqNo=1",
                 {"A", "B"},
                 {{"T1", "T2"}, {"T3"}}},
        PropertyTextCase{"SecondEqualsCutsTheValue", "programeName=A/smallPicUrl=/moduleTitle=T1=x", {"A"}, {{"T1"}}},
        PropertyTextCase{"TrailingBarAndEmptyPieces", "programeName=A/smallPicUrl=/moduleTitle=T1||#|,", {"A"}, {{"T1"}}},
        PropertyTextCase{"PiecesWithoutEquals", "programeName=A/junk/moduleTitle=T1|seqNo", {"A"}, {{"T1"}}},
        PropertyTextCase{"OnlyAName", "programeName=A", {"A"}, {{}}}),
    [](const ::testing::TestParamInfo<PropertyTextCase>& info) { return std::string(info.param.label); });

// --- yellow pages -----------------------------------------------------------------------------

Dict propertyPage(const char* index, const char* total, std::initializer_list<const char*> ids, const char* code = "0") {
    // Builds a yellow-pages reply with the capitalised keys "ResultCode" and "ObjectArray". A null
    // index or total leaves that page mark out of the reply, and the default code "0" marks
    // success.
    Dict list = Dict::array();
    for (const char* id : ids) {
        list.push_back({{"yellowPageId", id}});
    }
    Dict reply{{"ResultCode", code}, {"ObjectArray", list}};
    if (index) {
        reply["pageIndex"] = index;
    }
    if (total) {
        reply["totalPage"] = total;
    }
    return reply;
}

std::vector<std::string> idsOf(const YellowPageList& list) {
    std::vector<std::string> ids;
    for (const Dict& business : list.objectArray()) {
        ids.push_back(business.value("yellowPageId", ""));
    }
    return ids;
}

// Trace: page 1 of 3 opens "2". While that load is outstanding, startLoadingMore gives nothing.
// Page 2 opens "3", and page 3 of 3 opens none. The four ids arrive in reply order.
TEST(YellowPages, PagesAreAppendedInOrderAndNothingIsAskedPastTheLast) {
    YellowPageList list;
    list.onListReply(propertyPage("1", "3", {"a", "b"}));
    ASSERT_EQ(list.startLoadingMore(), "2");
    EXPECT_EQ(list.startLoadingMore(), std::nullopt) << "one load at a time";
    list.onMoreReply(propertyPage("2", "3", {"c"}));
    ASSERT_EQ(list.startLoadingMore(), "3");
    list.onMoreReply(propertyPage("3", "3", {"d"}));
    EXPECT_EQ(list.startLoadingMore(), std::nullopt);
    EXPECT_EQ(idsOf(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A refresh asks for the first page again, and its reply replaces the rows.
    EXPECT_EQ(YellowPageList::refreshPage(), "1");
    // A first-page reply replaces the appended rows, so only a and b remain and the next page is
    // "2" again.
    list.onListReply(propertyPage("1", "3", {"a", "b"}));
    EXPECT_EQ(idsOf(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.startLoadingMore(), "2");
}

// An empty first page leaves nothing to extend. A failed next page without marks ends the load and
// closes paging. A later next-page reply that has rows but no marks still appends "b" and keeps
// pageIndex at "1". Only a new first page with rows opens page "2" again.
TEST(YellowPages, RepliesWithoutMarksOrRowsKeepWhatIsShown) {
    YellowPageList list;
    EXPECT_EQ(list.startLoadingMore(), std::nullopt) << "no rows yet";
    list.onListReply(propertyPage("1", "2", {}));
    EXPECT_TRUE(list.objectArray().empty());
    list.onListReply(propertyPage("1", "2", {"a"}));
    ASSERT_EQ(list.startLoadingMore(), "2");
    list.onMoreReply(propertyPage(nullptr, nullptr, {}, "-1"));
    EXPECT_FALSE(list.isLoadingHistory());
    EXPECT_EQ(list.startLoadingMore(), std::nullopt) << "a failed page asks for none until a first page";
    list.onMoreReply(propertyPage(nullptr, nullptr, {"b"}));
    EXPECT_EQ(list.pageIndex(), "1") << "no marks: the known ones stay";
    EXPECT_EQ(idsOf(list), (std::vector<std::string>{"a", "b"}));
    list.onListReply(propertyPage("1", "2", {"a"}));
    EXPECT_EQ(list.startLoadingMore(), "2") << "a first page opens the next again";
}

// A next page that failed or brought no rows leaves the next one unknown until a first page.
TEST(YellowPages, ANextPageThatBringsNothingAsksForNoOtherUntilAFirstPage) {
    // Both replies carry page marks 2 of 3, so what closes paging here is the failure code or the
    // empty rows, not the marks.
    const struct {
        const char* name;
        Dict reply;
    } cases[] = {
        {"failed", propertyPage("2", "3", {"b"}, "-1")},
        {"no rows", propertyPage("2", "3", {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a new list, so state from the previous case cannot open or close
        // paging.
        YellowPageList list;
        list.onListReply(propertyPage("1", "3", {"a"}));
        ASSERT_EQ(list.startLoadingMore(), "2");
        list.onMoreReply(c.reply);
        EXPECT_EQ(list.startLoadingMore(), std::nullopt);
        list.onListReply(propertyPage("1", "3", {"a"}));
        EXPECT_EQ(list.startLoadingMore(), "2");
    }
}

// --- bill query -------------------------------------------------------------------------------

struct PropertyCheckCase {
    const char* label;
    bool house;
    const char* month;
    const char* alert;  // nullptr: the query is sent
};

class BillChecks : public ::testing::TestWithParam<PropertyCheckCase> {};

// validate returns an alert text, or nothing when the query may be sent. The house is checked
// before the month, so "NothingChosen" gets the house alert and not the month alert.
TEST_P(BillChecks, StopAtTheFirstFailing) {
    const PropertyCheckCase& c = GetParam();
    // The month strings are ASCII, so Latin-1 is enough here. The alerts are Chinese and are read
    // as UTF-8 below.
    BillQuery query(QString::fromLatin1(c.month));
    if (c.house) {
        query.selectHouse({{"houseId", "H1"}, {"houseDetail", "1栋"}});
    }
    const auto alert = query.validate();
    if (c.alert) {
        EXPECT_EQ(alert, QString::fromUtf8(c.alert));
    } else {
        EXPECT_FALSE(alert);
        // A query that passes validation carries the id of the house given to selectHouse.
        EXPECT_EQ(query.houseId(), QStringLiteral("H1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, BillChecks,
                         ::testing::Values(PropertyCheckCase{"NothingChosen", false, "", "请选择房产"},
                                           PropertyCheckCase{"NoHouse", false, "2026-11", "请选择房产"},
                                           PropertyCheckCase{"NoMonth", true, "", "请选择月份"},
                                           PropertyCheckCase{"Both", true, "2026-11", nullptr}),
                         [](const ::testing::TestParamInfo<PropertyCheckCase>& info) { return std::string(info.param.label); });

// Trace: a failed house list leaves houseDic empty. The first good list picks its first house, H1.
// After H2 is selected, the same list arriving again keeps H2 instead of resetting to the first
// entry. This reply uses lowercase "objectArray", unlike the yellow pages.
TEST(BillQueryHouses, AnotherScreensHouseListNeverChangesTheChosenHouse) {
    BillQuery query(QStringLiteral("2026-11"));
    const Dict list{{"ResultCode", "0"},
                    {"objectArray", {{{"houseId", "H1"}, {"houseDetail", "1栋"}}, {{"houseId", "H2"}, {"houseDetail", "2栋"}}}}};
    query.onHouseList(Dict{{"ResultCode", "-1"}});
    EXPECT_FALSE(query.houseDic());
    query.onHouseList(list);
    EXPECT_EQ(query.houseId(), QStringLiteral("H1"));
    query.selectHouse(list["objectArray"][1]);
    query.onHouseList(list);
    EXPECT_EQ(query.houseId(), QStringLiteral("H2"));
}

// amountText is empty before any bill and appends "元" to the amount afterwards. paidText stays
// empty even though "byfy" is present, so it does not come from that key. Each item shows as text
// plus "  :" with value plus "元", and an item without a value gives "元" alone. onBill returns
// nothing on success and ResultDesc on failure, and a failed reply leaves the earlier bill in
// place.
TEST(BillQueryTexts, AmountsItemsAndAFailedReply) {
    BillQuery query(QStringLiteral("2026-11"));
    EXPECT_EQ(query.amountText("wyfy"), QString());
    EXPECT_EQ(query.onBill(Dict{{"ResultCode", "0"},
                                {"wyfy", "12.5"},
                                {"byfy", "100"},
                                {"objectArray", {{{"text", "物业费"}, {"value", "80"}}, {{"text", "水费"}}}}}),
              std::nullopt);
    EXPECT_EQ(query.amountText("wyfy"), QStringLiteral("12.5元"));
    EXPECT_EQ(query.paidText(), QString()) << "no amount paid in the reply";
    ASSERT_EQ(query.items().size(), 2u);
    EXPECT_EQ(query.items()[0], std::pair(QStringLiteral("物业费  :"), QStringLiteral("80元")));
    EXPECT_EQ(query.items()[1].second, QStringLiteral("元"));
    EXPECT_EQ(query.onBill(Dict{{"ResultCode", "1"}, {"ResultDesc", "没有这个房屋"}}), QStringLiteral("没有这个房屋"));
    EXPECT_EQ(query.amountText("wyfy"), QStringLiteral("12.5元")) << "the bill shown stays";
}

// --- photos of a detail -----------------------------------------------------------------------

TEST(MatterPhotos, AreReadAsDecodedPairs) {
    // Entries are split by ",". Each entry is "small=big" with both parts percent-decoded. An
    // entry without "=" has only a small photo, and an empty path gives no photos.
    EXPECT_TRUE(photosOfImageServerPath(QString()).empty());
    const auto photos = photosOfImageServerPath(QStringLiteral("http%3A%2F%2Fh%2Fs1.png=http%3A%2F%2Fh%2Fb1.png,s2"));
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0].small, QStringLiteral("http://h/s1.png"));
    EXPECT_EQ(photos[0].big, QStringLiteral("http://h/b1.png"));
    EXPECT_EQ(photos[1].small, QStringLiteral("s2"));
    EXPECT_EQ(photos[1].big, QString());
}

TEST(MatterPhotos, StandInOneRowOfThirds) {
    // Four photos on a width of 320 start at x = 10 and step by 96: 10, 106, 202, 298.
    EXPECT_EQ(photoColumns(4, 320), (std::vector<int>{10, 106, 202, 298}));
}

// --- report and complaint list ----------------------------------------------------------------

// A store of rows "r<n>" (newest first) paged by 20, and the requests made.
class FakeSource : public MatterSource {
public:
    // Row r0 is the newest, and ids count up towards older rows.
    explicit FakeSource(int stored) {
        for (int i = 0; i < stored; ++i) {
            rows.push_back(MatterRow{.id = QStringLiteral("r%1").arg(i)});
        }
    }
    std::vector<MatterRow> newestRows() const override { return propertyPage(0); }
    // Finds the given row by id and returns up to 20 rows after it. An unknown id gives an empty
    // page, the same as reaching the end.
    std::vector<MatterRow> rowsAfter(const MatterRow& last) const override {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].id == last.id) {
                return propertyPage(i + 1);
            }
        }
        return {};
    }
    // Requests are only recorded, never answered. A test changes rows and then delivers the reply,
    // which is how a reply's rows reach the model through the store.
    void requestFirstPage() override { requests.push_back("first"); }
    void requestRefresh() override { requests.push_back("refresh"); }
    void requestNextPage() override { requests.push_back("more"); }

    // Returns up to 20 rows starting at index from. A from at or past the end gives an empty page.
    std::vector<MatterRow> propertyPage(std::size_t from) const {
        std::vector<MatterRow> result;
        for (std::size_t i = from; i < rows.size() && result.size() < 20; ++i) {
            result.push_back(rows[i]);
        }
        return result;
    }

    std::vector<MatterRow> rows;
    std::vector<std::string> requests;
};

// The replies carry only a result code, because the model reads its rows from the store and not
// from the reply.
const Dict kSuccess{{"ResultCode", "0"}};
const Dict kFailure{{"ResultCode", "-1"}};

// Trace: loading an empty store returns true, so the guide shows. The first willAppear asks for
// the first page. The good reply shows the 3 rows now in the store, and a second willAppear asks
// for a refresh instead.
TEST(MatterList, AnEmptyStoreAsksForTheFirstPageAndShowsItsRows) {
    FakeSource source(0);
    MatterListModel list(source);
    EXPECT_TRUE(list.load()) << "the guide shows";
    list.willAppear();
    source.rows = FakeSource(3).rows;
    list.onListReply(kSuccess);
    EXPECT_EQ(list.rows().size(), 3u);
    list.willAppear();
    EXPECT_EQ(source.requests, (std::vector<std::string>{"first", "refresh"}));
}

// Trace with 45 stored: load shows 20. The first reachEnd reads 20 more from the store (40 rows,
// firstAppended 20, the index of the first new row), and the second reads the last 5. Only then
// does reachEnd ask the server, once, until its reply arrives. The good reply reads r45 from the
// store.
TEST(MatterList, OlderRowsComeFromTheStoreBeforeTheServer) {
    FakeSource source(45);
    MatterListModel list(source);
    list.load();
    list.reachEnd();
    EXPECT_EQ(list.rows().size(), 40u);
    EXPECT_EQ(list.firstAppended(), 20u);
    list.reachEnd();
    EXPECT_EQ(list.rows().size(), 45u);
    EXPECT_TRUE(source.requests.empty());

    list.reachEnd();
    list.reachEnd();
    EXPECT_EQ(source.requests, (std::vector<std::string>{"more"})) << "one page asked for until its reply";
    EXPECT_TRUE(list.isLoadingHistory());
    source.rows.push_back(MatterRow{.id = QStringLiteral("r45")});
    list.onMoreReply(kSuccess);
    EXPECT_FALSE(list.isLoadingHistory());
    EXPECT_EQ(list.rows().back().id, QStringLiteral("r45"));

    // A refresh shows the newest 20 again.
    list.pullToRefresh();
    // onListReply returns true when it ends a pull, and the refresh cuts the rows back to the
    // newest 20.
    EXPECT_TRUE(list.onListReply(kSuccess)) << "the pull ends";
    EXPECT_EQ(list.rows().size(), 20u);
}

TEST(MatterList, AfterANextPageThatBroughtNothingTheEndAsksAgainOnlyAfterARefresh) {
    // With 20 stored and nothing added, a good next-page reply brings no rows, so it behaves like
    // a failed one. From then on, reachEnd asks for nothing until a successful refresh. A refresh
    // from willAppear that fails does not reopen paging.
    for (const Dict& next : {kSuccess, kFailure}) {
        SCOPED_TRACE(next.dump());
        FakeSource source(20);
        MatterListModel list(source);
        list.load();
        list.reachEnd();
        list.onMoreReply(next);
        list.reachEnd();
        list.reachEnd();
        EXPECT_EQ(source.requests, (std::vector<std::string>{"more"}));
        EXPECT_FALSE(list.isLoadingHistory()) << "the end waits for nothing";
        list.willAppear();
        list.onListReply(kFailure);
        list.reachEnd();
        EXPECT_EQ(source.requests.back(), "refresh") << "a failed refresh opens nothing";
        list.pullToRefresh();
        list.onListReply(kSuccess);
        list.reachEnd();
        EXPECT_EQ(source.requests, (std::vector<std::string>{"more", "refresh", "refresh", "more"}));
    }
}

// Clearing the store before the failed reply shows that a failure does not re-read the store, so
// the 20 rows stay. The second onListReply returns false because the pull already ended. A failed
// next-page reply also ends the wait and keeps the rows.
TEST(MatterList, FailedRepliesKeepTheRowsAndEndTheWaiting) {
    FakeSource source(20);
    MatterListModel list(source);
    list.load();
    list.pullToRefresh();
    source.rows.clear();
    EXPECT_TRUE(list.onListReply(kFailure));
    EXPECT_EQ(list.rows().size(), 20u);
    EXPECT_FALSE(list.onListReply(kFailure)) << "no pull outstanding any more";
    list.reachEnd();
    list.onMoreReply(kFailure);
    EXPECT_FALSE(list.isLoadingHistory());
    EXPECT_EQ(list.rows().size(), 20u);
}

}  // namespace
}  // namespace briarton::test
