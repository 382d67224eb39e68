#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Door/openDoor/DoorFeedback.h"
#include "Door/openDoor/OpenDoorController.h"

namespace briarton {

// What the module link dispatch needs from the application beyond the business layer: the shop and
// activity server's base, which page addresses may receive the login token, and how to start a door
// attempt. The application sets it at start-up; until then no token is added and no door opens.
struct ModuleLinkSource {
    std::string webBase;
    std::function<bool(const std::string& url)> mayReceiveToken;
    // The door-opening overlay's maker of an attempt (DoorOpeningOverlay::AttemptMaker).
    std::function<std::unique_ptr<OpenDoorController>(DoorFeedback& feedback)> doorAttempt;
    // The application's download page that the invitation share links to.
    std::string downloadPage;
    // The community server's base ("…/backend"), for the pages it serves itself.
    std::string serverBase;
    // The base of the operator's own pages (the about page, the terms); empty: webBase.
    std::string operatorSite;
};

void setModuleLinkSource(ModuleLinkSource source);
const ModuleLinkSource& moduleLinkSource();

}  // namespace briarton
