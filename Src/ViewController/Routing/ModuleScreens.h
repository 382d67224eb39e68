#pragma once

#include <optional>
#include <string>

#include "ViewController/Routing/ModuleLinkDispatch.h"

namespace briarton {

namespace uikit {
class ViewController;
}

// The screen a dispatch opens, made and set up as its action says (title, address, flags), with the
// tab bar hidden on push; none for an action that opens no screen.
uikit::ViewController* makeModuleScreen(const DispatchAction& action);

// The service desk's phone list, opened from the navigation bar's phone button.
uikit::ViewController* makeCallCenterScreen();

// The gate's answers: the house-binding form, standing at jumpToindex in its navigation stack, and
// the registration screen.
uikit::ViewController* makeAuthenticationScreen(int jumpToindex);
uikit::ViewController* makeRegistrationScreen();
// The community switch, as the home tab's title opens it.
uikit::ViewController* makeCommunitySwitchScreen();

}  // namespace briarton
