#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// Where a configuration item was tapped: each place dispatches its own way.
enum class DispatchVariant { LauncherItem, HomeModuleRow, PropertyModuleRow, Ad };

// What a tap on a configuration item opens or shows.
enum class DispatchTarget {
    Nothing,
    WebPage,            // WebViewController with webURL (and isActivity)
    ComplainList,
    ReportList,
    BillQuery,
    RentalHome,
    NoticeList,
    CommunityNewsList,  // also given newTitle
    VisitorPass,
    ServiceModules,
    DoorOpening,        // the launcher's door-opening overlay
    DoorLogLine,        // the property tab writes "一键开门" to the log and does nothing else
    NotOpenAlert,       // "此功能未开放，敬请期待！"
    AuthenticationPrompt,  // the gate's question for an unauthenticated user, tag 101
    RegistrationPrompt,    // the gate's question for a visitor, tag 102
};

// The usage statistic a tap sends.
struct DispatchStatistic {
    std::string moduleType;
    std::optional<std::string> moduleId;
    bool operator==(const DispatchStatistic&) const = default;
};

// The decision for one tap: the statistic first, then what opens. Screens opened by a tap are new
// instances pushed with the tab bar hidden, but for the complaint and repair-report lists of the
// module rows, which are the lists' shared instances.
struct DispatchAction {
    std::optional<DispatchStatistic> statistic;
    DispatchTarget target = DispatchTarget::Nothing;
    std::optional<std::string> title;  // the title given to the opened screen; none: unset
    std::string webURL;
    bool isActivity = false;
    // The complaint or repair-report list is the shared one (sharedViewController), not a new one.
    bool sharedList = false;
    // Alerts: the message and the tag (0 for the not-open alert, which has no delegate).
    std::string alertMessage;
    int alertTag = 0;
};

// What the dispatch reads at the moment of the tap, besides the item.
struct DispatchContext {
    std::optional<std::string> userType;  // of the current account; none passes every gate
    std::string loginToken;
    // The activity and shop server's base, without a trailing slash.
    std::string webBase;
    // True only for addresses that may receive the login token (see TokenOrigins).
    std::function<bool(const std::string& url)> mayReceiveToken;
};

// Tags and texts of the gate.
constexpr int kAuthenticationPromptTag = 101;
constexpr int kRegistrationPromptTag = 102;
constexpr const char* kAuthenticationQuestion = "此功能需要用户认证，现在认证吗？";
constexpr const char* kRegistrationQuestion = "此功能需要注册，现在注册吗？";
constexpr const char* kNotOpenMessage = "此功能未开放，敬请期待！";

// The module link dispatch: what a tap on the configuration item does in the given place. A pure
// decision; the screens apply it. Row 0 of the tab screens (the launcher row) is not an item and
// is handled by the screens.
DispatchAction dispatchModuleLink(DispatchVariant variant, const Dict& item, const DispatchContext& context);

// The user-type gate: none when the user may go on, else the prompt to show.
std::optional<DispatchAction> permissionJudge(const std::optional<std::string>& userType);

// The address with the token as its "access_token" parameter, or the address unchanged when it may
// not receive the token.
std::string addressWithToken(const std::string& address, const std::string& token,
                             const std::function<bool(const std::string&)>& mayReceiveToken);

}  // namespace briarton
