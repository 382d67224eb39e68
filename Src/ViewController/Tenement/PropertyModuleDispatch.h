#pragma once

#include <QString>

#include "Foundation/Dict.h"

namespace briarton {

// What a tap on a configured item of the property-service tab does: its launcher items and its
// module rows. A pure decision, which the tab applies.
enum class PropertyModuleAction {
    Nothing,              // a code outside the table, or one whose screen does not exist yet
    WebPage,              // the item's link, titled with its moduleTitle
    AskToAuthenticate,    // the gate, user type "04"
    AskToRegister,        // the gate, user type "05"
    NotOpenYet,           // "此功能未开放，敬请期待！"
    ComplaintList,
    ReportList,
    BillQuery,
    ServiceModules,
    DoorOpening,          // launcher: the door attempt; module row: only the log line "一键开门"
};

enum class PropertyModulePlace { Launcher, ModuleRow };

PropertyModuleAction propertyModuleAction(const Dict& item, const QString& userType, PropertyModulePlace place);

}  // namespace briarton
