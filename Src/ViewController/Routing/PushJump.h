#pragma once

#include "Foundation/Dict.h"

namespace briarton {

namespace uikit {
class ViewController;
}

// The screen that a push payload's message type names ({"aps": {"messageType", "messageId"}}),
// made and set up but not yet shown; none for a payload without one of the known types. The login
// token is added to a pushed page address only when the address may receive it (PushJumpSource).
uikit::ViewController* makePushJumpScreen(const UserInfo& payload);

}  // namespace briarton
