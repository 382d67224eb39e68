/*
 * Turns a tap on a configuration item into effects. perform asks dispatchModuleLink for an action,
 * built from the item and a context read from the module link source and the business layer. It
 * uploads the action's statistic if there is one, then shows an alert, a gate prompt, the door
 * overlay or a pushed screen, as the action's target says. A gate prompt is kept in prompt_, and
 * its confirm callback calls answerPrompt, which pushes the authentication or registration screen
 * through pusher_. The door overlay and the prompt are held as QPointer, so they read null once Qt
 * has deleted them.
 */
#include "ViewController/Routing/ModuleLinkPerformer.h"

#include <QVariant>
#include <QWidget>

#include <spdlog/spdlog.h>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Platform/Qt/UIKit/ViewController.h"
#include "ViewController/Base/ReplyDesk.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Base/ViewControllerDelegate.h"
#include "ViewController/Home/DoorOpeningOverlay.h"
#include "ViewController/Routing/ModuleLinkSource.h"
#include "ViewController/Routing/ModuleScreens.h"

namespace briarton {

ModuleLinkPerformer::ModuleLinkPerformer(ViewControllerDelegate* pusher, DoorOpeningOverlay* door, int jumpToindex)
    : pusher_(pusher), door_(door), jumpToindex_(jumpToindex) {}

ModuleLinkPerformer::~ModuleLinkPerformer() {
    // A prompt still showing must not call back into a performer that is gone.
    if (prompt_) {
        // Passing nullptr for receiver and slot removes every connection to this signal, including
        // the confirm callback that captures this.
        QObject::disconnect(prompt_, &uikit::AlertView::clickedButtonAtIndex, nullptr, nullptr);
    }
}

void ModuleLinkPerformer::setDoorOpener(DoorOpeningOverlay* door) { door_ = door; }

// Built fresh for each tap, so a login or a new source between taps is seen; without a business
// manager the token and user type keep DispatchContext's defaults.
DispatchContext ModuleLinkPerformer::currentContext() {
    DispatchContext context;
    const ModuleLinkSource& source = moduleLinkSource();
    context.webBase = source.webBase;
    context.mayReceiveToken = source.mayReceiveToken;
    if (BusinessManager* managers = businessManager()) {
        const SystemAccountManager& accounts = managers->systemAccountManager();
        context.loginToken = accounts.curLoginAccountToken();
        // The user type is filled only while an account is current; otherwise the dispatch sees
        // the default.
        if (const auto account = currentAccount(*managers)) {
            context.userType = account->userType();
        }
    }
    return context;
}

void ModuleLinkPerformer::sendStatistic(const DispatchStatistic& statistic) {
    // Statistics announce nothing: there is no reply to own.
    if (BusinessManager* managers = businessManager()) {
        managers->systemConfigManager().uploadStatisticsInfo(statistic.moduleType, statistic.moduleId);
    }
}

DispatchAction ModuleLinkPerformer::perform(DispatchVariant variant, const Dict& item, QWidget* host) {
    // The dispatch makes every decision; this method only carries out the action and returns it to
    // the caller as it was decided.
    const DispatchAction action = dispatchModuleLink(variant, item, currentContext());
    if (action.statistic) {
        sendStatistic(*action.statistic);
    }
    switch (action.target) {
    case DispatchTarget::Nothing: break;
    case DispatchTarget::NotOpenAlert:
        showMessage(QString::fromUtf8(action.alertMessage));
        break;
    case DispatchTarget::AuthenticationPrompt:
    // Both gate targets share one prompt; the action's alertTag later tells answerPrompt which
    // screen to open.
    case DispatchTarget::RegistrationPrompt: showPrompt(action, host); break;
    case DispatchTarget::DoorOpening:
        // door_ is a QPointer, so an overlay that has been destroyed reads null here and the tap
        // does nothing.
        if (door_) {
            door_->start(host);
        }
        break;
    // This target only writes a log line.
    case DispatchTarget::DoorLogLine: spdlog::info("一键开门"); break;
    default:
        // makeModuleScreen returns null for any target it does not build; a screen made while
        // there is no delegate to push it is deleted.
        if (uikit::ViewController* screen = makeModuleScreen(action)) {
            if (pusher_) {
                pusher_->pushViewController(screen);
            } else {
                delete screen;
            }
        }
        break;
    }
    return action;
}

void ModuleLinkPerformer::showPrompt(const DispatchAction& prompt, QWidget* host) {
    // The tag is copied into the callback, because prompt is a reference that is not kept after
    // this call.
    prompt_ = confirm(QString::fromUtf8(prompt.alertMessage), [this, tag = prompt.alertTag] { answerPrompt(tag); },
                      nullptr, host);
}

void ModuleLinkPerformer::answerPrompt(int tag) {
    // Without a delegate, confirming the prompt opens nothing.
    if (!pusher_) {
        return;
    }
    // A tag that is neither of the two known ones is ignored.
    if (tag == kAuthenticationPromptTag) {
        pusher_->pushViewController(makeAuthenticationScreen(jumpToindex_));
    } else if (tag == kRegistrationPromptTag) {
        pusher_->pushViewController(makeRegistrationScreen());
    }
}

}  // namespace briarton
