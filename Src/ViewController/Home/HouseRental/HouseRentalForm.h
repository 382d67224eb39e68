#pragma once

#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// The publish and edit form of a rental listing without its widgets: what the user entered and
// chose, the facilities with their ticks, the checks in their order with their texts, and the
// request the form sends.
//
// Texts are absent until their input has been edited once; an edited and emptied input holds the
// empty text, which is sent as such where a value is optional.
class HouseRentalForm {
public:
    using Text = std::optional<std::string>;
    using Record = std::optional<Dict>;

    // The dictionaries the form's pickers read and the facilities come from.
    static constexpr const char* kDepositType = "10005";
    static constexpr const char* kTowardsType = "10006";
    static constexpr const char* kHouseType = "10008";
    static constexpr const char* kFitmentType = "10009";
    static constexpr const char* kFacilitiesType = "10010";
    // Photos a listing may have.
    static constexpr int kMostPhotos = 4;

    enum class RentType { Whole = 0, Shared = 1 };

    // Edit mode: the state as the listing's detail reply has it (see the fill table); the house is
    // the listing's own, named by the house name when the reply has one. The reply usually names
    // only the community, which is no house: the name then comes from the certified houses.
    void fillFromDetail(const Dict& editDic);
    // The reply of the certified-house list (the house picker's): an edited listing's house takes
    // the name of the certified house with its id; a house no longer among them is dropped, so the
    // first check asks for one. True when the house changed.
    bool nameHouseFromCertified(const Dict& reply);
    bool isEdit() const { return isEdit_; }

    // A dictionary picker's record, kept whole by its type; any other type changes nothing.
    // True when it was taken.
    bool selectType(const Dict& record);

    // The facilities from the entries of dictionary "10010" (none: no facilities): in a new form
    // every one ticked, in edit mode those named by the listing.
    void buildFacilities(const std::optional<Dict>& entries);
    // A newer copy of a dictionary arrived. Only the facilities' own dictionary rebuilds them, and
    // a facility that was already there keeps the tick the user gave it. True when rebuilt.
    bool onDictionaryReply(const std::optional<std::string>& dataType, const std::optional<Dict>& entries);
    void toggleFacility(const std::string& code);
    // The codes of the ticked facilities, in order, joined by ",".
    std::string electricIds() const;
    const Dict& facilities() const { return facilities_; }

    // The first check that fails, as the message to show; none when all pass.
    std::optional<std::string> firstFailure() const;
    // The request: every value present, the photos (pictures as Picture::toDict) under fileIds.
    Dict request(const Dict& photos) const;

    RentType rentType = RentType::Whole;
    Record houseDic;
    Text rentStr, roomStr, hallStr, defendStr, areaStr, numOfFloorStr, totalOfFloorStr;
    Record depositDic, towardsDic, houseTypeDic, fitmentDic;
    Text descStr, contactStr, telStr;
    std::string sexStr = "00";
    Text roomExplainStr;
    Text rentInfoId;

private:
    bool tickedAtFirst(const Dict& entry) const;

    bool isEdit_ = false;
    std::string electricIdNames_;
    Dict facilities_ = Dict::array();
};

}  // namespace briarton
