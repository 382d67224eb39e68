// The completeInfo and systemfeedback family: change of phone number, the push switch, personal
// information, house bindings and the owner's review, the accounts under an owner's houses, the
// communities an account follows, and feedback.
//
// State: "bindings" [{checkId, account, houseId, checkType, certificateStatus ("01"/"03" passed,
// "02" waiting, "04" refused), applyDesc?}], "followed" {account: [communityId]}, "feedback" [...].
#include <algorithm>
#include <map>

#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

namespace {

using Token = CommunityServer::Token;
using ActionSupport::textOf;

// The reply shape of this family: a success envelope whose result key is "0" when done and "1"
// otherwise, under the key names each action passes.
ActionReply outcome(const char* resultKey, const char* descriptionKey, bool done, const std::string& description) {
    return Envelope::success({{resultKey, done ? "0" : "1"}, {descriptionKey, description}});
}

// Status "01" (passed at once) and "03" (approved by the owner) both count as a passed binding.
bool passed(const Dict& binding) {
    const std::string status = textOf(binding, "certificateStatus");
    return status == "01" || status == "03";
}

// The house's owner: its recorded owner, or an account whose owner binding of it has passed.
bool ownsHouse(CommunityState& state, const std::string& account, const std::string& houseId) {
    // The house's recorded owner number is checked first. Only when it differs are the bindings
    // searched.
    const Dict* house = state.find("houses", "id", houseId);
    if (house && textOf(*house, "ownerMobileNo") == account) {
        return true;
    }
    // Otherwise ownership comes from a passed binding of checkType "01" for this account and
    // house, so an owner binding that another owner approved also counts.
    const Dict bindings = ActionSupport::select(state, "bindings", [&](const Dict& binding) {
        return textOf(binding, "account") == account && textOf(binding, "houseId") == houseId &&
               textOf(binding, "checkType") == "01" && passed(binding);
    });
    return !bindings.empty();
}

// The reply item for one binding. houseDetail is empty when the house is no longer in the state,
// and isDefault falls back to "N".
Dict bindingItem(CommunityState& state, const Dict& binding) {
    const Dict* house = state.find("houses", "id", textOf(binding, "houseId"));
    return {{"checkId", textOf(binding, "checkId")},
            {"houseId", textOf(binding, "houseId")},
            {"houseDetail", house ? textOf(*house, "propertyName") : ""},
            {"checkType", textOf(binding, "checkType")},
            {"isDefault", binding.value("isDefault", "N")},
            {"certificateStatus", textOf(binding, "certificateStatus")}};
}

// Every binding of the account, whatever its status. Callers filter further when they need to.
Dict bindingsOf(CommunityState& state, const std::string& account) {
    return ActionSupport::select(state, "bindings",
                                 [&](const Dict& binding) { return textOf(binding, "account") == account; });
}

// An unknown community id gives an empty name instead of a failure.
std::string communityName(CommunityState& state, const std::string& id) {
    const Dict* community = state.find("communities", "id", id);
    return community ? textOf(*community, "name") : "";
}

// Builds the followed list on first use and stores it in the state: it starts with the account's
// current community, or empty when there is none. Later calls return the stored list as it is,
// even if the current community has changed since.
Dict& followedBy(CommunityState& state, const std::string& account) {
    Dict& followed = state.data["followed"][account];
    if (!followed.is_array()) {
        followed = Dict::array();
        const std::string current = ActionSupport::currentCommunity(state, account);
        if (!current.empty()) {
            followed.push_back(current);
        }
    }
    return followed;
}

void registerPhoneAndPush(CommunityServer& server) {
    server.addAction("completeInfo/sendCheckCodeEdit", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         const std::string mobile = request.field("newMobileNo");
                         // An empty number, or one that some account already uses, is refused
                         // before any code is sent.
                         if (mobile.empty() || state.find("accounts", "mobileNo", mobile)) {
                             return outcome("sendResult", "sendDescript", false, "该手机号不可用");
                         }
                         // The code is kept under the "edit" purpose for the new number.
                         // changeMobileNo checks it with that same purpose and number.
                         ActionSupport::sendCheckCode(state, "edit", mobile);
                         return outcome("sendResult", "sendDescript", true, "验证码已发送");
                     });

    server.addAction("completeInfo/changeMobileNo", Token::Required, [](ActionRequest& request, CommunityState& state) {
        const std::string mobile = request.field("newMobileNo");
        Dict* account = state.find("accounts", "mobileNo", *request.account);
        // The account is found by the number it logged in with. The check code must match what was
        // sent for the new number under "edit".
        if (!account || !ActionSupport::takeCheckCode(state, "edit", mobile, request.field("checkCode"))) {
            return outcome("updateResult", "updateDescript", false, "验证码错误");
        }
        (*account)["mobileNo"] = mobile;
        for (Dict& binding : state.data["bindings"]) {
            if (textOf(binding, "account") == *request.account) {
                binding["account"] = mobile;
            }
        }
        return outcome("updateResult", "updateDescript", true, "手机号已更换，请重新登录");
    });

    server.addAction("completeInfo/isPushMessage", Token::Required, [](ActionRequest& request, CommunityState& state) {
        const std::string canPush = request.field("canPush");
        Dict* account = state.find("accounts", "mobileNo", *request.account);
        // Only "Y" and "N" are stored. Any other value, or an unknown account, fails without
        // changing anything.
        if (!account || (canPush != "Y" && canPush != "N")) {
            return outcome("updateResult", "updateDescript", false, "设置失败");
        }
        (*account)["canPush"] = canPush;
        return outcome("updateResult", "updateDescript", true, "设置成功");
    });
}

void registerPersonalInformation(CommunityServer& server) {
    server.addAction("completeInfo/personalInfo", Token::Required, [](ActionRequest& request, CommunityState& state) {
        // Only a registered account has personal information. The stored nickname and username go
        // out as nickName and name.
        const Dict* account = state.find("accounts", "mobileNo", *request.account);
        if (!account) {
            return Envelope::failure("1", "请先注册");
        }
        Dict info = {{"mobileNo", *request.account},
                     {"nickName", account->value("nickname", Dict())},
                     {"name", account->value("username", Dict())}};
        // Fields the account doesn't hold come back as an empty Dict value instead of being left
        // out.
        for (const char* key : {"email", "birthday", "sex", "personalMark", "favorite", "emSmallPicUrl"}) {
            info[key] = account->value(key, Dict());
        }
        return Envelope::success(std::move(info));
    });

    // One field a request, under its reply name; nickName and name are kept as the login's names.
    server.addAction("completeInfo/savePersonalInfo", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         Dict* account = state.find("accounts", "mobileNo", *request.account);
                         // Exactly one field per request. A request with two fields, even two
                         // valid ones, changes nothing.
                         const auto fields = request.received.fields;
                         if (!account || fields.size() != 1) {
                             return outcome("updateResult", "updateDescript", false, "修改失败");
                         }
                         const auto& [key, value] = fields.front();
                         // Maps the reply's field names to the keys the account stores. A name not
                         // listed here, such as mobileNo, can't be changed this way.
                         static const std::map<std::string, std::string> stored = {
                             {"nickName", "nickname"}, {"name", "username"}, {"email", "email"},
                             {"favorite", "favorite"}, {"sex", "sex"},       {"personalMark", "personalMark"},
                             {"birthday", "birthday"}};
                         const auto target = stored.find(key);
                         // sex accepts only "01" or "02". The other fields are stored as sent,
                         // including empty text.
                         if (target == stored.end() || (key == "sex" && value != "01" && value != "02")) {
                             return outcome("updateResult", "updateDescript", false, "修改失败");
                         }
                         (*account)[target->second] = value;
                         return outcome("updateResult", "updateDescript", true, "修改成功");
                     });
}

void registerBindings(CommunityServer& server) {
    server.addAction("completeInfo/findAreadlyCheckedHouseList", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         Dict houses = Dict::array();
                         for (const Dict& binding : bindingsOf(state, *request.account)) {
                             // Only passed bindings ("01" or "03") are listed here. Waiting and
                             // refused ones show up in findHouseCheckedList.
                             if (passed(binding)) {
                                 houses.push_back(bindingItem(state, binding));
                             }
                         }
                         return Envelope::success({{"matchList", std::move(houses)}});
                     });

    server.addAction(
        "completeInfo/findHouseCheckedList", Token::Required, [](ActionRequest& request, CommunityState& state) {
            Dict communities = Dict::array();
            for (const Dict& binding : bindingsOf(state, *request.account)) {
                const Dict* house = state.find("houses", "id", textOf(binding, "houseId"));
                // A binding whose house is missing is grouped under an empty communityId.
                const std::string community = house ? textOf(*house, "communityId") : "";
                // Groups bindings by the community of their house, in the order each community
                // first appears.
                auto entry = std::find_if(communities.begin(), communities.end(),
                                          [&](const Dict& c) { return textOf(c, "communityId") == community; });
                if (entry == communities.end()) {
                    communities.push_back({{"communityId", community},
                                           {"communityName", communityName(state, community)},
                                           {"matchList", Dict::array()}});
                    // The iterator is taken again after push_back, because the push may have moved
                    // the elements. The new group is always the last element.
                    entry = communities.end() - 1;
                }
                (*entry)["matchList"].push_back(bindingItem(state, binding));
            }
            return Envelope::success({{"communityList", std::move(communities)}});
        });

    server.addAction("completeInfo/userCheckedTypeList", Token::Required, [](ActionRequest&, CommunityState&) {
        return Envelope::success(
            {{"matchList", Dict::array({{{"code", "01"}, {"value", "自动认证"}, {"seqNo", "1"}},
                                        {{"code", "02"}, {"value", "人工审核"}, {"seqNo", "2"}},
                                        {{"code", "03"}, {"value", "邀请码认证"}, {"seqNo", "3"}}})}});
    });

    // The three ways of binding: automatic (an owner whose number the records hold), reviewed by
    // the staff, and by the owner's invitation (the owner's name as the records hold it). A family
    // member or tenant waits for the owner's review whichever way.
    const auto bind = [](const char* way) {
        // Each action gets its own handler, holding the way as a std::string copy.
        return [way = std::string(way)](ActionRequest& request, CommunityState& state) {
            const std::string houseId = request.field("houseId");
            const std::string checkedType = request.field("checkedType");
            const Dict* house = state.find("houses", "id", houseId);
            // The house must exist and checkedType must be "01", "02" or "03". Otherwise nothing
            // is recorded.
            if (!house || (checkedType != "01" && checkedType != "02" && checkedType != "03")) {
                return outcome("createResult", "createDescript", false, "请选择房屋和身份");
            }
            for (const Dict& binding : bindingsOf(state, *request.account)) {
                // Any earlier binding of the same house that was not refused ("04") blocks a new
                // application, while a refused one allows the account to apply again.
                if (textOf(binding, "houseId") == houseId && textOf(binding, "certificateStatus") != "04") {
                    return outcome("createResult", "createDescript", false, "已申请绑定该房屋");
                }
            }
            // The owner proves the binding by the login number itself; the others by the owner's
            // number (automatic) or name (invitation), and then wait for the owner's review.
            const bool owner = checkedType == "01";
            const std::string ownerNumber = textOf(*house, "ownerMobileNo");
            // The "human" way does no check and always waits with "02".
            std::string status = "02";
            if (way == "auto") {
                // Owner: the login number must be the house's ownerMobileNo. Others: contactPhone
                // must be that number.
                if (owner ? *request.account != ownerNumber : request.field("contactPhone") != ownerNumber) {
                    return outcome("createResult", "createDescript", false, "业主信息不符，请选择人工审核");
                }
                // Even after a successful check, only the owner passes at once. A family member or
                // tenant still waits with "02".
                status = owner ? "01" : "02";
            } else if (way == "invite") {
                // Owner: the login number is checked. Others: ownerName must equal the house's
                // customerName.
                if (owner ? *request.account != ownerNumber
                          : request.field("ownerName") != textOf(*house, "customerName")) {
                    return outcome("createResult", "createDescript", false, "邀请码无效");
                }
                status = owner ? "01" : "02";
            }
            // Each binding gets a fresh "K" id from the state. applyDesc is stored even when
            // empty, for viewCertificateUserCheckHouse.
            state.data["bindings"].push_back({{"checkId", state.nextId("K")},
                                              {"account", *request.account},
                                              {"houseId", houseId},
                                              {"checkType", checkedType},
                                              {"certificateStatus", status},
                                              {"applyDesc", request.field("applyDesc")}});
            // The account's checkType changes only when a binding passes at once.
            if (status == "01") {
                if (Dict* account = state.find("accounts", "mobileNo", *request.account)) {
                    (*account)["checkType"] = checkedType;
                }
            }
            return outcome("createResult", "createDescript", true, status == "01" ? "认证成功" : "已提交，请等待审核");
        };
    };
    server.addAction("completeInfo/userCheckedHouseAuto", Token::Required, bind("auto"));
    server.addAction("completeInfo/userCheckedHouseHuman", Token::Required, bind("human"));
    server.addAction("completeInfo/userCheckedHouseInviteCode", Token::Required, bind("invite"));

    server.addAction("completeInfo/deleteAreadlyCheckedHouse", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         Dict& bindings = state.data["bindings"];
                         // Only the requester's own binding can be removed. Another account's
                         // checkId gets the same "not found" reply.
                         const auto own = std::find_if(bindings.begin(), bindings.end(), [&](const Dict& binding) {
                             return textOf(binding, "checkId") == request.field("checkId") &&
                                    textOf(binding, "account") == *request.account;
                         });
                         if (own == bindings.end()) {
                             return outcome("deleteResult", "deleteDescript", false, "记录不存在");
                         }
                         bindings.erase(own);
                         return outcome("deleteResult", "deleteDescript", true, "删除成功");
                     });
}

// What an owner may do with the bindings of the houses it owns.
Dict* ownersBinding(ActionRequest& request, CommunityState& state) {
    // Hands back the binding only when the requester owns its house, so review, deletion and
    // viewing all refuse anyone else. An owner can also act on its own binding.
    Dict* binding = state.find("bindings", "checkId", request.field("checkId"));
    return binding && ownsHouse(state, *request.account, textOf(*binding, "houseId")) ? binding : nullptr;
}

void registerOwnersReview(CommunityServer& server) {
    server.addAction("completeInfo/certificateUserCheckHouse", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         Dict* binding = ownersBinding(request, state);
                         const std::string status = request.field("certificateStatus");
                         // The owner can only approve ("03") or refuse ("04"). Any other status,
                         // or missing rights, changes nothing.
                         if (!binding || (status != "03" && status != "04")) {
                             return outcome("updateResult", "updateDescript", false, "无权审核");
                         }
                         (*binding)["certificateStatus"] = status;
                         return outcome("updateResult", "updateDescript", true, "审核完成");
                     });

    server.addAction(
        "completeInfo/findUserAccountList", Token::Required, [](ActionRequest& request, CommunityState& state) {
            Dict communities = Dict::array();
            // Each owned house becomes its own community entry. Two owned houses in one community
            // therefore give two entries, unlike the grouping in findHouseCheckedList.
            for (const Dict& house : state.data.value("houses", Dict::array())) {
                const std::string houseId = textOf(house, "id");
                if (!ownsHouse(state, *request.account, houseId)) {
                    continue;
                }
                Dict accounts = Dict::array();
                // Lists every binding of the house whatever its status, the owner's own binding
                // included.
                for (const Dict& binding : ActionSupport::select(state, "bindings", [&](const Dict& b) {
                         return textOf(b, "houseId") == houseId;
                     })) {
                    accounts.push_back({{"checkId", textOf(binding, "checkId")},
                                        {"userAccount", textOf(binding, "account")},
                                        {"checkType", textOf(binding, "checkType")},
                                        {"certificateStatus", textOf(binding, "certificateStatus")}});
                }
                const std::string community = textOf(house, "communityId");
                communities.push_back({{"communityId", community},
                                       {"communityName", communityName(state, community)},
                                       {"dataList", Dict::array({{{"houseId", houseId},
                                                                  {"houseName", textOf(house, "propertyName")},
                                                                  {"matchList", std::move(accounts)}}})}});
            }
            return Envelope::success({{"communityList", std::move(communities)}});
        });

    server.addAction("completeInfo/addUserAccount", Token::Required, [](ActionRequest& request, CommunityState& state) {
        const std::string houseId = request.field("houseId");
        const std::string checkedType = request.field("checkedType");
        // Only an owner of the house can add an account, and only as type "02" or "03". The number
        // comes in the field "newMobilNo", spelled as the app sends it.
        if (!ownsHouse(state, *request.account, houseId) || request.field("newMobilNo").empty() ||
            (checkedType != "02" && checkedType != "03")) {
            return outcome("createResult", "createDescript", false, "无权添加");
        }
        // An added account is marked "03", so it counts as passed without any review.
        state.data["bindings"].push_back({{"checkId", state.nextId("K")},
                                          {"account", request.field("newMobilNo")},
                                          {"houseId", houseId},
                                          {"checkType", checkedType},
                                          {"certificateStatus", "03"}});
        return outcome("createResult", "createDescript", true, "添加成功");
    });

    server.addAction("completeInfo/deleteUserAccount", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         const Dict* binding = ownersBinding(request, state);
                         if (!binding) {
                             return outcome("deleteResult", "deleteDescript", false, "无权删除");
                         }
                         const std::string checkId = textOf(*binding, "checkId");
                         Dict& bindings = state.data["bindings"];
                         // Removes every binding with this checkId, not only the one ownersBinding
                         // found.
                         bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                                       [&](const Dict& b) { return textOf(b, "checkId") == checkId; }),
                                        bindings.end());
                         return outcome("deleteResult", "deleteDescript", true, "删除成功");
                     });

    server.addAction("completeInfo/viewCertificateUserCheckHouse", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         const Dict* binding = ownersBinding(request, state);
                         if (!binding) {
                             return Envelope::failure("1", "记录不存在");
                         }
                         // The house name is empty when the house is missing; the rest comes from
                         // the binding.
                         const Dict* house = state.find("houses", "id", textOf(*binding, "houseId"));
                         return Envelope::success({{"userAccount", textOf(*binding, "account")},
                                                   {"houseID", textOf(*binding, "houseId")},
                                                   {"houseName", house ? textOf(*house, "propertyName") : ""},
                                                   {"checkType", textOf(*binding, "checkType")},
                                                   {"applyDesc", textOf(*binding, "applyDesc")}});
                     });
}

void registerCommunities(CommunityServer& server) {
    server.addAction("completeInfo/attendCommunityList", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         Dict communities = Dict::array();
                         // Ids that match no community are skipped, so the reply can be shorter
                         // than the followed list.
                         for (const Dict& id : followedBy(state, *request.account)) {
                             if (const Dict* community = state.find("communities", "id", id.get<std::string>())) {
                                 communities.push_back({{"id", textOf(*community, "id")},
                                                        {"name", textOf(*community, "name")},
                                                        {"smallPicUrl", textOf(*community, "smallPicUrl")},
                                                        {"bigPicUrl", textOf(*community, "bigPicUrl")}});
                             }
                         }
                         return Envelope::success({{"matchList", std::move(communities)}});
                     });

    server.addAction("completeInfo/updateCurrentCommunity", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         const Dict& followed = followedBy(state, *request.account);
                         const Dict id = request.field("communityId");
                         Dict* account = state.find("accounts", "mobileNo", *request.account);
                         // The account can only switch to a community it follows. A missing
                         // account fails with the same reply.
                         if (!account || std::find(followed.begin(), followed.end(), id) == followed.end()) {
                             return outcome("updateResult", "updateDescript", false, "请先关注该小区");
                         }
                         (*account)["communityId"] = id;
                         return outcome("updateResult", "updateDescript", true, "切换成功");
                     });

    server.addAction("completeInfo/addAttendCommunity", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         Dict& followed = followedBy(state, *request.account);
                         const Dict id = request.field("communityId");
                         // An unknown community and one already followed both fail with one shared
                         // message, so following never adds a duplicate.
                         if (!state.find("communities", "id", id.get<std::string>()) ||
                             std::find(followed.begin(), followed.end(), id) != followed.end()) {
                             return outcome("attendResult", "attendDescript", false, "已关注或小区不存在");
                         }
                         followed.push_back(id);
                         return outcome("attendResult", "attendDescript", true, "关注成功");
                     });

    server.addAction(
        "completeInfo/delAttendCommunity", Token::Required, [](ActionRequest& request, CommunityState& state) {
            Dict& followed = followedBy(state, *request.account);
            const std::string id = request.field("communityId");
            const auto entry = std::find(followed.begin(), followed.end(), Dict(id));
            // A community that isn't followed, or is the current one, can't be removed. Both cases
            // share one reply.
            if (entry == followed.end() || id == ActionSupport::currentCommunity(state, *request.account)) {
                return outcome("delResult", "delDescript", false, "不能取消关注当前小区");
            }
            followed.erase(entry);
            return outcome("delResult", "delDescript", true, "已取消关注");
        });
}

void registerFeedback(CommunityServer& server) {
    server.addAction(
        "systemfeedback/createSystemFeedbackInfo", Token::Required, [](ActionRequest& request, CommunityState& state) {
            // Empty content is refused. Otherwise each submission is appended with the sender's
            // account, with no deduplication.
            if (request.field("content").empty()) {
                return outcome("createResult", "createDescript", false, "请输入反馈内容");
            }
            state.data["feedback"].push_back({{"account", *request.account}, {"content", request.field("content")}});
            return outcome("createResult", "createDescript", true, "感谢您的反馈");
        });
}

}  // namespace

// Each family registers its own distinct action names, so the order of these calls only sets the
// order of registration.
void registerHouseActions(CommunityServer& server) {
    registerPhoneAndPush(server);
    registerPersonalInformation(server);
    registerBindings(server);
    registerOwnersReview(server);
    registerCommunities(server);
    registerFeedback(server);
}

}  // namespace briarton::test
