/*
 * Maps the rental server's codes to the texts the rental screens show, and to what an owner may do
 * with a listing. Each mapping compares an optional code with fixed codes, so a missing code
 * matches none of them and falls to the default.
 */
#include "ViewController/Home/HouseRental/RentalTexts.h"

#include "Business/BusinessManager/HouseRentalManager.h"

namespace briarton::RentalTexts {

const std::vector<Choice>& priceChoices() {
    // Built once on the first call and kept for the program's life, so callers may hold on to the
    // reference.
    static const std::vector<Choice> choices{{"", "不限"},
                                             {"01", "800元以下"},
                                             {"02", "800-1000元"},
                                             {"03", "1000-2000元"},
                                             {"04", "2000-3000元"},
                                             {"05", "3000-5000元"},
                                             {"06", "5000-8000元"},
                                             {"07", "8000元以上"}};
    return choices;
}

const std::vector<Choice>& roomChoices() {
    static const std::vector<Choice> choices{{"", "不限"}, {"1", "一室"}, {"2", "二室"},    {"3", "三室"},
                                             {"4", "四室"}, {"5", "五室"}, {"6", "五室以上"}};
    return choices;
}

std::string letTypeText(const std::optional<std::string>& rentType) {
    if (rentType == "01") {
        return "整租";
    }
    return rentType == "02" ? "合租" : "";
}

std::string reviewStatusText(const std::optional<std::string>& rentResult) {
    static const std::pair<const char*, const char*> texts[] = {{"01", "待审核"}, {"02", "撤回"},
                                                                {"03", "审核不通过"}, {"04", "审核通过"},
                                                                {"05", "已撤销"}, {"06", "已成功办理"}};
    // A linear search over the six pairs, where the first code equal to rentResult wins.
    for (const auto& [code, text] : texts) {
        if (rentResult == code) {
            return text;
        }
    }
    return "";
}

std::string sexText(const std::optional<std::string>& coRentSex) {
    if (coRentSex == "01") {
        return "男";
    }
    return coRentSex == "02" ? "女" : "不限";
}

OwnerActions ownerActions(bool ownListing, const std::optional<std::string>& statusCode) {
    if (!ownListing) {
        return {};
    }
    // A listing in "01" may be withdrawn but not edited; "02" and "03" may be edited and revoked;
    // "04" may only be revoked; any other or missing status gives no action.
    if (statusCode == "01") {
        return {false, "撤回", HouseRentalManager::kWithdrawCode};
    }
    if (statusCode == "02" || statusCode == "03") {
        return {true, "撤销", HouseRentalManager::kRevokeCode};
    }
    if (statusCode == "04") {
        return {false, "撤销", HouseRentalManager::kRevokeCode};
    }
    return {};
}

}  // namespace briarton::RentalTexts
