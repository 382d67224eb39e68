#pragma once

#include <optional>
#include <string>
#include <vector>

namespace briarton::RentalTexts {

// One row of a filter drop-down: the key sent to the server and the text shown.
struct Choice {
    std::string key;
    std::string value;
};

// The rent-price drop-down (sent as rentFeeType) and the room drop-down (sent as hallType), in the
// order shown; the first row of each, "不限", sends the empty text.
const std::vector<Choice>& priceChoices();
const std::vector<Choice>& roomChoices();

// "整租" for "01", "合租" for "02", the empty text otherwise.
std::string letTypeText(const std::optional<std::string>& rentType);
// The review status of one of the user's own listings, by its rentResult; empty when unknown.
std::string reviewStatusText(const std::optional<std::string>& rentResult);
// "男" for "01", "女" for "02", "不限" otherwise.
std::string sexText(const std::optional<std::string>& coRentSex);

// What the owner of a listing may do with it in its status.
struct OwnerActions {
    bool edit = false;               // the "编辑" bar button
    std::string footTitle;           // "撤销", "撤回" or empty for no foot button
    std::string operateCode;         // sent with the foot button
};
// Someone else's listing gets none, whatever its status.
OwnerActions ownerActions(bool ownListing, const std::optional<std::string>& statusCode);

}  // namespace briarton::RentalTexts
