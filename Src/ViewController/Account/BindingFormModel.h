#pragma once

#include <optional>
#include <string>

#include <QString>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/Dict.h"

namespace briarton {

// The room picked in the building and room search.
struct RoomPick {
    QString buildingName;
    QString roomName;
    QString roomId;
};

// The state of the house-binding form without its widgets: the server's binding ways in display
// order, the picked room, the identity, what the user typed, the validation order and the request
// each way sends. A binding way is a record {`seqNo`, `code`, `value`}: "01" automatic (the owner's
// phone number), "02" reviewed by the property staff (a note), "03" the owner's invitation code.
class BindingFormModel {
public:
    static constexpr const char* kNoteHint = "认证说明，请尽量多提供您的信息以便工作人员审核！";

    // Orders the ways of the reply: one way is current; of two the smaller `seqNo` (the second of
    // the reply when equal); three ascending. None, or more than three, leave no way chosen.
    void setWays(const Dict& objectArray);
    // Makes the second (2) or third (3) way the current one, the current one taking its place.
    void switchWay(int which);

    const std::optional<Dict>& firstDic() const { return firstDic_; }
    const std::optional<Dict>& twoDic() const { return twoDic_; }
    const std::optional<Dict>& threeDic() const { return threeDic_; }
    int wayCount() const { return threeDic_ ? 3 : twoDic_ ? 2 : firstDic_ ? 1 : 0; }
    // The current way's code and display name; empty without a way.
    std::string currentCode() const;
    QString currentTitle() const;

    const std::optional<RoomPick>& houseInfo() const { return houseInfo_; }
    void setHouseInfo(const RoomPick& room) { houseInfo_ = room; }
    const std::optional<std::string>& checkType() const { return checkType_; }
    // The tag of the ticked box: 1 owner, 2 owner's family member, 3 tenant.
    void setIdentity(int tag) { checkType_ = "0" + std::to_string(tag); }
    bool isOwner() const { return checkType_ == "01"; }

    QString telStr;
    QString nameStr;
    QString descStr = QString::fromUtf8(kNoteHint);

    // Which field the current way shows.
    enum class Field { None, OwnerPhone, OwnerName, Note };
    Field field() const;
    // The text under the field for the identity.
    QString noteText() const;
    // What the note view shows after a rebuild: the typed note, or the hint while there is none.
    QString shownNote() const;

    // The first rule the form breaks, as its alert says it.
    std::optional<QString> validate() const;

    // What the main button does once the form is valid.
    struct Submission {
        enum class Kind { Nothing, Send, OpenScanner } kind = Kind::Nothing;
        HouseBinding binding = HouseBinding::Automatic;
        Dict dic = Dict::object();
    };
    Submission submission() const;
    // What a scanned invitation does: the first `houseId` item decides, so that one scan gives one
    // outcome. A house other than the picked room answers with the mismatch alert.
    struct InvitationOutcome {
        std::optional<Submission> send;
        std::optional<QString> alert;
    };
    InvitationOutcome invitation(const Dict& records) const;

private:
    std::optional<Dict> firstDic_;
    std::optional<Dict> twoDic_;
    std::optional<Dict> threeDic_;
    std::optional<RoomPick> houseInfo_;
    std::optional<std::string> checkType_;
};

// The integer of the leading digits of a `seqNo`; text without digits counts as 0.
long long seqNoValue(const std::string& seqNo);

}  // namespace briarton
