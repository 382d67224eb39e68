/*
 * Turns a push notification's payload into the screen it names, built but not yet shown.
 * makePushJumpScreen reads the payload into a PushPayload and refuses owner-only messages for a
 * user whom the PushJumpSource reports as not an owner. It then picks the screen from the
 * payload's screen kind and passes the screen the message id or page address. Web page addresses
 * come from the payload, using the source's token rule and login token.
 */
#include "ViewController/Routing/PushJump.h"

#include <optional>
#include <string>

#include <spdlog/spdlog.h>

#include "Business/Push/PushPayload.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "ViewController/Account/AccountDetailViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Account/UserPermissonRootViewController.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainDetailViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"
#include "ViewController/Routing/PushJumpSource.h"

namespace briarton {

namespace {

// Without an address the page is still made, but no URL is set.
uikit::ViewController* webPage(const std::optional<std::string>& address) {
    auto* screen = new WebViewController;
    if (address) {
        screen->setWebURL(QString::fromStdString(*address));
    }
    return screen;
}

}  // namespace

uikit::ViewController* makePushJumpScreen(const UserInfo& payload) {
    // A missing payload opens nothing.
    if (!payload) {
        return nullptr;
    }
    const PushPayload push = PushPayload::read(*payload);
    const PushJumpSource& source = pushJumpSource();
    // When isOwner is unset this check is skipped.
    if (push.forOwnersOnly && source.isOwner && !source.isOwner()) {
        spdlog::info("push jump: message type {} is for house owners only; nothing opens", push.messageType.value_or(""));
        (new uikit::AlertView(QString(), QStringLiteral("此功能只针对业主开放"), nullptr, QStringLiteral("确定")))->show();
        return nullptr;
    }
    // Converted once for the two detail screens; an absent id leaves their service id unset.
    const std::optional<QString> id =
        push.messageId ? std::optional(QString::fromStdString(*push.messageId)) : std::nullopt;
    switch (push.screen) {
    case PushPayload::Screen::None:
        return nullptr;
    case PushPayload::Screen::WebPage:
        return webPage(push.pageAddress(source.mayReceiveToken, source.loginToken));
    case PushPayload::Screen::ReportDetail: {
        auto* screen = new ReportDetailViewController;
        if (id) {
            screen->setServiceID(*id);
        }
        return screen;
    }
    case PushPayload::Screen::ComplainDetail: {
        auto* screen = new ComplainDetailViewController;
        if (id) {
            screen->setServiceID(*id);
        }
        screen->setComplainType(QString::fromStdString(push.complainType));
        return screen;
    }
    case PushPayload::Screen::AccountDetail: {
        auto* screen = new AccountDetailViewController;
        // The account detail takes its id under checkId in a dictionary; without a message id the
        // dictionary stays empty.
        Dict detail = Dict::object();
        if (push.messageId) {
            detail["checkId"] = *push.messageId;
        }
        screen->setADic(detail);
        return screen;
    }
    case PushPayload::Screen::UserHouseList:
        return new UserHouseListViewController;
    case PushPayload::Screen::UserPermission:
        return new UserPermissonRootViewController;
    }
    // Reached only for a screen value outside the enumerators handled above.
    return nullptr;
}

}  // namespace briarton
