/*
 * Tests the upload of door-opening records to a local community server: which records a login
 * sends, how the upload mark moves, and that everything survives a crashed store. The mark is the
 * newest time sent, kept in the system config per account and community. The DoorRecords fixture
 * wires the account manager's login follow-ups to the start-up ad request and to the history
 * upload, and it counts handled upload replies. Its helpers store openings, read and set the mark,
 * and split the sent text into records of comma-separated fields joined by '|'. Each test runs the
 * main loop until the login or upload reply it caused has been handled, then checks the server and
 * the store.
 */
#include <algorithm>
#include <atomic>
#include <filesystem>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include "Business/Announcements/OpenDoorHistoryAnnouncements.h"
#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/OpenDoorHistoryEntityManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/StringExtra.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRecords = "/ws/accesscontrol/accessRecord";
constexpr const char* kOwner = "13800000001";  // of community C001
constexpr const char* kOther = "13800000002";

// EVP_DecodeBlock writes 3 bytes for every 4 characters and counts padding as zero bytes.
// Subtracting the '=' signs among the last two characters gives the real length, so "aWQ=" gives 3
// minus 1, which is 2 bytes. An output buffer of text.size() bytes is always large enough.
std::string decodeBase64(const std::string& text) {
    std::string out(text.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(length) - std::count(text.end() - 2, text.end(), '='));
    return out;
}

// The demo community, a store in a fresh folder, and the managers that a login reply drives: the
// account manager calls the door-record upload and the start-up advertisement after its replies.
class DoorRecords : public test::LocalAppTest {
protected:
    DoorRecords() {
        // The first follow-up receives the login's level and community for the ad request; the
        // second starts the history upload.
        accounts.setLoginFollowUps(
            {[this](const std::string& level, const std::optional<std::string>& community) {
                 configs.requestStartAdConfig(level, community);
             },
             [this] { history.uploadOpenDoorHistoryList(); }});
        // The reply is handled on a worker thread; the post wakes a main loop waiting for it.
        uploadReplies = center.addObserver(OpenDoorHistoryAnnouncements::kUpload.raw(), [this](const Notification&) {
            // Atomic because the increment happens on the worker thread while the main loop reads
            // the count.
            ++handledUploads;
            loop.post([] {});
        });
    }
    // The destructor body runs before any member is destroyed, so the runtime shuts down while the
    // managers that use its context still exist.
    ~DoorRecords() override { runtime.shutdown(); }

    void login(const char* mobile, const char* password) {
        // Waits for the count of login notifications to grow past its value before the request, so
        // repeated logins each wait for their own reply.
        const std::size_t before = loginScreen.size();
        accounts.requestLoginWithTel(std::string(mobile), std::string(password));
        ASSERT_TRUE(loop.runUntil([&] { return loginScreen.size() > before; }));
    }
    void actAs(const char* account, const char* community) {
        // Sets the session's account and community; the tests use the empty pair to act as nobody
        // before a login.
        runtime.context().session.update([&](SessionValues& v) {
            v.userID = account;
            v.communityID = community;
        });
    }
    static Date localTime(const std::string& time, int micros = 0) {
        // For example, "2026-01-01 10:00:05" with 250'000 gives 10:00:05.25.
        return *StringExtra::dateValue(time) + std::chrono::microseconds(micros);
    }
    // A record made at that local time, for the account and community.
    void storeOpening(const char* account, const char* community, const std::string& time, int micros = 0) {
        // The session is set first, and save runs after the insert, so the record is in the store
        // before any upload reads it.
        actAs(account, community);
        auto record = history.newOpenDoorHistoryEntity();
        record->setOpenTime(localTime(time, micros));
        record->setSystemAccountID(std::string(account));
        record->setCommunityID(std::string(community));
        record->setDeviceId(std::string("a1b2c3"));
        record->setOpenType(std::string("02"));
        record->setUserType(std::string("01"));
        record->setBase64String(std::string("id"));
        ASSERT_TRUE(history.insertOpenDoorHistoryEntity(record));
        ASSERT_TRUE(history.save());
    }
    std::optional<std::string> mark(const char* account, const char* community) {
        // Reads the mark under a fixed scope rather than the session, so checking another
        // account's mark does not change who is acting.
        const FixedRecordScope scope{std::string(account), std::string(community)};
        const auto row = SystemConfigAccessor(scope).systemConfigWithKey(
            std::string(OpenDoorHistoryEntityManager::kUploadMarkKey));
        return row ? row->value() : std::nullopt;
    }
    void setMark(const char* account, const char* community, const std::string& value) {
        actAs(account, community);
        // Stores the mark through the same path that handles a server reply carrying
        // TimestampUpload.
        Dict reply = {{"TimestampUpload", value}};
        history.saveListTagWithResponseDictionary(reply);
    }
    bool waitForUploads(int count) {
        // Once the count is reached, runUntilIdle drains the remaining posted work; the comma
        // makes the condition true.
        return loop.runUntil([&] { return handledUploads.load() >= count; }) && (loop.runUntilIdle(), true);
    }
    // The records of the upload requests, split into their fields.
    std::vector<std::vector<std::string>> sentRecords(std::size_t request) {
        std::vector<std::vector<std::string>> records;
        // A missing field gives empty text, which splits into one record with a single empty
        // field.
        const std::string text = server.requestsTo(kRecords).at(request).field("accessRecords").value_or("");
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find('|', start);
            std::vector<std::string> fields;
            // For example, "a,b|c" gives the records {"a","b"} and {"c"}.
            const std::string record = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::size_t from = 0;
            for (std::size_t comma; (comma = record.find(',', from)) != std::string::npos; from = comma + 1) {
                fields.push_back(record.substr(from, comma - from));
            }
            fields.push_back(record.substr(from));
            records.push_back(fields);
            if (end == std::string::npos) {
                return records;
            }
            start = end + 1;
        }
    }

    SystemAccountManager accounts{runtime.context()};
    SystemConfigManager configs{runtime.context()};
    OpenDoorHistoryEntityManager history{runtime.context()};
    std::vector<UserInfo> loginScreen;
    // A member initializer, so the observer exists before any test body logs in.
    Observation loginObservation =
        center.addObserver(AccountAnnouncements::kLogin.ui(), [this](const Notification& n) { loginScreen.push_back(n.userInfo); });
    std::atomic<int> handledUploads{0};
    Observation uploadReplies;
};

TEST_F(DoorRecords, ALoginUploadsExactlyTheOpeningsNewerThanTheMarkAndMovesIt) {
    // The mark is the whole second 10:00:05. Only openings of this account and community after the
    // mark go: 10:00:05.25 and 10:00:09, not 10:00:00.5.
    storeOpening(kOwner, "C001", "2026-01-01 10:00:00", 500'000);   // before the mark
    storeOpening(kOwner, "C001", "2026-01-01 10:00:05", 250'000);   // within the mark's second
    storeOpening(kOwner, "C001", "2026-01-01 10:00:09");            // newest
    storeOpening(kOwner, "C002", "2026-01-01 10:00:07");            // another community
    storeOpening(kOther, "C001", "2026-01-01 10:00:08");            // another account
    setMark(kOwner, "C001", "2026-01-01 10:00:05");
    actAs("", "");

    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(1));

    ASSERT_EQ(server.countOf(kRecords), 1u);
    const auto records = sentRecords(0);
    ASSERT_EQ(records.size(), 2u);
    // The fields are account, user type, device, community, open time cut to whole seconds, open
    // type and the identifier text.
    EXPECT_EQ(records[0], (std::vector<std::string>{kOwner, "01", "a1b2c3", "C001", "2026-01-01 10:00:05", "02", "id"}));
    EXPECT_EQ(records[1][4], "2026-01-01 10:00:09");
    // The request carries the newest sent time, and the stored mark becomes that same time.
    EXPECT_EQ(server.requestsTo(kRecords)[0].field("TimestampUpload"), "2026-01-01 10:00:09");
    EXPECT_EQ(mark(kOwner, "C001"), "2026-01-01 10:00:09");
    EXPECT_EQ(mark(kOther, "C001"), std::nullopt);

    // Nothing newer than the new mark but the record made on its whole second: nothing is sent.
    login(kOwner, "123456");
    // With a condition that is never true, the loop simply runs for 200ms, giving any upload time
    // to reach the server.
    loop.runUntil([] { return false; }, 200ms);
    EXPECT_EQ(server.countOf(kRecords), 1u);
}

TEST_F(DoorRecords, ARefusedUploadLeavesTheMarkAndTheRecordsGoAgain) {
    storeOpening(kOwner, "C001", "2026-01-01 10:00:01");
    // updateResult "1" in the reply marks a refusal, so the mark must stay unset.
    server.scriptReply(kRecords, {200, R"({"error":"0","data":{"updateResult":"1","updateDescript":"稍后"}})"});

    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(1));
    EXPECT_EQ(mark(kOwner, "C001"), std::nullopt);

    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(2));
    // The second login resends the same single record, and only this accepted upload sets the
    // mark.
    EXPECT_EQ(sentRecords(1).size(), 1u);
    EXPECT_EQ(mark(kOwner, "C001"), "2026-01-01 10:00:01");
}

TEST_F(DoorRecords, TheMarkOfOneAccountNeverMovesForAnother) {
    login(kOwner, "123456");  // for the token; there is nothing to upload yet
    storeOpening(kOther, "C001", "2025-06-01 08:00:00");
    storeOpening(kOwner, "C001", "2026-01-01 10:00:01");
    // Holding replies keeps the first upload waiting, so the session can change before its reply
    // arrives.
    server.holdReplies(kRecords);
    history.uploadOpenDoorHistoryList();
    ASSERT_TRUE(server.waitForRequests(kRecords, 1));

    // Another account logs in while the first upload waits for its reply.
    actAs(kOther, "C001");
    server.releaseReplies(kRecords);
    ASSERT_TRUE(waitForUploads(1));

    // The mark goes to the account whose records were sent, not to the account acting when the
    // reply came.
    EXPECT_EQ(mark(kOwner, "C001"), "2026-01-01 10:00:01");
    EXPECT_EQ(mark(kOther, "C001"), std::nullopt);
    history.uploadOpenDoorHistoryList();
    ASSERT_TRUE(waitForUploads(2));
    // kOther's 2025 record is older than kOwner's mark, yet it still goes, because each account
    // keeps its own mark.
    EXPECT_EQ(sentRecords(1)[0][0], kOther) << "the other account's older record still goes";
}

TEST_F(DoorRecords, AnOpeningIsSentOnceThoughEveryLoginReplyUploads) {
    login(kOwner, "123456");
    // Records an opening at the current time for the logged-in account.
    history.saveOpenDoorList(std::string("a1b2c3"), std::string("02"));
    const auto first = history.OpenDoorHistoryEntitys().at(0)->openTime();

    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(1));
    login(kOwner, "123456");  // nothing new: nothing may be sent
    history.saveOpenDoorList(std::string("d4"), std::string("01"));
    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(2));

    // What the server took, not what it was sent: an upload that a later login's new token
    // overtook is refused and sent again with that token, and only the second one counts.
    const Dict taken = server.data().value("accessRecords", Dict::array());
    ASSERT_EQ(taken.size(), 2u) << taken.dump();
    EXPECT_EQ(taken[0].value("deviceId", ""), "a1b2c3");
    EXPECT_EQ(taken[1].value("deviceId", ""), "d4");
    for (const auto& request : server.requestsTo(kRecords)) {
        EXPECT_NE(request.field("accessRecords").value_or(""), "") << "an upload with nothing new";
    }
    // What the server sees and the mark's text keep whole seconds.
    const std::string firstText = taken[0].value("openTime", "");
    EXPECT_EQ(taken[0].value("TimestampUpload", ""), firstText);
    // The server's openTime text equals the stored opening time floored to the second.
    EXPECT_EQ(StringExtra::dateValue(firstText), std::chrono::floor<std::chrono::seconds>(*first));
    // The mark ends at the second record the server took.
    EXPECT_EQ(mark(kOwner, "C001"), taken[1].value("openTime", ""));
}

// A short run leaves most of its writes in the store's log beside the file. A crash that leaves the
// log beside an emptied file loses none of them: the next start goes on from the pair, with the
// account and every opening, and the server takes each opening once.
TEST_F(DoorRecords, AStoreEmptiedBesideItsLogKeepsTheAccountAndEveryOpeningAndUploadsEachOnce) {
    namespace fs = std::filesystem;
    // Two openings are uploaded and marked; the third is stored after the upload, so after the
    // crash it must still go.
    storeOpening(kOwner, "C001", "2026-01-01 10:00:01");
    storeOpening(kOwner, "C001", "2026-01-01 10:00:02");
    actAs("", "");
    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(1));
    ASSERT_EQ(mark(kOwner, "C001"), "2026-01-01 10:00:02");
    storeOpening(kOwner, "C001", "2026-01-01 10:00:03");

    // The files as a crash leaves them: copied while the store holds them open.
    test::TemporaryDirectory crashed;
    for (const auto& file : fs::directory_iterator(directory.path())) {
        fs::copy_file(file.path(), crashed / file.path().filename().string());
    }
    const fs::path file = crashed / "Briarton.sqlite";
    // Copies the main file alone, without its log, and counts the openings that the file itself
    // holds.
    const auto openingsInTheFileAlone = [&] {
        test::TemporaryDirectory alone;
        fs::copy_file(file, alone / "Briarton.sqlite");
        sqlite3* db = nullptr;
        sqlite3_open((alone / "Briarton.sqlite").c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        long long count = 0;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM OpenDoorHistoryEntity", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    };
    // Zero openings in the file alone show that every opening written so far lives only in the
    // log.
    ASSERT_EQ(openingsInTheFileAlone(), 0) << "the openings sit only in the log";
    // Empties the main file, leaving its log beside it, as a crash could.
    fs::resize_file(file, 0);

    // Restarting on the crashed copy must rebuild from the log: report recovery, keep the last
    // account, all three openings and the mark.
    restartStore(crashed.path());
    ASSERT_TRUE(store->isOpen());
    EXPECT_TRUE(store->recovered());
    EXPECT_FALSE(store->carriedOver()) << "nothing was lost: nothing to tell";
    const auto account = accounts.lastLoginSystemAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->accountName(), kOwner);
    actAs(kOwner, "C001");
    std::vector<Date> stored;
    for (const auto& record : history.OpenDoorHistoryEntitys()) {
        stored.push_back(record->openTime().value_or(Date()));
    }
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<Date>{localTime("2026-01-01 10:00:01"), localTime("2026-01-01 10:00:02"),
                                         localTime("2026-01-01 10:00:03")}));
    EXPECT_EQ(mark(kOwner, "C001"), "2026-01-01 10:00:02");

    actAs("", "");
    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(2));
    std::vector<std::string> taken;
    for (const auto& record : server.data().value("accessRecords", Dict::array())) {
        taken.push_back(record.value("openTime", ""));
    }
    // The server's records hold each opening exactly once: the first two from the earlier upload,
    // the third from this one.
    EXPECT_EQ(taken, (std::vector<std::string>{"2026-01-01 10:00:01", "2026-01-01 10:00:02", "2026-01-01 10:00:03"}));
    EXPECT_EQ(mark(kOwner, "C001"), "2026-01-01 10:00:03");
}

TEST_F(DoorRecords, AnOpeningInTheSecondOfTheMarkButAfterTheUploadStillGoes) {
    // The mark is stored as the text 10:00:01 after the opening at 10:00:01.2 is sent.
    storeOpening(kOwner, "C001", "2026-01-01 10:00:01", 200'000);
    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(1));
    ASSERT_EQ(mark(kOwner, "C001"), "2026-01-01 10:00:01");

    // The opening at 10:00:01.7 shares the mark's second but came after the upload, so the next
    // upload must still send it.
    storeOpening(kOwner, "C001", "2026-01-01 10:00:01", 700'000);
    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(2));

    ASSERT_EQ(server.countOf(kRecords), 2u);
    EXPECT_EQ(sentRecords(1).size(), 1u) << "only the later opening of that second goes";
    // The mark's text stays 10:00:01, because the newest sent record is still in that second.
    EXPECT_EQ(mark(kOwner, "C001"), "2026-01-01 10:00:01");
}

TEST_F(DoorRecords, UploadsRequestedDuringAnUploadRunOnceAfterItWithOnlyTheNewerRecords) {
    login(kOwner, "123456");
    storeOpening(kOwner, "C001", "2026-01-01 10:00:01", 200'000);
    // The first upload waits on a held reply while another opening is stored and two more uploads
    // are asked for.
    server.holdReplies(kRecords);
    history.uploadOpenDoorHistoryList();
    ASSERT_TRUE(server.waitForRequests(kRecords, 1));
    // Two more login replies while the first upload waits for its answer.
    storeOpening(kOwner, "C001", "2026-01-01 10:00:01", 700'000);
    history.uploadOpenDoorHistoryList();
    history.uploadOpenDoorHistoryList();
    // Within 300ms no second request may reach the server while the first is still waiting.
    EXPECT_FALSE(server.waitForRequests(kRecords, 2, 300ms)) << "a second upload ran beside the first";

    server.releaseReplies(kRecords);
    ASSERT_TRUE(waitForUploads(2));
    loop.runUntil([] { return false; }, 300ms);
    ASSERT_EQ(server.countOf(kRecords), 2u) << "the requests made meanwhile run once, together";
    ASSERT_EQ(sentRecords(0).size(), 1u);
    // The queued uploads run once after the reply, sending only the 10:00:01.7 record.
    ASSERT_EQ(sentRecords(1).size(), 1u) << "the record of the first upload does not go again";

    // A later request starts a fresh upload that sends only the newer opening.
    storeOpening(kOwner, "C001", "2026-01-01 10:00:02");
    history.uploadOpenDoorHistoryList();
    ASSERT_TRUE(waitForUploads(3));
    ASSERT_EQ(sentRecords(2).size(), 1u);
    EXPECT_EQ(sentRecords(2)[0][4], "2026-01-01 10:00:02");
}

TEST_F(DoorRecords, ARecordWithASeparatorInAFieldIsLeftOutAndTheOthersKeepTheirFields) {
    storeOpening(kOwner, "C001", "2026-01-01 10:00:01");
    storeOpening(kOwner, "C001", "2026-01-01 10:00:02");
    storeOpening(kOwner, "C001", "2026-01-01 10:00:03");
    auto broken = history.OpenDoorHistoryEntityWithID(localTime("2026-01-01 10:00:02"));
    ASSERT_TRUE(broken);
    // A ',' or '|' in a field would break the split into records and fields, so this record must
    // be left out of the text.
    broken->setDeviceId(std::string("a1,b2|c3"));
    ASSERT_TRUE(history.save());

    // An empty mark selects every record, and the broken one is dropped while the others keep all
    // their fields.
    const std::string text = OpenDoorHistoryEntityManager::recordText(history.openDoorHistoryEntitysWithUpdateTime({}));
    EXPECT_EQ(text, std::string(kOwner) + ",01,a1b2c3,C001,2026-01-01 10:00:01,02,id|" + kOwner +
                        ",01,a1b2c3,C001,2026-01-01 10:00:03,02,id");
}

TEST_F(DoorRecords, TheMarkIsTheNewestRecordSentNotANewerOneLeftOut) {
    storeOpening(kOwner, "C001", "2026-01-01 10:00:01");
    storeOpening(kOwner, "C001", "2026-01-01 10:00:09");
    auto broken = history.OpenDoorHistoryEntityWithID(localTime("2026-01-01 10:00:09"));
    ASSERT_TRUE(broken);
    // The newest record is left out for its separator, so the mark must be 10:00:01, the newest
    // record actually sent.
    broken->setDeviceId(std::string("a1|b2"));
    ASSERT_TRUE(history.save());
    actAs("", "");

    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(1));

    ASSERT_EQ(sentRecords(0).size(), 1u);
    EXPECT_EQ(server.requestsTo(kRecords)[0].field("TimestampUpload"), "2026-01-01 10:00:01");
    EXPECT_EQ(mark(kOwner, "C001"), "2026-01-01 10:00:01");
}

// A mark row as some build left it: the text of 10:00:05 with this exact part, or none.
struct StoredMark {
    // Becomes the test's name through PrintTo and the name generator.
    const char* name;
    // Stored in the mark row's version column, beside the text 10:00:05.
    std::optional<std::string> exact;
    // Expected open times sent, given records at 10:00:05.25 and 10:00:09.
    std::vector<std::string> sentTimes;  // with records at 10:00:05.25 and 10:00:09
};

void PrintTo(const StoredMark& mark, std::ostream* out) { *out << mark.name; }

// Reuses the DoorRecords fixture, with one StoredMark per instance.
class DoorRecordMarks : public DoorRecords, public ::testing::WithParamInterface<StoredMark> {};

// The Date's tick count since the epoch, as decimal text.
std::string micros(const std::string& time, int fraction) {
    return std::to_string((*StringExtra::dateValue(time) + std::chrono::microseconds(fraction)).time_since_epoch().count());
}

TEST_P(DoorRecordMarks, TheUploadStartsAfterTheMarkAsStored) {
    storeOpening(kOwner, "C001", "2026-01-01 10:00:05", 250'000);
    storeOpening(kOwner, "C001", "2026-01-01 10:00:09");
    const FixedRecordScope scope{std::string(kOwner), std::string("C001")};
    const SystemConfigAccessor configs(scope);
    const auto row = configs.systemConfigWithKeyOrNew(OpenDoorHistoryEntityManager::kUploadMarkKey);
    row->setValue(std::string("2026-01-01 10:00:05"));
    // Only an exact part equal to the time of a record in the mark's second skips that record. A
    // missing exact part, one from another second or one that is not a number falls back to the
    // text, which sends everything after the whole second 10:00:05.
    row->setVersion(GetParam().exact);
    ASSERT_TRUE(configs.save());
    actAs("", "");

    login(kOwner, "123456");
    ASSERT_TRUE(waitForUploads(1));

    std::vector<std::string> sentTimes;
    for (const auto& record : sentRecords(0)) {
        sentTimes.push_back(record.at(4));
    }
    EXPECT_EQ(sentTimes, GetParam().sentTimes);
}

INSTANTIATE_TEST_SUITE_P(
    , DoorRecordMarks,
    ::testing::Values(
        StoredMark{"TextOnlyFromAnEarlierBuild", std::nullopt, {"2026-01-01 10:00:05", "2026-01-01 10:00:09"}},
        StoredMark{"ExactTimeOfTheLastAcceptedRecord", micros("2026-01-01 10:00:05", 250'000), {"2026-01-01 10:00:09"}},
        StoredMark{"ExactTimeOfAnotherSecond", micros("2026-01-01 10:00:03", 500'000),
                   {"2026-01-01 10:00:05", "2026-01-01 10:00:09"}},
        StoredMark{"ExactPartNotANumber", std::string("17x"), {"2026-01-01 10:00:05", "2026-01-01 10:00:09"}}),
    [](const ::testing::TestParamInfo<StoredMark>& info) { return std::string(info.param.name); });

TEST_F(DoorRecords, AnOpeningIsRecordedWithTheAccountsRealTypeInsideItsIdentifier) {
    // A tenant's account, whose stored user type goes into the identifier while each record's user
    // type stays "01".
    login("13800000004", "888888");  // a tenant's account
    const auto account = accounts.systemAccountWithUserID(std::string("13800000004"));
    ASSERT_TRUE(account && account->userType());
    const std::string community = accounts.curLoginCommunityID().value_or("");

    history.saveOpenDoorList(std::string("1f2e"), std::string("01"));
    history.saveOpenDoorList(std::string("3d"), std::string("02"));

    const auto records = history.OpenDoorHistoryEntitys();
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record->userType(), "01");
        EXPECT_EQ(record->systemAccountID(), "13800000004");
        EXPECT_EQ(record->communityID(), community);
        // The identifier decodes to the account, its real user type and the device id, followed by
        // a fixed suffix.
        EXPECT_EQ(decodeBase64(*record->base64String()),
                  "13800000004" + *account->userType() + *record->deviceId() + "BRTN-DOOR");
    }
    // The first '|' in the two-record text sits exactly where the text of records[0] alone ends,
    // so joining adds nothing to each record's own text.
    EXPECT_EQ(OpenDoorHistoryEntityManager::recordText(history.openDoorHistoryEntitysWithUpdateTime(std::nullopt))
                  .find("|"),
              OpenDoorHistoryEntityManager::recordText({records[0]}).size());
}

}  // namespace
}  // namespace briarton
