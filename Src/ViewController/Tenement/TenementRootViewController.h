#pragma once

#include "ViewController/Home/HomeRootViewController.h"

namespace briarton {

// "物业", the property-service tab: the home tab's page (ad carousel, launcher, module rows, the
// service desk behind the phone button) over what the server configures for the property services
// (setting type "02", ad region "03"). It has the tab's plain title, no start-up advertisement,
// reads its cache and asks the server again every time it has appeared, and its module rows
// dispatch as the property tab's: the door code only writes "一键开门" to the log.
class TenementRootViewController : public HomeRootViewController {
    Q_OBJECT
public:
    static constexpr ConfiguredTab kPropertyTab{"02", "03", DispatchVariant::PropertyModuleRow, false};

    explicit TenementRootViewController(QWidget* parent = nullptr);
};

}  // namespace briarton
