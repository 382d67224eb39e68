/*
 * Holds the rental publish-and-edit form's state and turns it into the outgoing request. In edit
 * mode fillFromDetail runs first: it seeds the values and keeps the listing's facility names for
 * the first facilities build, and nameHouseFromCertified can later rename or drop the house.
 * Picker records go through selectType, and facility ticks live in facilities_, which
 * buildFacilities rebuilds and toggleFacility flips. firstFailure is meant to gate request, which
 * reads every field once more to build the request dictionary.
 */
#include "ViewController/Home/HouseRental/HouseRentalForm.h"

#include <map>
#include <utility>
#include <vector>

#include "Foundation/DictionaryExtra.h"
#include "Foundation/ReplyResult.h"

namespace briarton {

namespace {

// An absent text and an edited-then-emptied one both fail a required check.
bool isPresent(const HouseRentalForm::Text& text) { return text && !text->empty(); }

// {code, value} when the detail has both.
HouseRentalForm::Record pair(const Dict& detail, const char* codeKey, const char* valueKey) {
    // Both halves must be present; one without the other leaves the record absent, as if nothing
    // had been picked.
    const auto code = textOrNumberForKey(detail, codeKey);
    const auto value = textOrNumberForKey(detail, valueKey);
    if (!code || !value) {
        return std::nullopt;
    }
    return Dict{{"code", *code}, {"value", *value}};
}

// Every separator splits, and empty pieces are kept: "a,,b" gives "a", "", "b"; "a," gives "a",
// ""; "" gives one empty part, because the loop runs while start <= size.
std::vector<std::string> splitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// An unpicked record contributes no code, so the request leaves that key to setObjectExtra's
// handling of an absent value.
HouseRentalForm::Text codeOf(const HouseRentalForm::Record& record) {
    return record ? textForKey(*record, "code") : std::nullopt;
}

}  // namespace

// Any rentType other than "02", including a missing one, opens the form as a whole-flat listing.
void HouseRentalForm::fillFromDetail(const Dict& editDic) {
    isEdit_ = true;
    rentType = textForKey(editDic, "rentType") == "02" ? RentType::Shared : RentType::Whole;
    // Without a houseId no house is set, so the first check will ask for one. A missing name
    // becomes "", and the certified-house reply can fill it in later.
    if (const auto houseId = textOrNumberForKey(editDic, "houseId")) {
        houseDic = Dict{{"houseId", *houseId}, {"houseDetail", textForKey(editDic, "houseName").value_or("")}};
    }
    rentStr = textOrNumberForKey(editDic, "rentFee");
    depositDic = pair(editDic, "guarantyType", "guarantyValue");
    roomStr = textOrNumberForKey(editDic, "layoutRooms");
    hallStr = textOrNumberForKey(editDic, "layoutHalls");
    defendStr = textOrNumberForKey(editDic, "layoutToilets");
    areaStr = textOrNumberForKey(editDic, "area");
    numOfFloorStr = textOrNumberForKey(editDic, "floor");
    totalOfFloorStr = textOrNumberForKey(editDic, "totalFloor");
    towardsDic = pair(editDic, "faceDirection", "faceDirectionValue");
    houseTypeDic = pair(editDic, "houseType", "houseValue");
    fitmentDic = pair(editDic, "decorationType", "decorationValue");
    descStr = textForKey(editDic, "remark");
    contactStr = textForKey(editDic, "contactPerson");
    telStr = textOrNumberForKey(editDic, "contactPhone");
    // The co-rent fields are read only for shared listings; a missing coRentSex keeps the default
    // "00".
    if (rentType == RentType::Shared) {
        if (const auto sex = textForKey(editDic, "coRentSex")) {
            sexStr = *sex;
        }
        roomExplainStr = textForKey(editDic, "coRentDesc");
    }
    // Kept only for tickedAtFirst, so it matters only for the first facilities build.
    electricIdNames_ = textForKey(editDic, "electricIdNames").value_or("");
}

bool HouseRentalForm::nameHouseFromCertified(const Dict& reply) {
    // Returns false, changing nothing, outside edit mode, without a house, or when the reply
    // failed or carries no objectArray.
    if (!isEdit_ || !houseDic || !replySucceeded(reply)) {
        return false;
    }
    const auto list = reply.find("objectArray");
    if (list == reply.end() || !list->is_array()) {
        return false;
    }
    const auto houseId = textForKey(*houseDic, "houseId");
    for (const Dict& house : *list) {
        if (house.is_object() && textForKey(house, "houseId") == houseId) {
            const std::string name = textForKey(house, "houseDetail").value_or("");
            // Same name already shown: nothing changed, so false.
            if (textForKey(*houseDic, "houseDetail") == name) {
                return false;
            }
            (*houseDic)["houseDetail"] = name;
            return true;
        }
    }
    // No certified house has this id, so the house is dropped and firstFailure will ask for a new
    // one.
    houseDic.reset();
    return true;
}

bool HouseRentalForm::selectType(const Dict& record) {
    const auto type = textForKey(record, "type");
    // The first slot whose dictionary type equals the record's "type" receives the whole record.
    const std::pair<const char*, Record*> typeSlots[] = {{kDepositType, &depositDic},
                                                     {kTowardsType, &towardsDic},
                                                     {kHouseType, &houseTypeDic},
                                                     {kFitmentType, &fitmentDic}};
    for (const auto& [dictionary, slot] : typeSlots) {
        if (type == dictionary) {
            *slot = record;
            return true;
        }
    }
    return false;
}

bool HouseRentalForm::tickedAtFirst(const Dict& entry) const {
    if (!isEdit_) {
        return true;
    }
    const auto name = textForKey(entry, "value");
    // In edit mode a facility is ticked only if its display value appears among the
    // comma-separated names, e.g. "A,B" ticks the entries valued "A" and "B".
    if (!name || electricIdNames_.empty()) {
        return false;
    }
    for (const std::string& listed : splitText(electricIdNames_, ',')) {
        if (listed == *name) {
            return true;
        }
    }
    return false;
}

void HouseRentalForm::buildFacilities(const std::optional<Dict>& entries) {
    // Old ticks are collected before facilities_ is cleared. They are reused only if a list
    // already existed, so the first build always takes tickedAtFirst.
    std::map<std::string, std::string> kept;
    for (const Dict& facility : facilities_) {
        kept[facilityCode(facility)] = isTicked(facility) ? "1" : "0";
    }
    const bool keepTicks = !facilities_.empty();
    facilities_ = Dict::array();
    // Absent or non-array entries leave no facilities, and the old ticks are lost.
    if (!entries || !entries->is_array()) {
        return;
    }
    for (const Dict& entry : *entries) {
        const auto code = textOrNumberForKey(entry, "code");
        if (!code) {
            continue;
        }
        // Example: code "3" was unticked and arrives again, so it stays "0"; a new code "7" gets
        // its tick from tickedAtFirst.
        const auto tick = keepTicks ? kept.find(*code) : kept.end();
        const std::string isSelect = tick != kept.end() ? tick->second : (tickedAtFirst(entry) ? "1" : "0");
        facilities_.push_back({{"code", *code}, {"value", textOrNumberForKey(entry, "value").value_or("")}, {"isSelect", isSelect}});
    }
}

bool HouseRentalForm::onDictionaryReply(const std::optional<std::string>& dataType, const std::optional<Dict>& entries) {
    if (dataType != kFacilitiesType) {
        return false;
    }
    buildFacilities(entries);
    return true;
}

void HouseRentalForm::toggleFacility(const std::string& code) {
    // Every entry with that code is flipped; an unknown code changes nothing.
    for (Dict& facility : facilities_) {
        if (facilityCode(facility) == code) {
            facility["isSelect"] = isTicked(facility) ? "0" : "1";
        }
    }
}

std::string HouseRentalForm::electricIds() const {
    std::string ids;
    for (const Dict& facility : facilities_) {
        if (isTicked(facility)) {
            // Ticked codes "2" and "5" give "2,5"; none ticked gives "".
            ids += (ids.empty() ? "" : ",") + facilityCode(facility);
        }
    }
    return ids;
}

std::optional<std::string> HouseRentalForm::firstFailure() const {
    // Checked in this order, so the message shown is for the earliest missing value. Area,
    // orientation, house type, decoration and remark are not required.
    const std::pair<bool, const char*> checks[] = {
        {houseDic.has_value(), "请选择房产"},     {isPresent(rentStr), "请输入租金"},
        {depositDic.has_value(), "请选择押金方式"}, {isPresent(roomStr), "请输入室"},
        {isPresent(hallStr), "请输入厅"},           {isPresent(defendStr), "请输入卫"},
        {isPresent(numOfFloorStr), "请输入层"},     {isPresent(totalOfFloorStr), "请输入总层数"},
        {isPresent(contactStr), "请输入联系人"},     {isPresent(telStr), "请输入联系电话"}};
    for (const auto& [passes, message] : checks) {
        if (!passes) {
            return message;
        }
    }
    return std::nullopt;
}

Dict HouseRentalForm::request(const Dict& photos) const {
    Dict dic = Dict::object();
    if (isEdit_) {
        // Only an edit names the listing being replaced.
        setObjectExtra(dic, rentInfoId, "rentInfoId");
    }
    setObjectExtra(dic, photos, "fileIds");
    setObjectExtra(dic, houseDic ? textForKey(*houseDic, "houseId") : std::nullopt, "houseId");
    setObjectExtra(dic, rentStr, "rentFree");
    setObjectExtra(dic, codeOf(depositDic), "guarantyType");
    setObjectExtra(dic, roomStr, "layoutRooms");
    setObjectExtra(dic, hallStr, "layoutHalls");
    setObjectExtra(dic, areaStr, "area");
    setObjectExtra(dic, defendStr, "layoutToilets");
    setObjectExtra(dic, numOfFloorStr, "floor");
    setObjectExtra(dic, totalOfFloorStr, "totalFloor");
    setObjectExtra(dic, codeOf(towardsDic), "faceDirection");
    setObjectExtra(dic, codeOf(houseTypeDic), "houseType");
    setObjectExtra(dic, codeOf(fitmentDic), "decorationType");
    setObjectExtra(dic, electricIds(), "electricIds");
    setObjectExtra(dic, descStr, "remark");
    setObjectExtra(dic, contactStr, "contactPerson");
    setObjectExtra(dic, telStr, "contactPhone");
    // The rent type is written as "02" or "01", the same codes fillFromDetail reads, and only
    // shared listings carry the co-rent fields.
    if (rentType == RentType::Shared) {
        setObjectExtra(dic, "02", "rentType");
        setObjectExtra(dic, sexStr, "coRentSex");
        setObjectExtra(dic, roomExplainStr, "coRentDesc");
    } else {
        setObjectExtra(dic, "01", "rentType");
    }
    return dic;
}

}  // namespace briarton
