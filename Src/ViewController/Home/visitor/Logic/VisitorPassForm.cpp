/*
 * Keeps the visitor-pass form's state and applies the server's replies to it. A house-list reply
 * fills the houses and chooses a default, and the screen's choices update the fields. checkLegal
 * and invitationRequest check and build what is sent. invitationReply stores an accepted reply in
 * netWorkDic_, from which passText makes the text of the QR code.
 */
#include "ViewController/Home/visitor/Logic/VisitorPassForm.h"

#include "Foundation/DictionaryExtra.h"
#include "Foundation/ReplyResult.h"
#include "Foundation/StringExtra.h"
#include "Foundation/SystemUtils.h"

namespace briarton {

VisitorPassForm::VisitorPassForm(Account account, std::string today)
    : account_(std::move(account)), startTimeLab_(today), endTimeLab_(std::move(today)) {}

void VisitorPassForm::houseListReply(const Dict& result) {
    // A failed or malformed list leaves the earlier houses and choice untouched.
    if (!replySucceeded(result)) {
        return;
    }
    const auto list = result.find("objectArray");
    if (list == result.end() || !list->is_array()) {
        return;
    }
    houseArray_ = *list;
    // The default is taken only when the first entry is an object.
    if (!houseDic_ && !houseArray_.empty() && houseArray_.front().is_object()) {
        houseDic_ = houseArray_.front();
    }
}

void VisitorPassForm::selectHouse(const Dict& house) {
    if (house.is_object()) {
        houseDic_ = house;
    }
}

std::string VisitorPassForm::houseDetail() const {
    // A house without houseDetail shows as empty text.
    return houseDic_ ? textForKey(*houseDic_, "houseDetail").value_or("") : "";
}

std::string VisitorPassForm::inviteStr() const {
    if (inviteStr_) {
        return *inviteStr_;
    }
    // A typed inviter wins even when it is empty; checkLegal then refuses with kFillInviter rather
    // than falling back to the account.
    return account_.username.empty() ? account_.nickName : account_.username;
}

std::optional<std::string> VisitorPassForm::pickDay(bool isStart, const std::string& day) {
    // The candidate day replaces one end, and the other end comes from the stored day, so each
    // pick is checked against the current other day.
    const std::string& start = isStart ? day : startTimeLab_;
    const std::string& end = isStart ? endTimeLab_ : day;
    const auto first = StringExtra::dateValue(start + " 00:00:00");
    const auto last = StringExtra::dateValue(end + " 00:00:00");
    // A comparison above zero refuses, and so does a text that is not a day, with the same
    // message. Equal first and last days are accepted.
    if (!first || !last || SystemUtils::compareOneDay(*first, *last) > 0) {
        return std::string(kStartAfterEnd);
    }
    (isStart ? startTimeLab_ : endTimeLab_) = day;
    return std::nullopt;
}

std::optional<std::string> VisitorPassForm::checkLegal() const {
    if (!houseDic_) {
        return std::string(kChooseHouse);
    }
    if (inviteStr().empty()) {
        return std::string(kFillInviter);
    }
    return std::nullopt;
}

Dict VisitorPassForm::invitationRequest() const {
    Dict request = Dict::object();
    setObjectExtra(request, houseDic_ ? textForKey(*houseDic_, "houseId") : std::nullopt, "propertyId");
    request["contactPhone"] = account_.userID;
    request["contact"] = inviteStr();
    request["startDate"] = startTimeLab_;
    request["endDate"] = endTimeLab_;
    // Without a typed number, the request asks for one use.
    request["canUsedTimes"] = numberStr();
    return request;
}

std::optional<std::string> VisitorPassForm::usableInviteId(const Dict& reply) {
    // find is only called on an object; anything else is treated like a missing id.
    const auto id = reply.is_object() ? reply.find("inviteId") : reply.end();
    if (!reply.is_object() || id == reply.end()) {
        return std::nullopt;
    }
    std::string text;
    if (id->is_string()) {
        text = id->get<std::string>();
    } else if (id->is_number_integer()) {
        // dump gives an integer's decimal text; floats, booleans and other types give no id.
        text = id->dump();
    } else {
        return std::nullopt;
    }
    // A comma or colon would split the pass text's items, so an id such as "7,id:9" is refused.
    if (text.empty() || text.find_first_of(",:") != std::string::npos) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> VisitorPassForm::invitationReply(const Dict& result) {
    if (!replySucceeded(result)) {
        return replyText(result);
    }
    // A missing createResult also counts as refused, since an empty optional never equals "0".
    if (textForKey(result, "createResult") != "0") {
        // A refused invitation says why; its pass must not be drawn.
        const auto reason = textForKey(result, "createDescript");
        return reason && !reason->empty() ? *reason : replyText(result);
    }
    if (!usableInviteId(result)) {
        return std::string(kUnusableId);
    }
    // The pass is replaced only here, after every check, so each failure above keeps the previous
    // pass.
    netWorkDic_ = result;
    return std::nullopt;
}

std::optional<std::string> VisitorPassForm::passText() const {
    if (!netWorkDic_) {
        return std::nullopt;
    }
    const auto id = usableInviteId(*netWorkDic_);
    // The id is checked again because netWorkDic_ is the whole reply.
    return id ? std::optional<std::string>("invokeCode:1001,id:" + *id) : std::nullopt;
}

}  // namespace briarton
