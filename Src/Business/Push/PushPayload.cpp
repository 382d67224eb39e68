/*
 * Reads a push payload by matching its message type against a fixed table of known codes, and
 * builds a web page's address from the message id. read fills the screen, complaint kind, token
 * separator and owner flag from the matching row; pageAddress then joins the address and token
 * with the separator read chose.
 */
#include "Business/Push/PushPayload.h"

#include <array>
#include <string_view>

#include "Foundation/DictionaryExtra.h"

namespace briarton {

namespace {

struct KnownType {
    std::string_view code;
    PushPayload::Screen screen;
    std::string_view complainType;
    std::string_view tokenSeparator;
    bool forOwnersOnly;
};

using Screen = PushPayload::Screen;

// read scans the rows in order and takes the first whose code equals the message type exactly, so
// "6" or " 06" match nothing.
constexpr std::array<KnownType, 9> kKnownTypes{{
    {"666", Screen::WebPage, "", "?access_token=", false},
    {"06", Screen::WebPage, "", "&token=", false},
    {"03", Screen::ReportDetail, "", "", false},
    {"04", Screen::ComplainDetail, "02", "", false},
    {"05", Screen::ComplainDetail, "03", "", false},
    {"07", Screen::AccountDetail, "", "", true},
    {"08", Screen::UserHouseList, "", "", true},
    {"09", Screen::UserPermission, "", "", false},
    {"10", Screen::UserPermission, "", "", false},
}};

}  // namespace

PushPayload PushPayload::read(const Dict& payload) {
    PushPayload push;
    if (!payload.is_object()) {
        return push;
    }
    const auto aps = payload.find("aps");
    if (aps == payload.end() || !aps->is_object()) {
        return push;
    }
    push.alert = textForKey(*aps, "alert").value_or("");
    push.messageType = textForKey(*aps, "messageType");
    // Without a text message type the payload opens nothing, and messageId is not read.
    if (!push.messageType) {
        return push;
    }
    for (const KnownType& known : kKnownTypes) {
        if (*push.messageType == known.code) {
            push.screen = known.screen;
            push.complainType = known.complainType;
            push.tokenSeparator = known.tokenSeparator;
            push.forOwnersOnly = known.forOwnersOnly;
            // The message id is read only for a known type, so an unknown type leaves it absent as
            // well.
            push.messageId = textForKey(*aps, "messageId");
            break;
        }
    }
    return push;
}

std::optional<std::string> PushPayload::pageAddress(const std::function<bool(const std::string&)>& mayReceiveToken,
                                                    const std::function<std::string()>& loginToken) const {
    if (screen != Screen::WebPage || !messageId) {
        return std::nullopt;
    }
    if (!mayReceiveToken || !loginToken || !mayReceiveToken(*messageId)) {
        return messageId;
    }
    // With messageId "P", separator "&token=" and token "T" the address is "P&token=T".
    return *messageId + tokenSeparator + loginToken();
}

}  // namespace briarton
