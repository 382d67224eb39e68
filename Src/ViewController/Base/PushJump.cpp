/*
 * Builds the screen that a push payload's aps.messageType names, filled from aps.messageId, or
 * returns null when the payload is malformed, has no type, names an unknown one or is refused. For
 * the web-page types the id is the page address, and the login token may be appended through the
 * functions the push jump source holds.
 */
#include "ViewController/Base/PushJump.h"

#include <optional>
#include <string>

#include <spdlog/spdlog.h>

#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "ViewController/Account/AccountDetailViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Account/UserPermissonRootViewController.h"
#include "ViewController/Base/PushJumpSource.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainDetailViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"

namespace briarton {

namespace {

// The page address with the login token appended in the given form, or the bare address when it
// is not on one of our servers.
std::optional<QString> pageWithToken(const std::optional<std::string>& address, const char* separator) {
    if (!address) {
        return std::nullopt;
    }
    const PushJumpSource& source = pushJumpSource();
    // Without either source function, or for an address not allowed the token, the address passes
    // unchanged; otherwise address A and token T become A, the separator, then T.
    if (!source.mayReceiveToken || !source.loginToken || !source.mayReceiveToken(*address)) {
        return QString::fromStdString(*address);
    }
    return QString::fromStdString(*address + separator + source.loginToken());
}

uikit::ViewController* webPage(const std::optional<QString>& address) {
    auto* screen = new WebViewController;
    // With no id the page opens with no address set.
    if (address) {
        screen->setWebURL(*address);
    }
    return screen;
}

uikit::ViewController* complaint(const std::optional<std::string>& id, const char* complainType) {
    auto* screen = new ComplainDetailViewController;
    if (id) {
        screen->setServiceID(QString::fromStdString(*id));
    }
    screen->setComplainType(QString::fromLatin1(complainType));
    return screen;
}

}  // namespace

uikit::ViewController* makePushJumpScreen(const UserInfo& payload) {
    // Nothing opens for an absent payload or one that is not an object, nor when aps is missing or
    // not an object.
    if (!payload || !payload->is_object()) {
        return nullptr;
    }
    auto aps = payload->find("aps");
    if (aps == payload->end() || !aps->is_object()) {
        return nullptr;
    }
    const std::optional<std::string> type = textForKey(*aps, "messageType");
    const std::optional<std::string> id = textForKey(*aps, "messageId");
    if (!type) {
        return nullptr;
    }
    if (*type == "666") {
        // The two web types differ only in how the token is joined: as the start of a query or as
        // one more parameter.
        return webPage(pageWithToken(id, "?access_token="));
    }
    if (*type == "06") {
        return webPage(pageWithToken(id, "&token="));
    }
    if (*type == "03") {
        auto* screen = new ReportDetailViewController;
        if (id) {
            screen->setServiceID(QString::fromStdString(*id));
        }
        return screen;
    }
    if (*type == "04") {
        // Types 04 and 05 open the same detail screen and differ only in the complaint type passed
        // on.
        return complaint(id, "02");
    }
    if (*type == "05") {
        return complaint(id, "03");
    }
    const PushJumpSource& source = pushJumpSource();
    // This check runs before types 07 and 08 are matched, so a refusal shows an alert and returns
    // null instead of a screen.
    if ((*type == "07" || *type == "08") && source.isOwner && !source.isOwner()) {
        spdlog::info("push jump: message type {} is for house owners only; nothing opens", *type);
        (new uikit::AlertView(QString(), QStringLiteral("此功能只针对业主开放"), nullptr, QStringLiteral("确定")))->show();
        return nullptr;
    }
    if (*type == "07") {
        auto* screen = new AccountDetailViewController;
        Dict detail = Dict::object();
        if (id) {
            detail["checkId"] = *id;
        }
        screen->setADic(detail);
        return screen;
    }
    if (*type == "08") {
        return new UserHouseListViewController;
    }
    if (*type == "09" || *type == "10") {
        return new UserPermissonRootViewController;
    }
    return nullptr;
}

}  // namespace briarton
