#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// What a push payload ({"aps": {"alert", "messageType", "messageId"}}) asks of the application: the
// text to show, and which screen to open about which subject. The payload comes from outside, so
// it is read strictly: a message type opens a screen only when it is one of the known codes exactly
// as written, and a value that is not text (a number, a list, null) counts as absent.
struct PushPayload {
    enum class Screen {
        None,            // an unknown or missing message type: nothing opens
        WebPage,         // "666", "06": the page at the message id
        ReportDetail,    // "03"
        ComplainDetail,  // "04", "05"
        AccountDetail,   // "07": the binding request of the message id
        UserHouseList,   // "08"
        UserPermission,  // "09", "10"
    };

    // aps → alert, or the empty text.
    std::string alert;
    // aps → messageType as it was sent, when it is text.
    std::optional<std::string> messageType;
    Screen screen = Screen::None;
    // aps → messageId: a page address for a web page, else the id of a report, complaint or binding
    // request. Absent is passed on as absent: the opened screen decides what that shows.
    std::optional<std::string> messageId;
    // A complaint's kind: "02" for type "04", "03" for type "05".
    std::string complainType;
    // A web page's join between the address and the login token: "?access_token=" or "&token=".
    std::string tokenSeparator;
    // Account review and the house list concern the house's owner only; whoever is logged in on
    // the phone receives the push.
    bool forOwnersOnly = false;

    static PushPayload read(const Dict& payload);

    // A web page's address: the message id, followed by the separator and the login token only
    // when mayReceiveToken accepts the address (a push names any address, and the token must not
    // travel to a host that is not ours). Without either function, the bare address. None without
    // a message id.
    std::optional<std::string> pageAddress(const std::function<bool(const std::string&)>& mayReceiveToken,
                                           const std::function<std::string()>& loginToken) const;
};

}  // namespace briarton
