#pragma once

#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// What the visitor-pass screen holds and decides, without widgets: the chosen house, the inviter,
// the days of validity, the number of uses, the request it sends and what a reply does to the pass.
// A pass is shown only for an accepted invitation whose id can be put into the pass text; a
// refused one leaves the previous pass in place. Dates are "yyyy-MM-dd" texts in local time.
class VisitorPassForm {
public:
    static constexpr const char* kChooseHouse = "请选择房产";
    static constexpr const char* kFillInviter = "请填写邀请人";
    static constexpr const char* kStartAfterEnd = "有效期起不能大于有效期止";
    static constexpr const char* kShareFirst = "请先生成二维码";
    // An accepted invitation whose id would change what the guards' scanners read.
    static constexpr const char* kUnusableId = "通行证编号无效，无法生成二维码，请联系物业";

    // What the screen shows of the logged-in account.
    struct Account {
        std::string userID;         // the mobile number of the session
        std::string communityName;
        std::string accountName;
        std::string username;
        std::string nickName;
    };

    // Both days start as today.
    VisitorPassForm(Account account, std::string today);

    const Account& account() const { return account_; }

    // A house-list reply (the result dictionary): the first house becomes the choice when none is
    // chosen yet; a house already chosen stays, whichever screen asked for the list.
    void houseListReply(const Dict& result);
    void selectHouse(const Dict& house);
    const std::optional<Dict>& houseDic() const { return houseDic_; }
    const Dict& houseArray() const { return houseArray_; }
    std::string houseDetail() const;

    // The inviter as typed, or the account's username, else its nickname.
    std::string inviteStr() const;
    void setInviteStr(std::string text) { inviteStr_ = std::move(text); }
    std::string numberStr() const { return numberStr_.value_or("1"); }
    void setNumberStr(std::string text) { numberStr_ = std::move(text); }

    const std::string& startTimeLab() const { return startTimeLab_; }
    const std::string& endTimeLab() const { return endTimeLab_; }
    // Takes the day for the first (or last) day; the refusal's text when the first day would come
    // after the last, or the text is no day.
    std::optional<std::string> pickDay(bool isStart, const std::string& day);

    // The first missing item's text; nothing when the form may be sent.
    std::optional<std::string> checkLegal() const;
    // The invitation request of the form.
    Dict invitationRequest() const;

    // An invitation reply (the result dictionary): nothing when it became the pass, else the text
    // to show. The previous pass stays on a refusal.
    std::optional<std::string> invitationReply(const Dict& result);
    const std::optional<Dict>& netWorkDic() const { return netWorkDic_; }
    bool hasPass() const { return netWorkDic_.has_value(); }
    // "invokeCode:1001,id:<inviteId>" of the pass; nothing without a pass.
    std::optional<std::string> passText() const;

    // The invitation id as text (a number as its decimal text); nothing when it is missing, empty
    // or holds a character that separates the pass text's items.
    static std::optional<std::string> usableInviteId(const Dict& reply);

private:
    Account account_;
    std::optional<Dict> houseDic_;
    Dict houseArray_ = Dict::array();
    std::optional<std::string> inviteStr_;
    std::optional<std::string> numberStr_;
    std::string startTimeLab_;
    std::string endTimeLab_;
    std::optional<Dict> netWorkDic_;
};

}  // namespace briarton
