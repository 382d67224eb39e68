/*
 * Keeps the house-binding form's rules apart from its widgets. setWays orders the server's binding
 * ways and switchWay changes which one is current. The current way's `code` then decides the field
 * shown, the validation and what the main button sends. The identity and the picked room are
 * stored as they are set, while telStr, nameStr and descStr are written directly by the form.
 * submission does not check the form again, so validate runs first; a scanned invitation is
 * matched against the picked room by invitation.
 */
#include "ViewController/Account/BindingFormModel.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Foundation/DictionaryExtra.h"

namespace briarton {

namespace {

// A way without `seqNo` orders as 0.
long long seqOf(const Dict& way) { return seqNoValue(textForKey(way, "seqNo").value_or("")); }

}  // namespace

long long seqNoValue(const std::string& seqNo) {
    long long value = 0;
    // Reads digits up to the first non-digit: "12a" gives 12, while "a1" and "" give 0.
    for (const char c : seqNo) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            break;
        }
        // Capped at 10^12 so a long run of digits cannot overflow; at most 10^12 times 10 plus 9
        // is computed before the cap applies.
        value = std::min<long long>(value * 10 + (c - '0'), 1'000'000'000'000LL);
    }
    return value;
}

void BindingFormModel::setWays(const Dict& objectArray) {
    // Earlier ways are cleared first, so a reply rejected below leaves no way chosen.
    firstDic_.reset();
    twoDic_.reset();
    threeDic_.reset();
    std::vector<Dict> ways;
    if (objectArray.is_array()) {
        for (const Dict& way : objectArray) {
            // An item that is not an object stays as an empty way with seq 0 and an empty code, so
            // the count still matches the reply.
            ways.push_back(way.is_object() ? way : Dict::object());
        }
    }
    if (ways.empty() || ways.size() > 3) {
        return;
    }
    if (ways.size() == 2) {
        // Strict less-than: with equal seqs the reply's second way becomes current, which the
        // stable_sort below would not do.
        if (seqOf(ways[0]) < seqOf(ways[1])) {
            firstDic_ = ways[0];
            twoDic_ = ways[1];
        } else {
            firstDic_ = ways[1];
            twoDic_ = ways[0];
        }
        return;
    }
    // stable_sort keeps the reply's order among equal seqs; with a single way, it simply becomes
    // the current one.
    std::stable_sort(ways.begin(), ways.end(), [](const Dict& a, const Dict& b) { return seqOf(a) < seqOf(b); });
    firstDic_ = ways[0];
    if (ways.size() == 3) {
        twoDic_ = ways[1];
        threeDic_ = ways[2];
    }
}

void BindingFormModel::switchWay(int which) {
    // Any value other than 3 selects the second way.
    std::optional<Dict>& other = which == 3 ? threeDic_ : twoDic_;
    if (other && firstDic_) {
        // Swapping keeps every way: switching to 2 twice brings the first way back.
        std::swap(*other, *firstDic_);
    }
}

std::string BindingFormModel::currentCode() const {
    return firstDic_ ? textForKey(*firstDic_, "code").value_or("") : std::string();
}

QString BindingFormModel::currentTitle() const {
    return firstDic_ ? QString::fromStdString(textForKey(*firstDic_, "value").value_or("")) : QString();
}

BindingFormModel::Field BindingFormModel::field() const {
    const std::string code = currentCode();
    // The note shows for every identity; the owner's phone and name fields show only for a
    // non-owner.
    if (code == "02") {
        return Field::Note;
    }
    if (code == "01" && !isOwner()) {
        return Field::OwnerPhone;
    }
    if (code == "03" && !isOwner()) {
        return Field::OwnerName;
    }
    return Field::None;
}

QString BindingFormModel::noteText() const {
    return isOwner() ? QStringLiteral("当前登录手机号须与物业登记号码一致，\n若不一致请前往管理处更新。")
                     : QStringLiteral("如已更换手机，需业主前往服务中心更新。");
}

QString BindingFormModel::shownNote() const {
    return descStr.isEmpty() ? QString::fromUtf8(kNoteHint) : descStr;
}

std::optional<QString> BindingFormModel::validate() const {
    // Checked in this order: the room, then the identity, then the current way's field.
    if (!houseInfo_ || houseInfo_->roomId.isEmpty()) {
        return QStringLiteral("请选择楼栋/房号");
    }
    if (!checkType_ || checkType_->empty()) {
        return QStringLiteral("请选择用户类型");
    }
    const std::string code = currentCode();
    // Only the length is checked, 11 characters. For an owner, ways 01 and 03 need nothing typed.
    if (code == "01" && !isOwner() && telStr.size() != 11) {
        return QStringLiteral("输入正确的手机号");
    }
    if (code == "03" && !isOwner() && nameStr.isEmpty()) {
        return QStringLiteral("请输入业主姓名");
    }
    return std::nullopt;
}

BindingFormModel::Submission BindingFormModel::submission() const {
    Submission submission;
    const std::string code = currentCode();
    // The invitation way sends nothing here; the scan's result goes through invitation().
    if (code == "03") {
        submission.kind = Submission::Kind::OpenScanner;
        return submission;
    }
    // Without a known code the button does nothing.
    if (code != "01" && code != "02") {
        return submission;
    }
    submission.kind = Submission::Kind::Send;
    submission.dic = {{"houseId", houseInfo_ ? houseInfo_->roomId.toStdString() : std::string()},
                      {"checkedType", checkType_.value_or("")}};
    if (code == "01") {
        submission.binding = HouseBinding::Automatic;
        if (!isOwner()) {
            submission.dic["contactPhone"] = telStr.toStdString();
        }
    } else {
        submission.binding = HouseBinding::StaffReview;
        // The hint is the default descStr, so an untouched note sends no `applyDesc`.
        if (descStr != QString::fromUtf8(kNoteHint)) {
            submission.dic["applyDesc"] = descStr.toStdString();
        }
    }
    return submission;
}

BindingFormModel::InvitationOutcome BindingFormModel::invitation(const Dict& records) const {
    InvitationOutcome outcome;
    // Anything but an array gives neither a send nor an alert.
    if (!records.is_array()) {
        return outcome;
    }
    for (const Dict& record : records) {
        const std::optional<std::string> houseId = textForKey(record, "houseId");
        // Records without `houseId` are skipped; the first one that has it decides, whether it
        // matches or not.
        if (!houseId) {
            continue;
        }
        if (!houseInfo_ || *houseId != houseInfo_->roomId.toStdString()) {
            outcome.alert = QStringLiteral("房产信息不匹配");
            return outcome;
        }
        Submission send;
        send.kind = Submission::Kind::Send;
        send.binding = HouseBinding::Invitation;
        send.dic = {{"houseId", *houseId}, {"checkedType", checkType_.value_or("")}};
        // The owner's name is sent only for a non-owner, the only identity the form asks it of.
        if (!isOwner()) {
            send.dic["ownerName"] = nameStr.toStdString();
        }
        outcome.send = std::move(send);
        return outcome;
    }
    return outcome;
}

}  // namespace briarton
