/*
 * Tests the store's record accessors on the fixture's database file. It covers how reports and
 * complaints page newest first and that paged fetches use an index. It checks that records are
 * seen only under their account and community, and how configuration rows, accounts, door lists,
 * door openings and notices are found. Every accessor is built on the fixture's scope and goes by
 * the account and community it holds at each call, which the tests change between calls. Rows
 * reach the file with save, and several tests reopen the store before reading again.
 */
#include <set>

#include <sqlite3.h>

#include "DataAccess/Accessor/ComplainEntityAccessor.h"
#include "DataAccess/Accessor/NewsEntityAccessor.h"
#include "DataAccess/Accessor/OpenDoorEntityAccessor.h"
#include "DataAccess/Accessor/OpenDoorHistoryEntityAccessor.h"
#include "DataAccess/Accessor/ReportEntityAccessor.h"
#include "DataAccess/Accessor/SystemAccountAccessor.h"
#include "DataAccess/Accessor/SystemConfigAccessor.h"
#include "StoreFixture.h"

namespace briarton::test {
namespace {

// Adds a report accessor bound to the scope, with helpers for filling it and reading it back.
class AccessorTest : public StoreFixture {
protected:
    ReportEntityAccessor reports{scope};

    // Stores a report under the scope's current account and community; a missing creation time
    // makes it undated.
    void addReport(const std::string& id, std::optional<Date> created) {
        auto report = reports.newReportEntity();
        report->setSystemAccountID(scope.account);
        report->setCommunityID(scope.community);
        report->setReportID(id);
        report->setCreateDatatime(created);
        ASSERT_TRUE(reports.insertReportEntity(report));
    }

    // Report ids in page order; ? stands for a record without one, so it still shows in the
    // comparison.
    static std::vector<std::string> ids(const ReportEntityAccessor::Records& records) {
        std::vector<std::string> result;
        for (const auto& record : records) {
            result.push_back(record->reportID().value_or("?"));
        }
        return result;
    }
};

struct PagingCase {
    const char* name;
    int dated;       // reports with distinct times, r0 oldest
    int sameSecond;  // then this many more, all created in one second
    int undated;     // and this many without a creation time
};

// Lets gtest print the case's name when a check fails.
void PrintTo(const PagingCase& c, std::ostream* out) { *out << c.name; }

class PagingTest : public AccessorTest, public ::testing::WithParamInterface<PagingCase> {};

// Paging from the last report shown walks every report once, newest first, those without a date
// last, however many share a creation time at a page boundary.
TEST_P(PagingTest, PagesFromTheLastReportShownNeitherSkipNorRepeat) {
    const PagingCase& c = GetParam();
    std::vector<std::string> expected;
    for (int i = 0; i < c.dated; ++i) {
        addReport("d" + std::to_string(i), at(1000 + i));
    }
    for (int i = 0; i < c.sameSecond; ++i) {
        addReport("s" + std::to_string(i), at(5000));
    }
    for (int i = 0; i < c.undated; ++i) {
        addReport("u" + std::to_string(i), std::nullopt);
    }
    ASSERT_TRUE(reports.save());
    // Expected order: the same-second group at 5000 comes first, since the dated reports run only
    // from 1000 to 1024, and within it the reports appear in reverse order of insertion. The dated
    // reports follow newest first, then the undated ones, also last row first.
    for (int i = c.sameSecond - 1; i >= 0; --i) {
        expected.push_back("s" + std::to_string(i));  // equal times: the later row first
    }
    for (int i = c.dated - 1; i >= 0; --i) {
        expected.push_back("d" + std::to_string(i));
    }
    for (int i = c.undated - 1; i >= 0; --i) {
        expected.push_back("u" + std::to_string(i));
    }

    std::vector<std::string> seen;
    auto page = reports.reportEntitys();
    // At most 10 pages, so paging that never runs out still ends. Each next page is asked for from
    // the last record shown, which can break ties that a date alone cannot.
    for (int pages = 0; !page.empty() && pages < 10; ++pages) {
        EXPECT_LE(page.size(), 20u);
        for (const auto& id : ids(page)) {
            seen.push_back(id);
        }
        page = reports.moreReportEntitysWithUpdateTime(*page.back());
    }
    EXPECT_EQ(seen, expected);
}

// With 20 reports a page, 30 in one second spread a tie across a page boundary, and 45 fill three
// pages with one time. 18 dated plus 7 undated put 2 undated reports on the first page.
INSTANTIATE_TEST_SUITE_P(Reports, PagingTest,
                         ::testing::Values(PagingCase{"distinct", 25, 0, 0}, PagingCase{"tiesAcrossTheCut", 5, 30, 0},
                                           PagingCase{"allInOneSecond", 0, 45, 0},
                                           PagingCase{"undatedAtTheEnd", 18, 0, 7},
                                           PagingCase{"undatedOnly", 0, 0, 23}),
                         [](const auto& info) { return std::string(info.param.name); });

// 25 reports at 1000 to 1024: the first page holds r24 down to r5. Asking by r5's date returns
// only the strictly older r4 to r0, and asking with no date returns nothing.
TEST_F(AccessorTest, DatePagingReturnsTheReportsStrictlyOlder) {
    for (int i = 0; i < 25; ++i) {
        addReport("r" + std::to_string(i), at(1000 + i));
    }
    ASSERT_TRUE(reports.save());
    auto first = reports.reportEntitys();
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front()->reportID(), "r24");
    auto more = reports.moreReportEntitysWithUpdateTime(first.back()->createDatatime());
    EXPECT_EQ(ids(more), (std::vector<std::string>{"r4", "r3", "r2", "r1", "r0"}));
    EXPECT_TRUE(reports.moreReportEntitysWithUpdateTime(std::optional<Date>()).empty());
}

// The plan SQLite picks for a fetch: one line per step.
std::vector<std::string> queryPlan(const std::filesystem::path& file, const FetchRequest& fetch) {
    // Opens the store's file on a connection of its own. If the statement cannot be prepared, the
    // error is kept as a step, so the checks that need a SEARCH fail.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    std::vector<std::string> steps;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + fetch.selectSql()).c_str(), -1, &statement, nullptr) !=
        SQLITE_OK) {
        steps.push_back(std::string("not prepared: ") + sqlite3_errmsg(db));
    }
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        // Column 3 of an EXPLAIN QUERY PLAN row is its detail text.
        steps.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return steps;
}

// However deep a page lies, its fetch is a search of an index by account, community and date: no
// scan of the table, no sort of what it found.
TEST_F(AccessorTest, PagedFetchesSearchTheDateIndex) {
    addReport("dated", at(1000));
    addReport("undated", std::nullopt);
    ASSERT_TRUE(reports.save());
    const auto dated = reports.reportEntityWithID("dated");
    const auto undated = reports.reportEntityWithID("undated");
    ASSERT_TRUE(dated && undated);
    OpenDoorHistoryEntityAccessor openings(scope);

    // A fetch held to equality on the scope's account and community, the two leading terms each
    // SEARCH must show.
    auto scoped = [&](const EntityDescription& entity) {
        FetchRequest fetch(entity);
        fetch.whereEqual(*entity.indexOf("systemAccountID"), Value(*scope.account));
        fetch.whereEqual(*entity.indexOf("communityID"), Value(*scope.community));
        return fetch;
    };
    const auto created = ReportEntity::Attr::createDatatime;
    const auto opened = OpenDoorHistoryEntity::Attr::openTime;
    // The upload fetch has no date term, so its constraint is the scope alone, and its ascending
    // order by openTime must still come from the index.
    const struct {
        const char* name;
        FetchRequest fetch;
        const char* constraint;  // on the date, after the scope
    } cases[] = {
        {"after a dated report", scoped(ReportEntity::entityDescription()).sortBy(created, false).after(*dated).limit(20),
         "createDatatime"},
        {"after an undated report",
         scoped(ReportEntity::entityDescription()).sortBy(created, false).after(*undated).limit(20), "createDatatime"},
        {"before a date",
         scoped(ReportEntity::entityDescription())
             .where(created, FetchRequest::Operator::Less, at(1000))
             .sortBy(created, false)
             .limit(20),
         "createDatatime"},
        {"complaints after a date",
         scoped(ComplainEntity::entityDescription())
             .where(ComplainEntity::Attr::createDatatime, FetchRequest::Operator::Less, at(1000))
             .sortBy(ComplainEntity::Attr::createDatatime, false)
             .limit(20),
         "createDatatime"},
        {"door openings to upload", scoped(OpenDoorHistoryEntity::entityDescription()).sortBy(opened, true),
         "communityID=?"},
        {"door openings after the upload mark",
         scoped(OpenDoorHistoryEntity::entityDescription())
             .where(opened, FetchRequest::Operator::Greater, at(1000))
             .sortBy(opened, true),
         "openTime>?"},
    };
    // Every step must avoid a full scan and a temporary sort tree. The constraint list of each
    // SEARCH, from ' (' on, must name the scope and the case's date term, and at least one SEARCH
    // must appear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto steps = queryPlan(store->storeFile(), c.fetch);
        bool searched = false;
        for (const auto& step : steps) {
            EXPECT_EQ(step.find("SCAN"), std::string::npos) << step;
            EXPECT_EQ(step.find("TEMP B-TREE"), std::string::npos) << step;
            if (step.rfind("SEARCH", 0) == 0) {
                searched = true;
                // With no ' (' in the step the substring is empty, and both checks below fail.
                const std::string constraints = step.substr(std::min(step.find(" ("), step.size()));
                EXPECT_NE(constraints.find("systemAccountID=? AND communityID=?"), std::string::npos) << step;
                EXPECT_NE(constraints.find(c.constraint), std::string::npos) << step;
            }
        }
        EXPECT_TRUE(searched);
    }
}

// c0 to c18 take 1000 to 1018 while c19 and c20 share 2000. The first page therefore runs c20,
// c19, then c18 down to c1, and the next page from c1 holds c0 alone.
TEST_F(AccessorTest, ComplaintsPageLikeReports) {
    ComplainEntityAccessor complaints(scope);
    for (int i = 0; i < 21; ++i) {
        auto complaint = complaints.newComplainEntity();
        complaint->setSystemAccountID(scope.account);
        complaint->setCommunityID(scope.community);
        complaint->setComplainID("c" + std::to_string(i));
        complaint->setCreateDatatime(at(i < 19 ? 1000 + i : 2000));
        ASSERT_TRUE(complaints.insertComplainEntity(complaint));
    }
    ASSERT_TRUE(complaints.save());
    auto first = complaints.complainEntitys();
    ASSERT_EQ(first.size(), 20u);
    auto more = complaints.moreComplainEntitysWithUpdateTime(*first.back());
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(more.front()->complainID(), "c0");
    EXPECT_EQ(complaints.complainEntityWithID("c20")->createDatatime(), at(2000));
}

// The same id is stored under three account and community pairs and once with neither. After a
// reopen, each scope finds only its own row, and B in C2 finds none. Empty strings are not taken
// for a missing account or community.
TEST_F(AccessorTest, RecordsAreSeenOnlyUnderTheirAccountAndCommunity) {
    auto keep = [&](std::optional<std::string> account, std::optional<std::string> community, const char* title) {
        scope.account = account;
        scope.community = community;
        addReport("same-id", at(1));
        // The title is set through a lookup in the current scope, which already finds the row
        // inserted before any save.
        reports.reportEntityWithID("same-id")->setTitle(title);
    };
    keep(std::string("A"), std::string("C1"), "A in C1");
    keep(std::string("A"), std::string("C2"), "A in C2");
    keep(std::string("B"), std::string("C1"), "B in C1");
    keep(std::nullopt, std::nullopt, "before any login");
    ASSERT_TRUE(reports.save());
    reopen();

    struct Case {
        std::optional<std::string> account, community;
        std::optional<std::string> title;
    } cases[] = {{"A", "C1", "A in C1"},
                 {"A", "C2", "A in C2"},
                 {"B", "C1", "B in C1"},
                 {"B", "C2", std::nullopt},
                 {std::nullopt, std::nullopt, "before any login"},
                 {"", "", std::nullopt}};
    for (const auto& c : cases) {
        scope.account = c.account;
        scope.community = c.community;
        auto found = reports.reportEntityWithID("same-id");
        EXPECT_EQ(found ? found->title() : std::nullopt, c.title) << c.account.value_or("nil");
        EXPECT_EQ(reports.reportEntitys().size(), c.title ? 1u : 0u);
    }
}

// Four rows: the version with no account, a mark for this account, the same key for another
// account, and a keyless row. Lookup by key sees only this account's rows. The purge leaves just
// the version in the table, so it also removes the other account's row. The version stays readable
// by any account through the all-users lookup.
TEST_F(AccessorTest, PurgingConfigurationKeepsOnlyTheApplicationVersion) {
    SystemConfigAccessor configs(scope);
    auto add = [&](std::optional<std::string> key, std::optional<std::string> account) {
        auto row = configs.newSystemConfig();
        row->setKey(key);
        row->setValue("v");
        row->setSystemAccountID(account);
        // A community is set only on rows that have an account.
        row->setCommunityID(account ? scope.community : std::nullopt);
        ASSERT_TRUE(configs.insertSystemConfig(row));
    };
    add(std::string("KEY_APP_VERSION"), std::nullopt);
    add(std::string("KEY_REPORT_LIST_TIMESTAMP_MORE"), scope.account);
    add(std::string("KEY_REPORT_LIST_TIMESTAMP_MORE"), std::string("13900000002"));
    add(std::nullopt, scope.account);
    ASSERT_TRUE(configs.save());

    EXPECT_NE(configs.systemConfigWithKey("KEY_REPORT_LIST_TIMESTAMP_MORE"), nullptr);
    EXPECT_EQ(configs.systemConfigWithKey("KEY_APP_VERSION"), nullptr);  // not of this account
    configs.deleteAllSystemConfigs();
    ASSERT_TRUE(configs.save());
    EXPECT_EQ(countRows("SystemConfig"), 1);
    scope.account = "someone else";
    EXPECT_NE(configs.systemConfigForAllUserWithKey("KEY_APP_VERSION"), nullptr);
}

// The first call makes the row, and a second call after saving finds it with its value. In
// community C2 a new, empty row is made with the scope's account and C2. Two rows in the table
// show the first was not made again.
TEST_F(AccessorTest, AMarkRowIsFoundAgainInItsScopeAndMadeOnceInAnother) {
    SystemConfigAccessor configs(scope);
    configs.systemConfigWithKeyOrNew("KEY_REPORT_LIST_TIMESTAMP_MORE")->setValue("2026-01-01 10:00:00");
    ASSERT_TRUE(configs.save());
    EXPECT_EQ(configs.systemConfigWithKeyOrNew("KEY_REPORT_LIST_TIMESTAMP_MORE")->value(), "2026-01-01 10:00:00");

    scope.community = "C2";
    const auto other = configs.systemConfigWithKeyOrNew("KEY_REPORT_LIST_TIMESTAMP_MORE");
    EXPECT_FALSE(other->value().has_value());
    EXPECT_EQ(other->systemAccountID(), scope.account);
    EXPECT_EQ(other->communityID(), "C2");
    ASSERT_TRUE(configs.save());
    EXPECT_EQ(countRows("SystemConfig"), 2);
}

// A logged in at 2000, after B at 1000, so A is the last login and A's door is the one listed.
// With no accounts there is no last login and the list is empty.
TEST_F(AccessorTest, LastLoggedInAccountOwnsTheDoorList) {
    SystemAccountAccessor accounts;
    OpenDoorEntityAccessor doors(scope);
    EXPECT_EQ(accounts.lastLoginSystemAccount(), nullptr);
    EXPECT_TRUE(doors.OpenDoorEntitys().empty());

    auto login = [&](const std::string& name, const std::string& community, long long when) {
        auto account = accounts.newSystemAccount();
        account->setAccountName(name);
        account->setCommunityID(community);
        account->setLoginTime(at(when));
        ASSERT_TRUE(accounts.insertSystemAccount(account));
        auto door = doors.newOpenDoorEntity();
        door->setSystemAccountID(name);
        door->setCommunityID(community);
        door->setDeviceId("door of " + name);
        ASSERT_TRUE(doors.insertOpenDoorEntity(door));
    };
    login("A", "C1", 2000);
    login("B", "C2", 1000);
    ASSERT_TRUE(accounts.save());

    EXPECT_EQ(accounts.lastLoginSystemAccount()->accountName(), "A");
    EXPECT_EQ(accounts.systemAccountWithUserID("B")->communityID(), "C2");
    scope.account = "B";  // the session is not what the door list goes by
    scope.community = "C2";
    auto list = doors.OpenDoorEntitys();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front()->deviceId(), "door of A");
}

// The openings also differ in at's second argument, and after a reopen they must still be told
// apart. They are listed oldest first and only for this account, so the other account's opening at
// 250 never appears. With no mark all three come back, a mark returns only strictly later ones,
// and lookup by time matches the stored time exactly.
TEST_F(AccessorTest, DoorOpeningsAfterAMarkOldestFirstAndFoundByTheirExactTime) {
    OpenDoorHistoryEntityAccessor openings(scope);
    auto add = [&](Date when, std::optional<std::string> account) {
        auto opening = openings.newOpenDoorHistoryEntity();
        opening->setSystemAccountID(account);
        opening->setCommunityID(scope.community);
        opening->setOpenTime(when);
        opening->setDeviceId("D1");
        ASSERT_TRUE(openings.insertOpenDoorHistoryEntity(opening));
    };
    add(at(300, 1), scope.account);
    add(at(100, 999999), scope.account);
    add(at(200, 500000), scope.account);
    add(at(250), std::string("13900000002"));
    ASSERT_TRUE(openings.save());
    reopen();

    auto times = [](const OpenDoorHistoryEntityAccessor::Records& records) {
        std::vector<Date> result;
        for (const auto& record : records) {
            result.push_back(*record->openTime());
        }
        return result;
    };
    EXPECT_EQ(times(openings.openDoorHistoryEntitysWithUpdateTime(std::nullopt)),
              (std::vector<Date>{at(100, 999999), at(200, 500000), at(300, 1)}));
    EXPECT_EQ(times(openings.openDoorHistoryEntitysWithUpdateTime(at(200, 500000))), (std::vector<Date>{at(300, 1)}));
    EXPECT_NE(openings.OpenDoorHistoryEntityWithID(at(200, 500000)), nullptr);
    EXPECT_EQ(openings.OpenDoorHistoryEntityWithID(at(200, 500001)), nullptr);
}

// Inserted out of order as 200, 300, 100; the list follows send time, newest first.
TEST_F(AccessorTest, NoticesNewestFirst) {
    NewsEntityAccessor notices(scope);
    for (long long sent : {200, 300, 100}) {
        auto notice = notices.newNewsEntity();
        notice->setSystemAccountID(scope.account);
        notice->setCommunityID(scope.community);
        notice->setServiceID(std::to_string(sent));
        notice->setSendTime(at(sent));
        ASSERT_TRUE(notices.insertNewsEntity(notice));
    }
    ASSERT_TRUE(notices.save());
    std::vector<std::string> order;
    for (const auto& notice : notices.newsEntitys()) {
        order.push_back(*notice->serviceID());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"300", "200", "100"}));
}

}  // namespace
}  // namespace briarton::test
