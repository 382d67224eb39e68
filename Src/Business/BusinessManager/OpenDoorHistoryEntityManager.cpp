#include "Business/BusinessManager/OpenDoorHistoryEntityManager.h"

#include <openssl/evp.h>

#include "Business/OperationScope.h"
#include "Business/Processor/OpenDoorHistoryEntityProcessor.h"
#include "Communication/ServiceInterface.h"
#include "DataAccess/Accessor/SystemAccountAccessor.h"
#include "DataAccess/Accessor/SystemConfigAccessor.h"
#include "Foundation/Log.h"
#include "Foundation/StringExtra.h"
#include "Foundation/SystemUtils.h"

namespace briarton {

namespace {

constexpr const char* kSourceFile = "OpenDoorHistoryEntityManager";
// Every record says user type "01"; the account's real type is inside its identifier.
constexpr const char* kRecordUserType = "01";

std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::string openTimeText(const std::optional<Date>& openTime) {
    return SystemUtils::stringNoUTCDateByFormatString(std::string(kDateTimeFormat), openTime);
}

}  // namespace

OpenDoorHistoryEntityManager::OpenDoorHistoryEntityManager(BusinessContext& context)
    : AbstractManager(context),
      session_(context.session),
      fixedText_(context.service.settings().doorRecordIdText),
      sessionScope_(context.session),
      history_(sessionScope_),
      processor_(std::make_shared<OpenDoorHistoryEntityProcessor>(context.service, context.center)) {
    observe(OpenDoorHistoryEntityProcessor::kUploadName, &OpenDoorHistoryEntityManager::uploadOpenDoorHistoryListRespone);
}

OpenDoorHistoryEntityManager::~OpenDoorHistoryEntityManager() = default;

std::string OpenDoorHistoryEntityManager::recordIdentifier(const OptionalText& userID, const OptionalText& userType,
                                                           const OptionalText& deviceId, const std::string& fixedText) {
    return base64(userID.value_or("") + userType.value_or("") + deviceId.value_or("") + fixedText);
}

std::string OpenDoorHistoryEntityManager::recordText(const Records& records) {
    std::string text;
    for (const auto& record : records) {
        if (!text.empty()) {
            text += "|";
        }
        text += record->systemAccountID().value_or("") + "," + record->userType().value_or("") + "," +
                record->deviceId().value_or("") + "," + record->communityID().value_or("") + "," +
                openTimeText(record->openTime()) + "," + record->openType().value_or("") + "," +
                record->base64String().value_or("");
    }
    return text;
}

void OpenDoorHistoryEntityManager::saveOpenDoorList(OptionalText deviceId, OptionalText openType) {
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
        history.insertOpenDoorHistoryEntity(record);
    }
    record->setSystemAccountID(scope.systemAccountID());
    record->setCommunityID(scope.communityID());
    record->setDeviceId(deviceId);
    record->setOpenType(openType);
    record->setUserType(std::string(kRecordUserType));
    record->setBase64String(recordIdentifier(scope.systemAccountID(), accountType, deviceId, fixedText_));
    history.save();
}

void OpenDoorHistoryEntityManager::uploadOpenDoorHistoryList() {
    BRIARTON_LOG_VERBOSE("{} {}", kSourceFile, "uploadOpenDoorHistoryList");
    // One reading of the session for the records, the mark and the scope of the reply.
    FixedRecordScope scope = OperationScope::of(session_);
    std::optional<Date> since;
    if (const auto mark = SystemConfigAccessor(scope).systemConfigWithKey(std::string(kUploadMarkKey))) {
        if (const auto value = mark->value(); value && !value->empty()) {
            since = StringExtra::dateValue(*value);
        }
    }
    const Records records = OpenDoorHistoryEntityAccessor(scope).openDoorHistoryEntitysWithUpdateTime(since);
    const std::string text = recordText(records);
    if (text.empty()) {
        return;
    }
    Dict form = Dict::object();
    form["TimestampUpload"] = openTimeText(records.back()->openTime());
    form["accessRecords"] = text;
    OperationScope::addOperation(operationQueue(), std::move(scope), processor_,
                                 &OpenDoorHistoryEntityProcessor::uploadOpenDoorHistoryList, std::move(form));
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
        const auto row = configs.systemConfigWithKeyOrNew(kUploadMarkKey);
        // The text sorts as the time it names.
        if (!row->value() || *row->value() < value) {
            row->setValue(value);
        }
    }
    configs.save();
}

}  // namespace briarton
