#pragma once

#include <optional>
#include <string>

#include "ViewController/Home/ModuleLinkDispatch.h"

namespace briarton {

namespace uikit {
class ViewController;
}
class BaseViewController;

// The screen a dispatch opens, made and set up as its action says (title, address, flags), with the
// tab bar hidden on push; none for an action that opens no screen. Screens whose own work has not
// come yet open as a titled page with a back button.
uikit::ViewController* makeModuleScreen(const DispatchAction& action);

// The service desk's phone list, opened from the navigation bar's phone button.
uikit::ViewController* makeCallCenterScreen();

// The gate's answers: the house-binding form, standing at jumpToindex in its navigation stack, and
// the registration screen.
uikit::ViewController* makeAuthenticationScreen(int jumpToindex);
uikit::ViewController* makeRegistrationScreen();
// The community switch, as the home tab's title opens it.
uikit::ViewController* makeCommunitySwitchScreen();

// A page of the given title with a back button, for a screen whose own work has not come yet.
BaseViewController* makeModuleShell(const std::optional<std::string>& title, const char* objectName);

}  // namespace briarton
