#pragma once

#include <string>

#include "Business/AbstractManager.h"
#include "DataAccess/Accessor/SystemConfigAccessor.h"
#include "DataAccess/RecordScope.h"

namespace briarton {

class UserDefaults;

// Keeps the stored application version (the SystemConfig row KEY_APP_VERSION, of no account or
// community) in step with the running one, and purges the whole configuration cache, paging and
// upload marks included, when an update changes it. Runs once on the main thread at start-up,
// before the automatic login.
class VersionUpdateManager : public AbstractManager {
public:
    explicit VersionUpdateManager(BusinessContext& context);

    // The first-run test of the defaults and the program's version.
    void initVersionDataBeforeApplicationFinishLaunching(UserDefaults& defaults);
    // The check itself, for a run that is or is not the first after installation.
    void initVersionDataBeforeApplicationFinishLaunching(bool firstRun, const std::string& runningVersion);

    // Purges every configuration row but the application version, and saves.
    void clearDataBaseTable();

private:
    void storeRunningVersion(const std::string& runningVersion);
    // Saves the settings' changes; a refused save is logged with what it held.
    void saveOrLog(const char* what) const;

    // The application-version row is found whatever its account and community.
    FixedRecordScope noScope_;
    SystemConfigAccessor configs_;
};

}  // namespace briarton
