#include "Business/BusinessManager/OpenDoorHistoryEntityManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <utility>

#include "Business/OperationScope.h"
#include "Business/Processor/OpenDoorHistoryEntityProcessor.h"
#include "Communication/ServiceInterface.h"
#include "DataAccess/Accessor/SystemAccountAccessor.h"
#include "DataAccess/Accessor/SystemConfigAccessor.h"
#include "Foundation/Base64.h"
#include "Foundation/Log.h"
#include "Foundation/StringExtra.h"
#include "Foundation/SystemUtils.h"

namespace briarton {

namespace {

constexpr const char* kDoorHistoryFile = "OpenDoorHistoryEntityManager";
// Every record says user type "01"; the account's real type is inside its identifier.
constexpr const char* kRecordUserType = "01";

std::string openTimeText(const std::optional<Date>& openTime) {
    return SystemUtils::stringNoUTCDateByFormatString(std::string(kDateTimeFormat), openTime);
}

// The upload mark's text keeps whole seconds only, so the exact opening time of the newest
// accepted record goes beside it, in the mark row's otherwise unused version, as microseconds
// since the epoch. It stays on this phone; the server only ever sees the text.
std::string preciseMarkText(Date openTime) { return std::to_string(openTime.time_since_epoch().count()); }

// The time up to which the server holds the records: the exact part when it belongs to the text's
// second, else the text's whole second (a mark stored by an earlier build, or a stale exact part).
std::optional<Date> markedTime(const SystemConfig& mark) {
    const auto value = mark.value();
    if (!value || value->empty()) {
        return std::nullopt;
    }
    if (const auto version = mark.version()) {
        std::int64_t micros = 0;
        const char* end = version->data() + version->size();
        const auto [stop, error] = std::from_chars(version->data(), end, micros);
        if (error == std::errc() && stop == end) {
            const Date exact{std::chrono::microseconds(micros)};
            if (openTimeText(exact) == *value) {
                return exact;
            }
        }
    }
    return StringExtra::dateValue(*value);
}

// The newest opening time sent by the upload that runs on this thread. The processor posts the
// reply synchronously inside that upload, so the reply handler finds here what the reply's
// whole-second TimestampUpload cannot say.
thread_local const std::optional<Date>* uploadedUpTo = nullptr;

// Runs one upload with its newest opening time in reach of the reply handler, then says it ended.
class RecordUpload {
public:
    RecordUpload(std::shared_ptr<OpenDoorHistoryEntityProcessor> processor, std::optional<Date> newest,
                 std::function<void()> ended)
        : processor_(std::move(processor)), newest_(newest), ended_(std::move(ended)) {}

    void upload(const RequestArgument& form) {
        {
            struct InFlight {
                explicit InFlight(const std::optional<Date>* newest) : previous(std::exchange(uploadedUpTo, newest)) {}
                ~InFlight() { uploadedUpTo = previous; }
                const std::optional<Date>* previous;
            } const inFlight(&newest_);
            processor_->uploadOpenDoorHistoryList(form);
        }
        ended_();
    }

private:
    std::shared_ptr<OpenDoorHistoryEntityProcessor> processor_;
    const std::optional<Date> newest_;
    const std::function<void()> ended_;
};

std::string scopeKey(const RecordScope& scope) {
    return scope.systemAccountID().value_or("") + '\n' + scope.communityID().value_or("");
}

}  // namespace

OpenDoorHistoryEntityManager::OpenDoorHistoryEntityManager(BusinessContext& context)
    : AbstractManager(context),
      session_(context.session),
      fixedText_(context.service.settings().doorRecordIdText),
      sessionScope_(context.session),
      history_(sessionScope_),
      processor_(std::make_shared<OpenDoorHistoryEntityProcessor>(context.service, context.center)) {
    observe(OpenDoorHistoryAnnouncements::kUpload, &OpenDoorHistoryEntityManager::uploadOpenDoorHistoryListRespone);
}

OpenDoorHistoryEntityManager::~OpenDoorHistoryEntityManager() = default;

std::string OpenDoorHistoryEntityManager::recordIdentifier(const OptionalText& userID, const OptionalText& userType,
                                                           const OptionalText& deviceId, const std::string& fixedText) {
    return Base64::encode(userID.value_or("") + userType.value_or("") + deviceId.value_or("") + fixedText);
}

std::string OpenDoorHistoryEntityManager::recordText(const Records& records, std::optional<Date>* newestSent) {
    std::string text;
    for (const auto& record : records) {
        const std::array<std::string, 7> fields{
            record->systemAccountID().value_or(""), record->userType().value_or(""),
            record->deviceId().value_or(""),        record->communityID().value_or(""),
            openTimeText(record->openTime()),       record->openType().value_or(""),
            record->base64String().value_or("")};
        // A separator inside a field would shift every field after it, in this record and the rest.
        if (std::any_of(fields.begin(), fields.end(),
                        [](const std::string& field) { return field.find_first_of(",|") != std::string::npos; })) {
            spdlog::warn("door record of {} not uploaded: one of its fields holds ',' or '|'", fields[4]);
            continue;
        }
        if (!text.empty()) {
            text += "|";
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            text += (i > 0 ? "," : "") + fields[i];
        }
        if (newestSent) {
            *newestSent = record->openTime();
        }
    }
    return text;
}

bool OpenDoorHistoryEntityManager::saveOpenDoorList(OptionalText deviceId, OptionalText openType) {
    const Date openTime = now();
    const FixedRecordScope scope = OperationScope::of(session_);
    const OpenDoorHistoryEntityAccessor history(scope);
    OptionalText accountType;
    if (const auto account = SystemAccountAccessor().systemAccountWithUserID(scope.systemAccountID())) {
        accountType = account->userType();
    }
    auto record = history.OpenDoorHistoryEntityWithID(openTime);
    if (!record) {
        record = history.newOpenDoorHistoryEntity();
        record->setOpenTime(openTime);
        if (!history.insertOpenDoorHistoryEntity(record)) {
            SPDLOG_ERROR("the door opening of {} was not recorded: the store refused it", deviceId.value_or(""));
            return false;
        }
    }
    record->setSystemAccountID(scope.systemAccountID());
    record->setCommunityID(scope.communityID());
    record->setDeviceId(deviceId);
    record->setOpenType(openType);
    record->setUserType(std::string(kRecordUserType));
    record->setBase64String(recordIdentifier(scope.systemAccountID(), accountType, deviceId, fixedText_));
    if (!history.save()) {
        SPDLOG_ERROR("the door opening of {} was not recorded: the store refused the save; it will not be uploaded",
                     deviceId.value_or(""));
        return false;
    }
    return true;
}

void OpenDoorHistoryEntityManager::uploadOpenDoorHistoryList() {
    BRIARTON_LOG_VERBOSE("{} {}", kDoorHistoryFile, "uploadOpenDoorHistoryList");
    // One reading of the session for the records, the mark and the scope of the reply.
    FixedRecordScope scope = OperationScope::of(session_);
    if (uploads_.start(scopeKey(scope))) {
        queueUpload(std::move(scope));
    }
}

void OpenDoorHistoryEntityManager::queueUpload(FixedRecordScope scope) {
    std::optional<Date> since;
    if (const auto mark = SystemConfigAccessor(scope).systemConfigWithKey(std::string(kUploadMarkKey))) {
        since = markedTime(*mark);
    }
    const Records records = OpenDoorHistoryEntityAccessor(scope).openDoorHistoryEntitysWithUpdateTime(since);
    // The mark names the newest record sent: one left out is not the server's.
    std::optional<Date> newest;
    const std::string text = recordText(records, &newest);
    if (text.empty()) {
        uploadEnded(std::move(scope));
        return;
    }
    Dict form = Dict::object();
    form["TimestampUpload"] = openTimeText(newest);
    form["accessRecords"] = text;
    auto upload = std::make_shared<RecordUpload>(processor_, newest, [this, scope] { uploadEnded(scope); });
    OperationScope::addOperation(operationQueue(), std::move(scope), std::move(upload), &RecordUpload::upload,
                                 std::move(form));
}

void OpenDoorHistoryEntityManager::uploadEnded(FixedRecordScope scope) {
    // A login reply that came during the upload asked for one more; it starts from the mark that
    // this upload's reply has just stored.
    if (uploads_.finish(scopeKey(scope))) {
        queueUpload(std::move(scope));
    }
}

bool OpenDoorHistoryEntityManager::RunningUploads::start(const std::string& scope) {
    std::lock_guard lock(mutex_);
    const auto [running, started] = again_.try_emplace(scope, false);
    if (!started) {
        running->second = true;
    }
    return started;
}

bool OpenDoorHistoryEntityManager::RunningUploads::finish(const std::string& scope) {
    std::lock_guard lock(mutex_);
    const auto running = again_.find(scope);
    if (running == again_.end()) {
        return false;
    }
    if (running->second) {
        running->second = false;
        return true;
    }
    again_.erase(running);
    return false;
}

void OpenDoorHistoryEntityManager::uploadOpenDoorHistoryListRespone(const Notification& notification) {
    const UserInfo& reply = notification.userInfo;
    if (!reply || !reply->is_object() || reply->value("ResultCode", Dict()) != Dict("0") ||
        reply->value("updateResult", Dict()) != Dict("0")) {
        return;
    }
    saveListTagWithResponseDictionary(*reply);
}

void OpenDoorHistoryEntityManager::saveListTagWithResponseDictionary(const Dict& reply) {
    const FixedRecordScope scope = OperationScope::current() ? *OperationScope::current() : OperationScope::of(session_);
    const SystemConfigAccessor configs(scope);
    const auto mark = reply.find("TimestampUpload");
    std::lock_guard lock(markMutex_);
    if (mark != reply.end() && mark->is_string() && !mark->get<std::string>().empty()) {
        const std::string value = mark->get<std::string>();
        // Only the upload that runs on this thread knows its exact newest time; a reply that names
        // another second stores the text alone.
        std::optional<Date> exact;
        if (uploadedUpTo && *uploadedUpTo && openTimeText(*uploadedUpTo) == value) {
            exact = *uploadedUpTo;
        }
        const auto row = configs.systemConfigWithKeyOrNew(kUploadMarkKey);
        // The text sorts as the time it names; within one second the exact times decide.
        if (!row->value() || *row->value() < value) {
            row->setValue(value);
            row->setVersion(exact ? std::optional(preciseMarkText(*exact)) : std::nullopt);
        } else if (*row->value() == value && exact) {
            if (const auto stored = markedTime(*row); !stored || *stored < *exact) {
                row->setVersion(preciseMarkText(*exact));
            }
        }
    }
    if (!configs.save()) {
        spdlog::warn("the door-record upload mark was not kept: the records sent go again with the next upload");
    }
}

}  // namespace briarton
