// Arbitrary bytes as a push payload, as the application receives one (JSON text read within the
// reply reader's bounds; bytes that are no JSON also as a message type and id of their own).
// Whatever the payload holds:
//  - only a message type that is exactly one of the known codes opens a screen, and only a known one;
//  - a message id that is not text is absent, and one that is text comes out unchanged;
//  - the login token joins a page address only when the address may receive it, and then only at
//    its end, after the type's separator; nothing but a page has an address;
//  - the alert is the payload's alert text or empty.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "Business/Push/PushPayload.h"
#include "Foundation/ReplyParser.h"

namespace {

using briarton::Dict;
using briarton::PushPayload;
using Screen = PushPayload::Screen;

constexpr std::string_view kToken = "Zq7tokenSecret91";
constexpr std::string_view kOurs = "https://ours.example/";

[[noreturn]] void fault(const char* what, const Dict& payload) {
    fprintf(stderr, "push_payload_fuzz: %s: %s\n", what,
            payload.dump(-1, ' ', false, Dict::error_handler_t::replace).c_str());
    __builtin_trap();
}

const Dict* textAt(const Dict& payload, const char* key) {
    if (!payload.is_object() || !payload.contains("aps") || !payload["aps"].is_object()) {
        return nullptr;
    }
    const Dict& aps = payload["aps"];
    return aps.contains(key) && aps[key].is_string() ? &aps[key] : nullptr;
}

// The screen each code opens, from the table of message types.
std::optional<Screen> screenOfCode(const std::string& code) {
    static constexpr std::array<std::pair<std::string_view, Screen>, 9> known{{
        {"666", Screen::WebPage},
        {"06", Screen::WebPage},
        {"03", Screen::ReportDetail},
        {"04", Screen::ComplainDetail},
        {"05", Screen::ComplainDetail},
        {"07", Screen::AccountDetail},
        {"08", Screen::UserHouseList},
        {"09", Screen::UserPermission},
        {"10", Screen::UserPermission},
    }};
    for (const auto& [c, screen] : known) {
        if (code == c) {
            return screen;
        }
    }
    return std::nullopt;
}

void check(const Dict& payload) {
    const PushPayload push = PushPayload::read(payload);

    const Dict* type = textAt(payload, "messageType");
    const std::optional<Screen> expected = type ? screenOfCode(type->get<std::string>()) : std::nullopt;
    if (push.screen != expected.value_or(Screen::None)) {
        fault("a screen the message type does not name", payload);
    }

    const Dict* id = textAt(payload, "messageId");
    if (push.screen == Screen::None ? push.messageId.has_value()
                                    : (id ? push.messageId != id->get<std::string>() : push.messageId.has_value())) {
        fault("a message id other than the payload's text", payload);
    }

    const Dict* alert = textAt(payload, "alert");
    if (push.alert != (alert ? alert->get<std::string>() : std::string())) {
        fault("an alert other than the payload's text", payload);
    }

    if (push.forOwnersOnly != (push.screen == Screen::AccountDetail || push.screen == Screen::UserHouseList)) {
        fault("the owners' gate on the wrong screen", payload);
    }
    if ((push.screen == Screen::ComplainDetail) != (push.complainType == "02" || push.complainType == "03")) {
        fault("a complaint kind on the wrong screen", payload);
    }

    std::optional<std::string> asked;
    const auto ours = [&asked](const std::string& url) {
        asked = url;
        return url.rfind(kOurs, 0) == 0;
    };
    const auto token = [] { return std::string(kToken); };
    const std::optional<std::string> address = push.pageAddress(ours, token);
    if (push.screen != Screen::WebPage || !push.messageId) {
        if (address || asked) {
            fault("an address for what is no page", payload);
        }
        return;
    }
    if (asked != push.messageId) {
        fault("the token gate asked about another address", payload);
    }
    const std::string& page = *push.messageId;
    const bool tokenAllowed = page.rfind(kOurs, 0) == 0;
    const std::string separator = type && type->get<std::string>() == "666" ? "?access_token=" : "&token=";
    if (address != (tokenAllowed ? page + separator + std::string(kToken) : page)) {
        fault("the token joined an address it may not reach, or joined it wrongly", payload);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Dict payload = briarton::ReplyParser::parse(text);
    check(payload);
    if (payload.is_discarded()) {
        // The bytes as the type and the id: the first line the type, the rest the id.
        const std::size_t line = text.find('\n');
        check(Dict{{"aps",
                    {{"messageType", text.substr(0, line)},
                     {"messageId", line == std::string::npos ? std::string() : text.substr(line + 1)}}}});
    }
    return 0;
}
