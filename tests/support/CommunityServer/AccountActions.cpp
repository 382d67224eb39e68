// The account family: community, building and house searches, owner check, SMS check codes,
// registration, login and the visitor's entry, push registration, passwords, service phones and
// unread counts.
#include <cstdio>
#include <ctime>

#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

namespace {

using Token = CommunityServer::Token;

// Gives the member's string, or empty when the key is absent or holds a non-string, so a numeric
// id compares equal to a missing one.
std::string text(const Dict& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// An empty needle is found at position 0, so an empty search field matches every name.
bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// Writes lastLoginTime into the dictionary passed in, so the caller's copy changes. Only the
// listed profile keys the account holds go into registerUserInfo.
Dict loginData(CommunityState& state, Dict& account, bool withDoors) {
    const std::string mobile = text(account, "mobileNo");
    Dict user = Dict::object();
    for (const char* key : {"username", "nickname", "sex", "birthday", "personalMark", "favorite", "canPush"}) {
        if (account.contains(key)) {
            user[key] = account[key];
        }
    }
    account["lastLoginTime"] = ActionSupport::now();
    user["lastLoginTime"] = account["lastLoginTime"];
    user["userAccount"] = mobile;

    const std::string communityId = text(account, "communityId");
    const std::string checkType = text(account, "checkType");
    Dict community = Dict::object();
    community["communityId"] = communityId;
    // communityName is left out when the id names no stored community.
    if (const Dict* known = state.find("communities", "id", communityId)) {
        community["communityName"] = text(*known, "name");
    }
    community["checkType"] = checkType;
    // Read from the userTypes dictionary keyed by the check type ("01" to "05" are written in this
    // file). It is empty when either is missing.
    community["checkTypeDesc"] = state.data.value("userTypes", Dict::object()).value(checkType, "");

    Dict data = Dict::object();
    data["loginResult"] = "0";
    data["loginDescript"] = "登录成功";
    // For a visitor, the mobile number is the generated id.
    data["token"] = state.issueToken(mobile);
    data["registerUserInfo"] = std::move(user);
    data["currCommunityInfo"] = std::move(community);
    // fastVisit passes false, so visitors never receive accessControlInfo.
    if (withDoors && account.contains("doors")) {
        Dict access = Dict::object();
        if (account.contains("accessTermEnd")) {
            access["accessTermEnd"] = account["accessTermEnd"];
        }
        access["accessList"] = account["doors"];
        data["accessControlInfo"] = std::move(access);
    }
    return data;
}

// The owner check a token was issued for; none for an unknown token.
const Dict* ownerCheck(const CommunityState& state, const std::string& token) {
    // Yields nullptr for an empty token, when no owner check was ever stored, or when the token is
    // not one of its keys.
    const auto checks = state.data.find("ownerChecks");
    if (token.empty() || checks == state.data.end() || !checks->contains(token)) {
        return nullptr;
    }
    return &checks->at(token);
}

// A refusal is still a successful envelope: the failure is the "1" under resultKey with the
// description beside it, so callers must read that field, not the envelope.
ActionReply refused(const char* resultKey, const char* descriptionKey, const std::string& description) {
    return Envelope::success({{resultKey, "1"}, {descriptionKey, description}});
}

void registerSearches(CommunityServer& server) {
    // Needs no login. Communities are grouped by city, and a city with no match is left out.
    // matchTotal is the count as text, so two matches give "2".
    server.addAction("community/find", Token::None, [](ActionRequest& request, CommunityState& state) {
        const std::string search = request.field("communityName");
        Dict cities = Dict::array();
        for (const Dict& city : state.data.value("cities", Dict::array())) {
            Dict matches = Dict::array();
            for (const Dict& community : state.data.value("communities", Dict::array())) {
                if (text(community, "cityId") == text(city, "cityId") && contains(text(community, "name"), search)) {
                    matches.push_back({{"id", text(community, "id")},
                                       {"name", text(community, "name")},
                                       {"cityArea", text(community, "cityArea")},
                                       {"cityAreaName", text(community, "cityAreaName")}});
                }
            }
            if (!matches.empty()) {
                cities.push_back({{"cityId", text(city, "cityId")},
                                  {"cityName", text(city, "cityName")},
                                  {"matchTotal", std::to_string(matches.size())},
                                  {"matchList", std::move(matches)}});
            }
        }
        return Envelope::success({{"dataList", std::move(cities)}});
    });

    // Matches the community id exactly and the building name as a substring. id and name keep
    // their stored types, and a missing departName comes back as null.
    server.addAction("building/find", Token::Required, [](ActionRequest& request, CommunityState& state) {
        Dict matches = Dict::array();
        for (const Dict& building : state.data.value("buildings", Dict::array())) {
            if (text(building, "communityId") == request.field("communityId") &&
                contains(text(building, "name"), request.field("buildingName"))) {
                matches.push_back({{"id", building["id"]},
                                   {"name", building["name"]},
                                   {"departName", building.value("departName", Dict())}});
            }
        }
        return Envelope::success({{"matchList", std::move(matches)}});
    });

    // Community and building must match exactly, roomName is searched within propertyName, and a
    // missing unitName comes back as null.
    server.addAction("house/find", Token::Required, [](ActionRequest& request, CommunityState& state) {
        Dict matches = Dict::array();
        for (const Dict& house : state.data.value("houses", Dict::array())) {
            if (text(house, "communityId") == request.field("communityId") &&
                text(house, "buildingId") == request.field("buildingId") &&
                contains(text(house, "propertyName"), request.field("roomName"))) {
                matches.push_back({{"id", house["id"]},
                                   {"propertyName", house["propertyName"]},
                                   {"unitName", house.value("unitName", Dict())}});
            }
        }
        return Envelope::success({{"matchList", std::move(matches)}});
    });

    server.addAction("register/checkOwner", Token::None, [](ActionRequest& request, CommunityState& state) {
        const Dict* house = state.find("houses", "id", request.field("propertyId"));
        // An unknown house and a wrong owner mobile get the same refusal, so the reply does not
        // say which failed.
        if (!house || text(*house, "ownerMobileNo") != request.field("ownerMobileNo")) {
            return refused("checkResult", "checkDescript", "业主手机号与房屋不符");
        }
        // The token lets the three-step registration register for this house.
        const std::string token = state.nextId("OWNER");
        state.data["ownerChecks"][token] = {{"houseId", text(*house, "id")}, {"communityId", text(*house, "communityId")}};
        return Envelope::success({{"checkResult", "0"},
                                  {"checkDescript", "验证通过"},
                                  {"customerId", house->value("customerId", "")},
                                  {"customerName", house->value("customerName", "")},
                                  {"token", token}});
    });
}

void registerRegistration(CommunityServer& server) {
    server.addAction("register/sendCheckCode", Token::None, [](ActionRequest& request, CommunityState& state) {
        const std::string mobile = request.field("registerMobile");
        // The checks run in this order: an empty number is reported before a bad owner token, and
        // a bad token before an existing registration.
        if (mobile.empty()) {
            return refused("sendResult", "sendDescript", "请输入手机号");
        }
        // The token is optional; without one this is the plain registration.
        if (request.has("token") && !ownerCheck(state, request.field("token"))) {
            return refused("sendResult", "sendDescript", "请先验证业主身份");
        }
        if (state.find("accounts", "mobileNo", mobile)) {
            return refused("sendResult", "sendDescript", "该手机号已注册");
        }
        // The "register" purpose keeps these codes apart from the password-reset codes stored
        // under "forget".
        ActionSupport::sendCheckCode(state, "register", mobile);
        return Envelope::success({{"sendResult", "0"}, {"sendDescript", "验证码已发送"}});
    });

    server.addAction("register/registerUser", Token::None, [](ActionRequest& request, CommunityState& state) {
        const std::string mobile = request.field("registerMobile");
        if (state.find("accounts", "mobileNo", mobile)) {
            return refused("registerResult", "registerDescript", "该手机号已注册");
        }
        // The code is consumed before the password is checked, so a right code sent with an empty
        // password is still used up and a fresh one is needed.
        if (!ActionSupport::takeCheckCode(state, "register", mobile, request.field("checkCode"))) {
            return refused("registerResult", "registerDescript", "验证码错误");
        }
        if (request.field("userPassword").empty()) {
            return refused("registerResult", "registerDescript", "请输入密码");
        }
        if (request.has("token")) {
            // The three-step registration: the house of the owner check, in the identity chosen.
            const Dict* check = ownerCheck(state, request.field("token"));
            const std::string type = request.field("checkedType");
            // checkedType must be one character from "1" to "3". String order alone would let "25"
            // through, since it sorts between "1" and "3". The value becomes checkType "01" to
            // "03".
            if (!check || type.size() != 1 || type < "1" || type > "3") {
                return refused("registerResult", "registerDescript", "请先验证业主身份");
            }
            state.data["accounts"].push_back({{"mobileNo", mobile},
                                              {"password", request.field("userPassword")},
                                              {"nickname", request.field("nickName")},
                                              {"communityId", text(*check, "communityId")},
                                              {"checkType", "0" + type},
                                              {"canPush", "Y"}});
            return Envelope::success({{"registerResult", "0"}, {"registerDescript", "注册成功"}});
        }
        // Without a token, the account is an "04", with the community taken from communityID
        // unchecked and with no nickname.
        state.data["accounts"].push_back({{"mobileNo", mobile},
                                          {"password", request.field("userPassword")},
                                          {"communityId", request.field("communityID")},
                                          {"checkType", "04"},
                                          {"canPush", "Y"}});
        return Envelope::success({{"registerResult", "0"}, {"registerDescript", "注册成功"}});
    });
}

void registerLogin(CommunityServer& server) {
    server.addAction("register/checkLogin", Token::None, [](ActionRequest& request, CommunityState& state) {
        Dict* account = state.find("accounts", "mobileNo", request.field("mobileNo"));
        // A request without a password field is refused even against an empty stored password. An
        // unknown number and a wrong password share one message.
        if (!account || !request.has("password") || text(*account, "password") != request.field("password")) {
            return Envelope::success({{"loginResult", "1"}, {"loginDescript", "手机号或密码错误"}});
        }
        return Envelope::success(loginData(state, *account, true));
    });

    server.addAction("register/fastVisit", Token::None, [](ActionRequest& request, CommunityState& state) {
        const std::string communityId = request.field("communityId");
        if (!state.find("communities", "id", communityId)) {
            // Unlike login, an unknown community is an envelope failure, not a success carrying a
            // result code.
            return Envelope::failure("1", "小区不存在");
        }
        // A visitor goes into the visitors list, not accounts, with check type "05". loginData
        // stamps only this local copy, so the stored entry has no lastLoginTime.
        Dict visitor = {{"mobileNo", state.nextId("visitor")}, {"communityId", communityId}, {"checkType", "05"}};
        state.data["visitors"].push_back(visitor);
        return Envelope::success(loginData(state, visitor, false));
    });

    server.addAction("register/updatePushInfo", Token::Required, [](ActionRequest& request, CommunityState& state) {
        // Only accounts are searched, so a visitor's token stores nothing, yet the reply is still
        // a success.
        if (Dict* account = state.find("accounts", "mobileNo", *request.account)) {
            (*account)["pushSignature"] = request.field("pushSignature");
            (*account)["prohibitPushFlag"] = request.field("prohibitPushFlag");
        }
        return Envelope::success();
    });
}

void registerPasswords(CommunityServer& server) {
    server.addAction("register/sendCheckCodeForget", Token::None, [](ActionRequest& request, CommunityState& state) {
        const std::string mobile = request.field("registerMobile");
        // The reverse of registration: here the number must already be registered.
        if (!state.find("accounts", "mobileNo", mobile)) {
            return refused("sendResult", "sendDescript", "该手机号未注册");
        }
        ActionSupport::sendCheckCode(state, "forget", mobile);
        return Envelope::success({{"sendResult", "0"}, {"sendDescript", "验证码已发送"}});
    });

    server.addAction("register/updatePasswordForget", Token::None, [](ActionRequest& request, CommunityState& state) {
        const std::string mobile = request.field("registerMobile");
        Dict* account = state.find("accounts", "mobileNo", mobile);
        if (!account) {
            return refused("updateResult", "updateDescript", "该手机号未注册");
        }
        // Only a code sent under "forget" matches; one sent for registration does not.
        if (!ActionSupport::takeCheckCode(state, "forget", mobile, request.field("checkCode"))) {
            return refused("updateResult", "updateDescript", "验证码错误");
        }
        (*account)["password"] = request.field("newPassword");
        return Envelope::success({{"updateResult", "0"}, {"updateDescript", "密码已重置"}});
    });

    server.addAction("register/changePassword", Token::Required, [](ActionRequest& request, CommunityState& state) {
        // The account comes from the token; a visitor has none and so gets the wrong-old-password
        // text.
        Dict* account = state.find("accounts", "mobileNo", *request.account);
        if (!account || text(*account, "password") != request.field("oldPassword")) {
            return refused("updateResult", "updateDescript", "原密码错误");
        }
        (*account)["password"] = request.field("newPassword");
        return Envelope::success({{"updateResult", "0"}, {"updateDescript", "密码修改成功"}});
    });
}

void registerServiceDesk(CommunityServer& server) {
    server.addAction("register/getServicePhone", Token::Required, [](ActionRequest& request, CommunityState& state) {
        Dict matches = Dict::array();
        for (const Dict& phone : state.data.value("servicePhones", Dict::array())) {
            if (text(phone, "communityId") == request.field("communityId")) {
                matches.push_back(phone);
            }
        }
        return Envelope::success({{"matchList", std::move(matches)}});
    });

    server.addAction("register/noDealInfoList", Token::Required, [](ActionRequest& request, CommunityState& state) {
        // An account with no unread entry gets dealCount "0" and noDealFlag "N".
        const Dict unread = state.data.value("unread", Dict::object())
                                .value(*request.account, Dict{{"dealCount", "0"}, {"noDealFlag", "N"}});
        return Envelope::success(unread);
    });
}

}  // namespace

// Called by registerActionFamilies; each group adds its actions to the given server.
void registerAccountActions(CommunityServer& server) {
    registerSearches(server);
    registerRegistration(server);
    registerLogin(server);
    registerPasswords(server);
    registerServiceDesk(server);
}

}  // namespace briarton::test
