/*
 * Helpers the community server's action handlers share, all working on a CommunityState's
 * dictionary: text members, local timestamps, check codes kept under "purpose:mobile", an
 * account's community, paging, filtering, and putting the server's origin into configuration. A
 * code must be stored by sendCheckCode before takeCheckCode accepts it, and is consumed once
 * accepted. page orders items by a time-then-id cursor and returns the cursors for the next
 * refresh and the next older page. fillOrigin replaces origin markers in every string of the
 * configuration.
 */
#include "support/CommunityServer/ActionSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <tuple>
#include <vector>

namespace briarton::test::ActionSupport {

namespace {

// The ids of one list grow with their creation ("M9", "M10"), so among items of one time the longer
// id is the later one.
struct Cursor {
    std::string time;
    std::string id;

    // Compares time text, then id length, then id: "M10" sorts after "M9" though as plain text it
    // comes first. Times from now() have fixed-width fields, so their text order is time order.
    auto operator<=>(const Cursor& other) const {
        return std::tuple(time, id.size(), id) <=> std::tuple(other.time, other.id.size(), other.id);
    }
    bool operator==(const Cursor&) const = default;
    std::string text() const { return time + "|" + id; }

    // Splits at the last bar so a time holding '|' still parses. Text without a bar is all time
    // with an empty id, which sorts before every id of that time, so a bare time given as
    // refreshTime also returns items stamped at exactly that time.
    static Cursor parse(const std::string& text) {
        const std::size_t bar = text.rfind('|');
        if (bar == std::string::npos) {
            return Cursor{text, ""};
        }
        return Cursor{text.substr(0, bar), text.substr(bar + 1)};
    }
};

}  // namespace

// Returns empty for a non-object, as for a missing or non-string member.
std::string textOf(const Dict& object, const char* key) {
    if (!object.is_object()) {
        return "";
    }
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

// The code is always kFixedCheckCode and replaces any earlier one for the same purpose and number.
// It is printed and flushed at once, so it appears even when stdout is a pipe.
std::string sendCheckCode(CommunityState& state, const std::string& purpose, const std::string& mobile) {
    const std::string code = kFixedCheckCode;
    state.data["checkCodes"][purpose + ":" + mobile] = code;
    std::printf("community-server: check code for %s (%s): %s\n", mobile.c_str(), purpose.c_str(), code.c_str());
    std::fflush(stdout);
    return code;
}

bool takeCheckCode(CommunityState& state, const std::string& purpose, const std::string& mobile,
                   const std::string& code) {
    Dict& codes = state.data["checkCodes"];
    const std::string key = purpose + ":" + mobile;
    // An empty or wrong code fails and leaves the stored code in place. Only a match erases it, so
    // each code is accepted once.
    if (code.empty() || !codes.contains(key) || codes[key] != code) {
        return false;
    }
    codes.erase(key);
    return true;
}

std::string currentCommunity(CommunityState& state, const std::string& account) {
    // Accounts are searched before visitors, and an unknown number yields empty.
    for (const char* list : {"accounts", "visitors"}) {
        if (const Dict* found = state.find(list, "mobileNo", account)) {
            return textOf(*found, "communityId");
        }
    }
    return "";
}

Dict page(const Dict& items, Keys keys, const ActionRequest& request, std::size_t pageSize) {
    std::vector<std::pair<Cursor, const Dict*>> sorted;
    for (const Dict& item : items) {
        sorted.emplace_back(Cursor{textOf(item, keys.time), textOf(item, keys.id)}, &item);
    }
    // Newest first.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<std::pair<Cursor, const Dict*>> chosen;
    std::string refreshTime;
    std::string moreTime;
    // A refresh returns every item newer than the cursor with no page limit and leaves moreTime
    // empty. With nothing newer, both cursors are empty.
    if (request.has("refreshTime")) {
        const Cursor after = Cursor::parse(request.field("refreshTime"));
        for (const auto& entry : sorted) {
            if (entry.first > after) {
                chosen.push_back(entry);
            }
        }
        if (!chosen.empty()) {
            refreshTime = chosen.front().first.text();
        }
    } else {
        // Otherwise it takes up to pageRows (else pageSize) items, older than moreTime when given.
        // For example, with items M1..M5 of one time and size 2, the first call gives M5, M4, with
        // refreshTime at M5 and moreTime "time|M4". The next call gives M3, M2.
        const bool more = request.has("moreTime");
        const Cursor before = Cursor::parse(request.field("moreTime"));
        for (const auto& entry : sorted) {
            if (chosen.size() < request.pageRows.value_or(pageSize) && (!more || entry.first < before)) {
                chosen.push_back(entry);
            }
        }
        if (!chosen.empty()) {
            moreTime = chosen.back().first.text();
            if (!more) {
                refreshTime = chosen.front().first.text();
            }
        }
    }

    Dict matchList = Dict::array();
    for (const auto& entry : chosen) {
        matchList.push_back(*entry.second);
    }
    return Dict{{"refreshTime", refreshTime}, {"moreTime", moreTime}, {"matchList", std::move(matchList)}};
}

// A missing or non-array list gives an empty array. Non-object elements are skipped before keep
// sees them, and the kept ones are copied.
Dict select(const CommunityState& state, const char* list, const std::function<bool(const Dict&)>& keep) {
    Dict selected = Dict::array();
    const auto it = state.data.find(list);
    if (it == state.data.end() || !it->is_array()) {
        return selected;
    }
    for (const Dict& element : *it) {
        if (element.is_object() && keep(element)) {
            selected.push_back(element);
        }
    }
    return selected;
}

namespace {

std::string escaped(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out.push_back(static_cast<char>(c));
        } else {
            out += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return out;
}

// The server's origin, and the same server under another name ("localhost"), which is another
// origin: a page there is the server's own, yet it may not receive the login token.
struct Origins {
    std::string own;
    std::string other;
};

void replaceAll(std::string& text, const std::string& marker, const std::string& with) {
    // Searching resumes after the inserted text, so a replacement that contains the marker is not
    // expanded again, and the loop ends.
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + with.size())) {
        text.replace(at, marker.size(), with);
    }
}

void fill(Dict& value, const std::string& key, const Origins& origins) {
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // Strings under a key ending in PicUrl get the escaped origin. Array elements inherit
        // their array's key, while object members take their own.
        const bool picture = key.size() >= 6 && key.compare(key.size() - 6, 6, "PicUrl") == 0;
        replaceAll(text, "{origin}", picture ? escaped(origins.own) : origins.own);
        replaceAll(text, "{otherOrigin}", picture ? escaped(origins.other) : origins.other);
        value = text;
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            fill(it.value(), it.key(), origins);
        }
    } else if (value.is_array()) {
        for (Dict& element : value) {
            fill(element, key, origins);
        }
    }
}

}  // namespace

void fillOrigin(Dict& data, const std::string& serverBase) {
    const std::size_t scheme = serverBase.find("://");
    const std::size_t path = serverBase.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const std::string origin = serverBase.substr(0, path);
    std::string other = origin;
    if (const std::size_t host = other.find("127.0.0.1"); host != std::string::npos) {
        other.replace(host, std::strlen("127.0.0.1"), "localhost");
    }
    fill(data, "", {origin, other});
}

}  // namespace briarton::test::ActionSupport
