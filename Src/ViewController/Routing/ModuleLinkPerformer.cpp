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
        prompt_->setDelegate(nullptr);
    }
}

void ModuleLinkPerformer::setDoorOpener(DoorOpeningOverlay* door) { door_ = door; }

DispatchContext ModuleLinkPerformer::currentContext() {
    DispatchContext context;
    const ModuleLinkSource& source = moduleLinkSource();
    context.webBase = source.webBase;
    context.mayReceiveToken = source.mayReceiveToken;
    if (BusinessManager* managers = businessManager()) {
        const SystemAccountManager& accounts = managers->systemAccountManager();
        context.loginToken = accounts.curLoginAccountToken();
        if (const auto account = accounts.systemAccountWithUserID(accounts.curLoginAccountUserID())) {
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
    case DispatchTarget::RegistrationPrompt: showPrompt(action, host); break;
    case DispatchTarget::DoorOpening:
        if (door_) {
            door_->start(host);
        }
        break;
    case DispatchTarget::DoorLogLine: spdlog::info("一键开门"); break;
    default:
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
    auto* alert = new uikit::AlertView(QString(), QString::fromUtf8(prompt.alertMessage), this, QStringLiteral("取消"),
                                       {QStringLiteral("确定")});
    alert->setProperty("tag", prompt.alertTag);
    prompt_ = alert;
    alert->showIn(host);
}

void ModuleLinkPerformer::alertViewClickedButtonAtIndex(uikit::AlertView* alertView, int buttonIndex) {
    if (buttonIndex != 1 || !pusher_) {
        return;
    }
    const int tag = alertView->property("tag").toInt();
    if (tag == kAuthenticationPromptTag) {
        pusher_->pushViewController(makeAuthenticationScreen(jumpToindex_));
    } else if (tag == kRegistrationPromptTag) {
        pusher_->pushViewController(makeRegistrationScreen());
    }
}

}  // namespace briarton
