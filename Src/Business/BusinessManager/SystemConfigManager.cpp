/*
 * Queues the configuration requests (dictionaries, page, module, service, advert and start-advert
 * settings, yellow pages, dial-out, uploads and statistics) to a SystemConfigProcessor, each bound
 * to the session's record scope at queue time. For the versioned settings, a complete form also
 * carries the version of the cached row under "versionNo". On reply, storeAndAnnounce writes the
 * setting into a row keyed by its type, region or community, as that kind's StoreRule dictates.
 * The key builders are used both when a request is made and when its reply is stored, so the
 * version that is read and the row that is written are the same one. Every reply is announced,
 * whether or not it was stored.
 */
#include "Business/BusinessManager/SystemConfigManager.h"

#include <functional>
#include <utility>

#include "Business/OperationScope.h"
#include "Business/Processor/SystemConfigProcessor.h"
#include "Business/RequestForm.h"
#include "Communication/ServiceInterface.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/Log.h"

namespace briarton {

namespace {

// Tag put before the verbose log lines of this manager.
constexpr const char* kConfigFile = "SystemConfigManager";

using OptionalText = SystemConfigManager::OptionalText;
using RequestForm::checkedValueAndKeyList;
using RequestForm::valueAndKeyList;

// A reply member as text: texts as they are, numbers in decimal; nothing when absent or null.
OptionalText textOf(const Dict& reply, const char* key) {
    // Examples: {"versionNo": 3} gives "3", {"value": "x"} gives "x", and an object or array
    // member gives its JSON text.
    const auto it = reply.find(key);
    if (it == reply.end() || it->is_null()) {
        return std::nullopt;
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Only the text "0" counts as success. A numeric 0 or a missing ResultCode (which is compared as
// null) fails.
bool isSuccess(const Dict& reply) { return reply.value("ResultCode", Dict()) == Dict("0"); }

}  // namespace

// Which replies a kind of row takes and which of its fields it writes.
struct SystemConfigManager::StoreRule {
    enum class When {
        New,          // isNew is "1" and the reply brings its configuration
        BringsValue,  // the reply brings its configuration, whatever isNew says
        AnySuccess,   // every successful reply; an absent value clears the row's
    };
    // Decides which replies may write a row at all; see the enumerators.
    When when;
    const char* valueKey;  // the reply member that becomes the row's value
    // Whether the reply's versionNo replaces the row's version.
    bool writesVersion;
    // Whether the reply's settingLevel replaces the row's level.
    bool writesLevel;
};

// The same key is used when the cached version is read for a request and when the reply is stored,
// so both land on one row per settingType.
std::string SystemConfigManager::pageConfigKey(const std::string& settingType) {
    return std::string(kPageConfigKey) + "_" + settingType;
}

std::string SystemConfigManager::expandConfigKey(const std::string& settingType) {
    return std::string(kExpandConfigKey) + "_" + settingType;
}

// Gives one row per region and community. An absent community ID adds nothing after the last
// underscore.
std::string SystemConfigManager::adConfigKey(const std::string& advertRegion, const OptionalText& communityID) {
    return std::string(kAdConfigKey) + "_" + advertRegion + "_" + communityID.value_or("");
}

// configs_ is built from sessionScope_, so sessionScope_ has to be declared before it: members are
// initialized in declaration order.
SystemConfigManager::SystemConfigManager(BusinessContext& context)
    : AbstractManager(context),
      session_(context.session),
      sessionScope_(context.session),
      configs_(sessionScope_),
      processor_(std::make_shared<SystemConfigProcessor>(context.service, context.center)) {
    observe(ConfigAnnouncements::kDictionary, &SystemConfigManager::requestDictionaryWithTypeRespone);
    observe(ConfigAnnouncements::kDepartmentList, &SystemConfigManager::requestDepartmentListRespone);
    observe(ConfigAnnouncements::kPageConfig, &SystemConfigManager::requestpageConfigRespone);
    observe(ConfigAnnouncements::kExpandConfig, &SystemConfigManager::requestExpandConfigRespone);
    observe(ConfigAnnouncements::kServiceConfig, &SystemConfigManager::requestServiceConfigRespone);
    observe(ConfigAnnouncements::kAdConfig, &SystemConfigManager::requestAdConfigRespone);
    observe(ConfigAnnouncements::kStartAdConfig, &SystemConfigManager::requestStartAdConfigRespone);
    observe(ConfigAnnouncements::kYellowPageList, &SystemConfigManager::requestYellowPageListRespone);
    observe(ConfigAnnouncements::kYellowPageMore, &SystemConfigManager::requestYellowPageMoreRespone);
    observe(ConfigAnnouncements::kPhoneDialOut, &SystemConfigManager::requestPhoneDialOutRespone);
    observe(ConfigAnnouncements::kUploadImage, &SystemConfigManager::uploadImageToServerRespone);
}

SystemConfigManager::~SystemConfigManager() = default;

// For requests that have no version; the scope is still fixed when the request is queued.
void SystemConfigManager::queue(void (SystemConfigProcessor::*selector)(const RequestArgument&),
                                RequestArgument form) {
    OperationScope::addOperation(operationQueue(), OperationScope::of(session_), processor_, selector,
                                 std::move(form));
}

void SystemConfigManager::queueVersioned(void (SystemConfigProcessor::*selector)(const RequestArgument&), Dict form,
                                         bool formComplete, const std::optional<std::string>& versionKey) {
    // One reading of the session for both the cached version and the scope of the reply.
    queueVersioned(OperationScope::of(session_), selector, std::move(form), formComplete, versionKey);
}

void SystemConfigManager::queueVersioned(FixedRecordScope scope,
                                         void (SystemConfigProcessor::*selector)(const RequestArgument&), Dict form,
                                         bool formComplete, const std::optional<std::string>& versionKey) {
    // The cached version is added only when the form is complete and a key is known. If the key
    // has no stored row, versionNo is left out.
    if (formComplete && versionKey) {
        // Reads with the same scope that goes with the request, so the version comes from the row
        // that the reply will be written to.
        const SystemConfigAccessor configs(scope);
        if (const auto row = configs.systemConfigWithKey(*versionKey)) {
            setObjectExtra(form, row->version(), std::string("versionNo"));
        }
    }
    OperationScope::addOperation(operationQueue(), std::move(scope), processor_, selector, std::move(form));
}

void SystemConfigManager::requestDictionaryWithType(OptionalText dataType) {
    BRIARTON_LOG_VERBOSE("{} {}", kConfigFile, "requestDictionaryWithType:");
    auto [form, complete] = checkedValueAndKeyList({{"dataType", dataType}});
    // dataType itself is the key, just as requestDictionaryWithTypeRespone stores under the
    // reply's dataType.
    queueVersioned(&SystemConfigProcessor::requestDictionaryWithDic, std::move(form), complete, dataType);
}

void SystemConfigManager::requestDepartmentList() {
    // Sent with no form at all.
    queue(&SystemConfigProcessor::requestDepartmentListWithDic, std::nullopt);
}

void SystemConfigManager::requestpageConfig(OptionalText settingLevel, OptionalText settingType) {
    auto [form, complete] = checkedValueAndKeyList({{"settingLevel", settingLevel}, {"settingType", settingType}});
    queueVersioned(&SystemConfigProcessor::requestpageConfigWithDic, std::move(form), complete,
                   settingType ? std::optional(pageConfigKey(*settingType)) : std::nullopt);
}

void SystemConfigManager::requestExpandConfig(OptionalText settingLevel, OptionalText settingType) {
    auto [form, complete] = checkedValueAndKeyList({{"settingLevel", settingLevel}, {"settingType", settingType}});
    queueVersioned(&SystemConfigProcessor::requestExpandConfigWithDic, std::move(form), complete,
                   settingType ? std::optional(expandConfigKey(*settingType)) : std::nullopt);
}

void SystemConfigManager::requestServiceConfig(OptionalText settingLevel) {
    auto [form, complete] = checkedValueAndKeyList({{"settingLevel", settingLevel}});
    // The service configuration always uses the single key kServiceConfigKey.
    queueVersioned(&SystemConfigProcessor::requestServiceConfigWithDic, std::move(form), complete,
                   std::string(kServiceConfigKey));
}

void SystemConfigManager::requestAdConfig(OptionalText settingLevel, OptionalText advertRegion) {
    auto [form, complete] = checkedValueAndKeyList({{"settingLevel", settingLevel}, {"advertRegion", advertRegion}});
    // The key names the community: one reading of the session for the key, the version and the reply.
    FixedRecordScope scope = OperationScope::of(session_);
    const auto key = advertRegion ? std::optional(adConfigKey(*advertRegion, scope.communityID())) : std::nullopt;
    // requestAdConfigRespone builds the same key from scope.communityID(), so the version and the
    // stored row match.
    queueVersioned(std::move(scope), &SystemConfigProcessor::requestAdConfigWithDic, std::move(form), complete, key);
}

void SystemConfigManager::requestStartAdConfig(OptionalText settingLevel, OptionalText communityId) {
    // Not versioned: the form always carries deviceType "02" besides the caller's values.
    queue(&SystemConfigProcessor::requestStartAdConfigWithDic,
          valueAndKeyList(
              {{"deviceType", std::string("02")}, {"settingLevel", settingLevel}, {"communityId", communityId}}));
}

void SystemConfigManager::requestYellowPageList(OptionalText sortId, OptionalText pageIndex) {
    queue(&SystemConfigProcessor::requestYellowPageListWithDic,
          valueAndKeyList({{"sortId", sortId}, {"pageIndex", pageIndex}}));
}

void SystemConfigManager::requestYellowPageMore(OptionalText sortId, OptionalText pageIndex) {
    queue(&SystemConfigProcessor::requestYellowPageMoreWithDic,
          valueAndKeyList({{"sortId", sortId}, {"pageIndex", pageIndex}}));
}

void SystemConfigManager::requestPhoneDialOut(OptionalText yellowPageId) {
    queue(&SystemConfigProcessor::requestPhoneDialOutWithDic, valueAndKeyList({{"yellowPageId", yellowPageId}}));
}

void SystemConfigManager::uploadImageToServer(OptionalText fileType, const Picture& picture) {
    BRIARTON_LOG_VERBOSE("{} {}", kConfigFile, "uploadImageToServer:withfileIds:");
    Dict form = Dict::object();
    // Without a fileType the form stays an empty object, and the picture is not sent either.
    if (fileType) {
        form["fileType"] = *fileType;
        form["fileIds"] = picture.toDict();
    }
    queue(&SystemConfigProcessor::uploadImageToServerWithDic, std::move(form));
}

void SystemConfigManager::uploadStatisticsInfo(OptionalText moduleType, OptionalText moduleId) {
    BRIARTON_LOG_VERBOSE("{} {}", kConfigFile, "uploadStatisticsInfo:withModuleId:");
    Dict form = Dict::object();
    // Each given value goes into the form under its own key.
    setObjectExtra(form, moduleType, std::string("moduleType"));
    setObjectExtra(form, moduleId, std::string("moduleId"));
    queue(&SystemConfigProcessor::uploadStatisticsInfoWithDic, std::move(form));
}

void SystemConfigManager::storeAndAnnounce(
    const Notification& notification, const Announcement& announcement, const StoreRule& rule,
    const std::function<std::optional<std::string>(const Dict&, const RecordScope&)>& keyOf) {
    const UserInfo& reply = notification.userInfo;
    using When = StoreRule::When;
    // A reply passes only if it is an object whose ResultCode is "0", that carries valueKey
    // (unless the rule is AnySuccess), and, for New, whose isNew is the text "1". For example,
    // {"ResultCode":"0","isNew":"0","value":…} under a New rule is not stored but is still
    // announced.
    const bool passes = reply && reply->is_object() && isSuccess(*reply) &&
                        (rule.when == When::AnySuccess || reply->contains(rule.valueKey)) &&
                        (rule.when != When::New || reply->value("isNew", Dict()) == Dict("1"));
    if (passes) {
        // Inside the operation, the request's scope is used; otherwise the session is read now.
        const FixedRecordScope scope = OperationScope::current() ? *OperationScope::current() : OperationScope::of(session_);
        // When keyOf gives nothing, for example because a reply lacks settingType, nothing is
        // stored.
        if (const auto key = keyOf(*reply, scope)) {
            const SystemConfigAccessor configs(scope);
            // The lock is held across the fetch-or-create, the setters and the save, so two
            // replies for one key do not mix their fields.
            std::lock_guard lock(storeMutex_);
            const auto row = configs.systemConfigWithKeyOrNew(*key);
            if (rule.writesVersion) {
                // A reply without versionNo hands setVersion an empty optional.
                row->setVersion(textOf(*reply, "versionNo"));
            }
            if (rule.writesLevel) {
                row->setSettingLevel(textOf(*reply, "settingLevel"));
            }
            row->setValue(textOf(*reply, rule.valueKey));
            // A failed save is only warned about; the reply is announced all the same.
            if (!configs.save()) {
                spdlog::warn("the setting {} was not stored: the next start asks the server again", *key);
            }
        }
    }
    // Runs for every reply, including failed ones, ones that were not stored and a null userInfo.
    announce(announcement, reply);
}

void SystemConfigManager::requestDictionaryWithTypeRespone(const Notification& notification) {
    // Stores the reply's "values" with its version but no level, keyed by the reply's dataType.
    static const StoreRule rule{StoreRule::When::New, "values", true, false};
    storeAndAnnounce(notification, ConfigAnnouncements::kDictionary, rule,
                     [](const Dict& reply, const RecordScope&) { return textOf(reply, "dataType"); });
}

void SystemConfigManager::requestpageConfigRespone(const Notification& notification) {
    // Stored only for new page settings that bring a value, keyed by pageConfigKey of the reply's
    // settingType.
    static const StoreRule rule{StoreRule::When::New, "value", true, true};
    storeAndAnnounce(notification, ConfigAnnouncements::kPageConfig, rule,
                     [](const Dict& reply, const RecordScope&) -> std::optional<std::string> {
                         const auto type = textOf(reply, "settingType");
                         return type ? std::optional(pageConfigKey(*type)) : std::nullopt;
                     });
}

void SystemConfigManager::requestExpandConfigRespone(const Notification& notification) {
    // The module rows are replaced by every reply that brings them, "not new" ones included.
    static const StoreRule rule{StoreRule::When::BringsValue, "value", true, true};
    storeAndAnnounce(notification, ConfigAnnouncements::kExpandConfig, rule,
                     [](const Dict& reply, const RecordScope&) -> std::optional<std::string> {
                         const auto type = textOf(reply, "settingType");
                         return type ? std::optional(expandConfigKey(*type)) : std::nullopt;
                     });
}

void SystemConfigManager::requestServiceConfigRespone(const Notification& notification) {
    static const StoreRule rule{StoreRule::When::New, "value", true, true};
    // The key is fixed, so a reply that passes needs no key member of its own.
    storeAndAnnounce(notification, ConfigAnnouncements::kServiceConfig, rule,
                     [](const Dict&, const RecordScope&) { return std::optional<std::string>(kServiceConfigKey); });
}

void SystemConfigManager::requestAdConfigRespone(const Notification& notification) {
    static const StoreRule rule{StoreRule::When::New, "value", true, true};
    storeAndAnnounce(notification, ConfigAnnouncements::kAdConfig, rule,
                     [](const Dict& reply, const RecordScope& scope) -> std::optional<std::string> {
                         const auto region = textOf(reply, "advertRegion");
                         return region ? std::optional(adConfigKey(*region, scope.communityID())) : std::nullopt;
                     });
}

void SystemConfigManager::requestStartAdConfigRespone(const Notification& notification) {
    // No version: every successful reply replaces the picture, an absent one included.
    static const StoreRule rule{StoreRule::When::AnySuccess, "value", false, true};
    // Every start advert goes into the single row kStartAdConfigKey.
    storeAndAnnounce(notification, ConfigAnnouncements::kStartAdConfig, rule,
                     [](const Dict&, const RecordScope&) { return std::optional<std::string>(kStartAdConfigKey); });
}

// Department lists are not stored; the reply is only announced.
void SystemConfigManager::requestDepartmentListRespone(const Notification& notification) {
    announce(ConfigAnnouncements::kDepartmentList, notification.userInfo);
}

// Yellow-page pages are not stored; the same holds for the next two replies.
void SystemConfigManager::requestYellowPageListRespone(const Notification& notification) {
    announce(ConfigAnnouncements::kYellowPageList, notification.userInfo);
}

void SystemConfigManager::requestYellowPageMoreRespone(const Notification& notification) {
    announce(ConfigAnnouncements::kYellowPageMore, notification.userInfo);
}

void SystemConfigManager::requestPhoneDialOutRespone(const Notification& notification) {
    announce(ConfigAnnouncements::kPhoneDialOut, notification.userInfo);
}

// The upload reply is announced as it came, with no storing.
void SystemConfigManager::uploadImageToServerRespone(const Notification& notification) {
    announce(ConfigAnnouncements::kUploadImage, notification.userInfo);
}

}  // namespace briarton
