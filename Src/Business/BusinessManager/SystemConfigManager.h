#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Business/AbstractManager.h"
#include "Business/Image/Picture.h"
#include "Business/SessionRecordScope.h"
#include "DataAccess/Accessor/SystemConfigAccessor.h"

namespace briarton {

class Session;
class SystemConfigProcessor;

// Keeps the server-side configuration (module pages and rows of the home and property-service
// tabs, the further modules, the advertisements of four screens, the start-up advertisement) and
// the data dictionaries as SystemConfig rows with the version the server gave them, sends that
// version with the next request and replaces a row only when the server has a newer version. It
// also carries the department, yellow-page, dial-out, web-photo upload and statistics requests,
// which store nothing.
//
// A reply is filed under the account and community that were current when its request was made. A
// reply that is not new (isNew other than "1") or that brings no configuration leaves the cached
// row as it was; only the start-up advertisement, which has no version, is stored on every
// successful reply.
class SystemConfigManager : public AbstractManager {
public:
    using OptionalText = std::optional<std::string>;
    using Record = SystemConfigAccessor::Record;
    using Records = SystemConfigAccessor::Records;

    // Row keys; page and expand rows add "_" and the setting type, advertisements "_", the region,
    // "_" and the community id.
    static constexpr const char* kPageConfigKey = "KEY_PAGE_COMFIG_TYPE_HOME";
    static constexpr const char* kExpandConfigKey = "KEY_EXPAND_COMFIG_TYPE_HOME";
    static constexpr const char* kServiceConfigKey = "KEY_SERVICE_COMFIG_TYPE_HOME";
    static constexpr const char* kAdConfigKey = "KEY_AD_COMFIG_TYPE_HOME";
    static constexpr const char* kStartAdConfigKey = "KEY_STARTAD_COMFIG_TYPE_HOME";
    // The level a caller passes when it has no cached row (or the row has none).
    static constexpr const char* kDefaultSettingLevel = "03";

    static std::string pageConfigKey(const std::string& settingType);
    static std::string expandConfigKey(const std::string& settingType);
    static std::string adConfigKey(const std::string& advertRegion, const OptionalText& communityID);

    explicit SystemConfigManager(BusinessContext& context);
    ~SystemConfigManager() override;

    // The rows, on the calling thread's store context, of the current account and community.
    Record newSystemConfig() const { return configs_.newSystemConfig(); }
    [[nodiscard]] bool insertSystemConfig(const Record& record) const { return configs_.insertSystemConfig(record); }
    [[nodiscard]] bool deleteSystemConfig(const Record& record) const { return configs_.deleteSystemConfig(record); }
    // Marks every row of every account and community deleted but the application-version row;
    // the caller saves.
    void deleteAllSystemConfigs() const { configs_.deleteAllSystemConfigs(); }
    Records systemConfigs() const { return configs_.systemConfigs(); }
    [[nodiscard]] bool save() const { return configs_.save(); }
    Record systemConfigWithKey(OptionalText key) const { return configs_.systemConfigWithKey(std::move(key)); }
    Record systemConfigForAllUserWithKey(OptionalText key) const {
        return configs_.systemConfigForAllUserWithKey(std::move(key));
    }

    // The requests, from any thread. Each answers on the main thread under its raw name with "_UI"
    // appended (REQUEST_PAGE_CONFIG_RESPONSE_UI...), but the statistics, which answer nothing. The
    // forms stop at the first missing value; versionNo is the cached row's version, left out when
    // there is none.
    void requestDictionaryWithType(OptionalText dataType);
    void requestDepartmentList();
    void requestpageConfig(OptionalText settingLevel, OptionalText settingType);
    void requestExpandConfig(OptionalText settingLevel, OptionalText settingType);
    void requestServiceConfig(OptionalText settingLevel);
    void requestAdConfig(OptionalText settingLevel, OptionalText advertRegion);
    void requestStartAdConfig(OptionalText settingLevel, OptionalText communityId);
    void requestYellowPageList(OptionalText sortId, OptionalText pageIndex);
    void requestYellowPageMore(OptionalText sortId, OptionalText pageIndex);
    void requestPhoneDialOut(OptionalText yellowPageId);
    // The photo of an in-application web page; answered as UPLOAD_IMAGE_TO_SERVER_UI.
    void uploadImageToServer(OptionalText fileType, const Picture& picture);
    // Leaves out each missing value on its own.
    void uploadStatisticsInfo(OptionalText moduleType, OptionalText moduleId);

private:
    struct StoreRule;

    void requestDictionaryWithTypeRespone(const Notification& notification);
    void requestDepartmentListRespone(const Notification& notification);
    void requestpageConfigRespone(const Notification& notification);
    void requestExpandConfigRespone(const Notification& notification);
    void requestServiceConfigRespone(const Notification& notification);
    void requestAdConfigRespone(const Notification& notification);
    void requestStartAdConfigRespone(const Notification& notification);
    void requestYellowPageListRespone(const Notification& notification);
    void requestYellowPageMoreRespone(const Notification& notification);
    void requestPhoneDialOutRespone(const Notification& notification);
    void uploadImageToServerRespone(const Notification& notification);

    // Queues the request in the session's present scope; the cached version of versionKey, when
    // given and the row has one, ends the form as versionNo.
    void queueVersioned(void (SystemConfigProcessor::*selector)(const RequestArgument&), Dict form,
                        bool formComplete, const std::optional<std::string>& versionKey);
    void queueVersioned(FixedRecordScope scope, void (SystemConfigProcessor::*selector)(const RequestArgument&),
                        Dict form, bool formComplete, const std::optional<std::string>& versionKey);
    void queue(void (SystemConfigProcessor::*selector)(const RequestArgument&), RequestArgument form);
    // Stores the reply under the key by the rule (when the reply passes it), then announces it.
    void storeAndAnnounce(const Notification& notification, const Announcement& announcement, const StoreRule& rule,
                          const std::function<std::optional<std::string>(const Dict&, const RecordScope&)>& key);

    Session& session_;
    SessionRecordScope sessionScope_;
    SystemConfigAccessor configs_;
    std::shared_ptr<SystemConfigProcessor> processor_;
    // One writer at a time finds or creates a row, so two replies never give a key two rows.
    std::mutex storeMutex_;
};

}  // namespace briarton
