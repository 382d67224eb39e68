/*
 * Turns a public-address reply into up to four row lists for the picker and answers its questions
 * about them. onReply fills level 0 (and level 1 when areas exist) from the first record of the
 * reply's dataList only. select writes a tapped record's unit list into the next level. textAt
 * picks the name field by level and by whether areas exist.
 */
#include "ViewController/Home/ServiceAppointment/PublicAddressTree.h"

#include <spdlog/spdlog.h>

#include "ViewController/Base/ScreenText.h"

namespace briarton {

namespace {

// The member when it is a list.
const Dict* listOf(const Dict& record, const char* key) {
    // A record that is not an object has no members, and the result is null.
    if (!record.is_object()) {
        return nullptr;
    }
    const auto it = record.find(key);
    return it != record.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

void PublicAddressTree::onReply(const Dict& reply) {
    if (!replySucceeded(reply)) {
        return;
    }
    // A reply that does not succeed returns earlier, before anything here is cleared.
    for (Dict& level : levels_) {
        level = Dict::array();
    }
    isHaveErea_ = false;
    // Parsed without exceptions: values that are missing or not JSON give a value that is not an
    // object, so data is null and the method stops with a warning.
    const Dict parsed = Dict::parse(textForKey(reply, "values").value_or(""), nullptr, false);
    const Dict* data = parsed.is_object() && parsed.contains("data") ? &parsed["data"] : nullptr;
    const Dict* places = data ? listOf(*data, "dataList") : nullptr;
    if (!places) {
        spdlog::warn("PublicAddressTree onReply: the reply holds no list of places");
        return;
    }
    if (places->empty()) {
        return;
    }
    const Dict& first = places->front();
    const Dict* buildings = listOf(first, "buildingList");
    if (const Dict* areas = listOf(first, "areaList")) {
        isHaveErea_ = true;
        // Example: areas [A, B] give level 0 = [the "楼栋" row with id "-1", A, B], and the
        // buildings go to level 1.
        levels_[0] = Dict::array({Dict{{"areaId", "-1"}, {"areaName", "楼栋"}}});
        for (const Dict& area : *areas) {
            levels_[0].push_back(area);
        }
        levels_[1] = buildings ? *buildings : Dict::array();
    } else {
        levels_[0] = buildings ? *buildings : Dict::array();
    }
}

const Dict& PublicAddressTree::level(int index) const {
    static const Dict none = Dict::array();
    // An index outside 0–3 gets a shared empty array, so count() gives 0 and textAt gives an empty
    // text.
    return index >= 0 && index < kLevels ? levels_[index] : none;
}

QString PublicAddressTree::textAt(int index, int row) const {
    const Dict& entries = level(index);
    if (row < 0 || row >= int(entries.size())) {
        return {};
    }
    const char* key = "unitName";
    // With areas: level 0 shows areas, level 1 buildings, levels 2–3 units. Without areas: level 0
    // shows buildings, and every deeper level shows units.
    if (index == 0) {
        key = isHaveErea_ ? "areaName" : "buildingName";
    } else if (index == 1 && isHaveErea_) {
        key = "buildingName";
    }
    return screenText(entries[std::size_t(row)], key);
}

std::optional<Dict> PublicAddressTree::select(int index, int row) {
    const Dict& entries = level(index);
    // Rows of the last level (3) are never chosen.
    if (index >= kLevels - 1 || row < 0 || row >= int(entries.size())) {
        return std::nullopt;
    }
    const Dict& record = entries[std::size_t(row)];
    // With areas, any area but the first row is returned at once, without looking for a unit list.
    if (index == 0 && isHaveErea_) {
        // The first row leads to the buildings, which stand at the next level already.
        return row == 0 ? std::nullopt : std::optional<Dict>(record);
    }
    if (const Dict* units = listOf(record, "unitList")) {
        // Only the next level is replaced; anything deeper keeps its earlier rows.
        levels_[index + 1] = *units;
        return std::nullopt;
    }
    return record;
}

}  // namespace briarton
