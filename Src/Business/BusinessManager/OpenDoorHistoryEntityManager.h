#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Business/AbstractManager.h"
#include "Business/SessionRecordScope.h"
#include "DataAccess/Accessor/OpenDoorHistoryEntityAccessor.h"
#include "Foundation/Date.h"

namespace briarton {

class OpenDoorHistoryEntityProcessor;
class Session;

// Records every successful door opening (a door record) and uploads the records that the server
// has not accepted yet. Records are never deleted; the upload mark, the SystemConfig row
// KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE of each account and community, holds the opening time
// ("yyyy-MM-dd HH:mm:ss", local time) of the newest record of the last accepted upload.
//
// That text keeps whole seconds only, while opening times have microseconds; the row also keeps
// the exact time, so that the next upload starts strictly after the last accepted record instead
// of sending it again. A mark without the exact time (from an earlier build) counts to its whole
// second.
class OpenDoorHistoryEntityManager : public AbstractManager {
public:
    using OptionalText = std::optional<std::string>;
    using Record = OpenDoorHistoryEntityAccessor::Record;
    using Records = OpenDoorHistoryEntityAccessor::Records;

    static constexpr const char* kUploadMarkKey = "KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE";

    explicit OpenDoorHistoryEntityManager(BusinessContext& context);
    ~OpenDoorHistoryEntityManager() override;

    // Records an opening now, for the session's account and community, and saves. deviceId is the
    // door's device number as lower-case hexadecimal text; openType "01" automatic, "02" by the
    // user. Called by the door procedure on the main thread. False when the opening was not kept.
    bool saveOpenDoorList(OptionalText deviceId, OptionalText openType);

    // Queues the upload of the session's records newer than its upload mark (all of them without a
    // mark), oldest first; sends nothing when there is none. Run after every login reply, on the
    // thread of that reply. The upload announces nothing to the screens.
    //
    // One upload at a time for each account and community: two login replies close together would
    // otherwise read the same mark and send the same records twice. A call while one runs makes it
    // run once more when it ends, from the mark its reply stored.
    void uploadOpenDoorHistoryList();

    // Stores the reply's TimestampUpload as the upload mark of the account and community of the
    // upload (of the session when the reply comes from no upload), with the exact time of that
    // upload's newest record when called inside the upload, and saves. The mark never moves back: a
    // reply to an older upload that arrives last leaves the newer mark.
    void saveListTagWithResponseDictionary(const Dict& reply);

    // The records of the session's account and community, on the calling thread's store context.
    Record newOpenDoorHistoryEntity() const { return history_.newOpenDoorHistoryEntity(); }
    [[nodiscard]] bool insertOpenDoorHistoryEntity(const Record& record) const { return history_.insertOpenDoorHistoryEntity(record); }
    [[nodiscard]] bool deleteOpenDoorHistoryEntity(const Record& record) const { return history_.deleteOpenDoorHistoryEntity(record); }
    Records OpenDoorHistoryEntitys() const { return history_.OpenDoorHistoryEntitys(); }
    Records openDoorHistoryEntitysWithUpdateTime(std::optional<Date> openTime) const {
        return history_.openDoorHistoryEntitysWithUpdateTime(openTime);
    }
    [[nodiscard]] bool save() const { return history_.save(); }
    Record OpenDoorHistoryEntityWithID(std::optional<Date> openTime) const {
        return history_.OpenDoorHistoryEntityWithID(openTime);
    }
    void deleteAllOpenDoorHistoryEntitys() const { history_.deleteAllOpenDoorHistoryEntitys(); }

    // The record identifier: Base64 of the user id, that account's user type, the device number
    // and the fixed text, run together (a missing value stands as the empty text).
    static std::string recordIdentifier(const OptionalText& userID, const OptionalText& userType,
                                        const OptionalText& deviceId, const std::string& fixedText);
    // The accessRecords text of the records, in their order: seven fields joined by ",", records
    // joined by "|".
    // Also gives the opening time of the last record it holds (records come oldest first).
    static std::string recordText(const Records& records, std::optional<Date>* newestSent = nullptr);

private:
    // The accounts and communities with an upload queued or running, and whether another was asked
    // for meanwhile.
    class RunningUploads {
    public:
        // True when no upload of the scope was running: the caller starts one.
        bool start(const std::string& scope);
        // True when another upload of the scope was asked for: the caller runs it, still counted
        // as running.
        bool finish(const std::string& scope);

    private:
        std::mutex mutex_;
        std::map<std::string, bool> again_;
    };

    void queueUpload(FixedRecordScope scope);
    void uploadEnded(FixedRecordScope scope);
    void uploadOpenDoorHistoryListRespone(const Notification& notification);

    Session& session_;
    const std::string fixedText_;
    SessionRecordScope sessionScope_;
    OpenDoorHistoryEntityAccessor history_;
    std::shared_ptr<OpenDoorHistoryEntityProcessor> processor_;
    // One writer at a time finds or creates a mark row.
    std::mutex markMutex_;
    RunningUploads uploads_;
};

}  // namespace briarton
