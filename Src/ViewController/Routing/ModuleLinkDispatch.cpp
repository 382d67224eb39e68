/*
 * Decides, without acting on it, what a tap on a configuration item does in a given place.
 * dispatchModuleLink first works out the usage statistic and then picks the action. Items whose
 * linkType is not "01" become web pages, with the login token added only when allowed. Module
 * codes first pass the user-type gate for the codes that place gates, and are otherwise mapped by
 * `module` to a screen, an alert or nothing. The statistic is attached last, so every result,
 * prompts included, carries it.
 */
#include "ViewController/Routing/ModuleLinkDispatch.h"

#include "Foundation/DictionaryExtra.h"
#include "ViewController/CommonView/WebBridge/WebAddress.h"

namespace briarton {

namespace {

bool isModuleRow(DispatchVariant variant) {
    return variant == DispatchVariant::HomeModuleRow || variant == DispatchVariant::PropertyModuleRow;
}

// Launcher items send "1002" with their moduleId, and module rows send "1003" with no id. Ads send
// "1001" only when they have a programeId; otherwise they send no statistic.
std::optional<DispatchStatistic> statisticFor(DispatchVariant variant, const Dict& item) {
    switch (variant) {
    case DispatchVariant::LauncherItem: return DispatchStatistic{"1002", textForKey(item, "moduleId")};
    case DispatchVariant::HomeModuleRow:
    case DispatchVariant::PropertyModuleRow: return DispatchStatistic{"1003", std::nullopt};
    case DispatchVariant::Ad:
        if (const auto programeId = textForKey(item, "programeId")) {
            return DispatchStatistic{"1001", programeId};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The codes each place puts behind the gate.
bool gated(DispatchVariant variant, const std::string& link) {
    // Ads are never gated. For example, 10019 is gated for the launcher and the property row but
    // not for the home row.
    if (variant == DispatchVariant::Ad) {
        return false;
    }
    if (link == "10001" || link == "10002" || link == "10003") {
        return true;
    }
    return link == "10019" && variant != DispatchVariant::HomeModuleRow;
}

DispatchAction prompt(DispatchTarget target, const char* message, int tag) {
    DispatchAction action;
    action.target = target;
    action.alertMessage = message;
    action.alertTag = tag;
    return action;
}

DispatchAction webPageAction(DispatchVariant variant, const Dict& item, const DispatchContext& context) {
    DispatchAction action;
    action.target = DispatchTarget::WebPage;
    action.webURL = textForKey(item, "link").value_or("");
    if (variant != DispatchVariant::Ad) {
        action.title = textForKey(item, "moduleTitle");
    }
    // Only launcher items and ads whose linkWithToken is "Y" get the token; module rows never do,
    // and only launcher items are marked as activities.
    const bool withToken = !isModuleRow(variant) && textForKey(item, "linkWithToken") == "Y";
    if (withToken) {
        action.webURL = addressWithToken(action.webURL, context.loginToken, context.mayReceiveToken);
        action.isActivity = variant == DispatchVariant::LauncherItem;
    }
    return action;
}

// What a module code opens once the gate and the visitor check let the tap through.
DispatchAction module(DispatchVariant variant, const std::string& link, const Dict& item,
                      const DispatchContext& context) {
    const bool ad = variant == DispatchVariant::Ad;
    DispatchAction action;
    action.title = ad ? std::nullopt : textForKey(item, "moduleTitle");
    // Returns a copy of the action built so far, title included, with its target set.
    const auto open = [&action](DispatchTarget target) {
        action.target = target;
        return action;
    };
    // Builds a fresh action, so the not-open alert carries no title.
    const auto notOpen = [] {
        DispatchAction alert;
        alert.target = DispatchTarget::NotOpenAlert;
        alert.alertMessage = kNotOpenMessage;
        return alert;
    };
    if (link == "10001" || link == "10002") {
        // Module rows open the shared list with its own title.
        if (isModuleRow(variant)) {
            action.title.reset();
            action.sharedList = true;
        }
        return open(link == "10001" ? DispatchTarget::ComplainList : DispatchTarget::ReportList);
    }
    if (link == "10003") {
        if (ad) {
            action.title = "账单查询";
        }
        return open(DispatchTarget::BillQuery);
    }
    if (link == "10004") {
        return open(DispatchTarget::RentalHome);
    }
    if (link == "10005" || link == "10006") {
        return notOpen();
    }
    if (link == "10007") {
        return open(DispatchTarget::NoticeList);
    }
    if (link == "10008") {
        if (ad) {
            return notOpen();
        }
        action.title.reset();
        action.webURL = context.webBase + "/activity/?" + "access_token=" + context.loginToken +
                        "&userType=" + context.userType.value_or("");
        action.isActivity = true;
        return open(DispatchTarget::WebPage);
    }
    if (link == "10011") {
        if (ad) {
            action.title = "访客通行";
        } else if (context.userType == "05") {
            return prompt(DispatchTarget::RegistrationPrompt, kRegistrationQuestion, kRegistrationPromptTag);
        }
        return open(DispatchTarget::VisitorPass);
    }
    if (link == "10018") {
        return ad ? DispatchAction{} : open(DispatchTarget::CommunityNewsList);
    }
    if (link == "10019") {
        switch (variant) {
        case DispatchVariant::LauncherItem: return open(DispatchTarget::DoorOpening);
        case DispatchVariant::PropertyModuleRow: return open(DispatchTarget::DoorLogLine);
        default: return DispatchAction{};
        }
    }
    if (link == "20001") {
        return ad ? notOpen() : open(DispatchTarget::ServiceModules);
    }
    // Unknown codes, including an empty link, open nothing.
    return DispatchAction{};
}

}  // namespace

// "04" asks for authentication and "05" for registration; any other type, or none, passes.
std::optional<DispatchAction> permissionJudge(const std::optional<std::string>& userType) {
    if (userType == "04") {
        return prompt(DispatchTarget::AuthenticationPrompt, kAuthenticationQuestion, kAuthenticationPromptTag);
    }
    if (userType == "05") {
        return prompt(DispatchTarget::RegistrationPrompt, kRegistrationQuestion, kRegistrationPromptTag);
    }
    return std::nullopt;
}

std::string addressWithToken(const std::string& address, const std::string& token,
                             const std::function<bool(const std::string&)>& mayReceiveToken) {
    // The address is returned unchanged when there is no token, no predicate, or the predicate
    // refuses it.
    if (token.empty() || !mayReceiveToken || !mayReceiveToken(address)) {
        return address;
    }
    return WebAddress::withParameter(address, "access_token", token);
}

DispatchAction dispatchModuleLink(DispatchVariant variant, const Dict& item, const DispatchContext& context) {
    const auto statistic = statisticFor(variant, item);
    DispatchAction action;
    // A missing linkType also counts as not "01" and leads to a web page.
    if (textForKey(item, "linkType") != "01") {
        action = webPageAction(variant, item, context);
    } else {
        const std::string link = textForKey(item, "link").value_or("");
        const auto gate = gated(variant, link) ? permissionJudge(context.userType) : std::nullopt;
        action = gate ? *gate : module(variant, link, item, context);
    }
    action.statistic = statistic;
    return action;
}

}  // namespace briarton
