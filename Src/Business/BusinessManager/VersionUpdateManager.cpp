/*
 * Keeps the stored application version in step with the running one at start-up and purges the
 * configuration rows when it changes. The defaults overload derives the first-run flag and the
 * version and hands them to the two-argument check. That check tells apart four cases: a first
 * run, an unchanged version, a changed version, and no stored version at all. Every write ends in
 * one save through saveOrLog, whose failure is only logged.
 */
#include "Business/BusinessManager/VersionUpdateManager.h"

#include "Foundation/Log.h"
#include "Foundation/SystemUtils.h"

namespace briarton {

// Members are built in declaration order, so noScope_ must stay declared before configs_, which
// reads through it.
VersionUpdateManager::VersionUpdateManager(BusinessContext& context) : AbstractManager(context), configs_(noScope_) {}

void VersionUpdateManager::initVersionDataBeforeApplicationFinishLaunching(UserDefaults& defaults) {
    initVersionDataBeforeApplicationFinishLaunching(SystemUtils::applicationIsFirstNewSetupRun(defaults),
                                                    SystemUtils::programVersion());
}

void VersionUpdateManager::initVersionDataBeforeApplicationFinishLaunching(bool firstRun,
                                                                           const std::string& runningVersion) {
    const auto row = configs_.systemConfigForAllUserWithKey(std::string(SystemConfigAccessor::kAppVersionKey));
    // A first run after installation purges nothing: an existing version row is kept as it is,
    // otherwise the running version is written.
    if (firstRun) {
        BRIARTON_LOG_VERBOSE("initVersionDataBeforeApplicationFinishLaunching:应用程序第一次安装，不执行覆盖安装");
        if (row) {
            return;
        }
        BRIARTON_LOG_VERBOSE("initVersionDataBeforeApplicationFinishLaunching1:保存版本信息");
        storeRunningVersion(runningVersion);
        return;
    }
    if (row) {
        // Example: stored "2.3" and running "2.3" return here; stored "2.3" and running "2.4" go
        // on to the purge.
        if (row->value() == runningVersion) {
            BRIARTON_LOG_VERBOSE(
                "initVersionDataBeforeApplicationFinishLaunching:老的版本号和现在的版本号一样，不执行覆盖安装");
            return;
        }
        // The purge and the new version are written in one save.
        configs_.deleteAllSystemConfigs();
        // deleteAllSystemConfigs spares the application-version row, so the row found above is
        // still live and only its value changes.
        row->setValue(runningVersion);
        saveOrLog("the stored data of the earlier version");
        BRIARTON_LOG_VERBOSE("initVersionDataBeforeApplicationFinishLaunching:覆盖安装结束");
        return;
    }
    BRIARTON_LOG_VERBOSE(
        "initVersionDataBeforeApplicationFinishLaunching2:找不到老的版本信息，可能是很老的版本,无法执行覆盖操作");
    // Not a first run and no version row: the stored data's version is unknown, so everything is
    // purged and a fresh version row is inserted.
    configs_.deleteAllSystemConfigs();
    storeRunningVersion(runningVersion);
}

// Unlike the start-up check, this leaves the stored version as it is.
void VersionUpdateManager::clearDataBaseTable() {
    configs_.deleteAllSystemConfigs();
    saveOrLog("the stored settings");
}

void VersionUpdateManager::storeRunningVersion(const std::string& runningVersion) {
    auto row = configs_.newSystemConfig();
    row->setKey(std::string(SystemConfigAccessor::kAppVersionKey));
    row->setValue(runningVersion);
    // The save runs only when the insert is accepted.
    if (configs_.insertSystemConfig(row)) {
        saveOrLog("the running version");
    }
}

void VersionUpdateManager::saveOrLog(const char* what) const {
    // A failed save is logged and not reported to the caller.
    if (!configs_.save()) {
        spdlog::warn("{} could not be written; the next start tries again", what);
    }
}

}  // namespace briarton
