// The repair-report and complaint family: the account's reports and complaints in its current
// community, paged by marks; filing, details, the status path and the appraisal, which serve both
// kinds (the server files them as matters of one flow); and the community's public places.
#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <regex>
#include <variant>

#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

namespace {

using Token = CommunityServer::Token;
using ActionSupport::textOf;

// The complainType stored on a complaint, which tells a complaint about a staff member from one
// about a public place.
constexpr const char* kEmployeeComplaint = "03";
constexpr const char* kPublicComplaint = "02";

// The account's matters of the list in its current community.
Dict ownMatters(ActionRequest& request, CommunityState& state, const char* list) {
    // Filters on both account and current community, so after a switch of community the matters
    // filed in the other one are hidden.
    const std::string community = ActionSupport::currentCommunity(state, *request.account);
    return ActionSupport::select(state, list, [&](const Dict& matter) {
        return textOf(matter, "account") == *request.account && textOf(matter, "communityId") == community;
    });
}

// A report or complaint of the account, whichever list holds it; nullptr when it is not its own.
Dict* ownMatter(ActionRequest& request, CommunityState& state) {
    // Searches reports and then complaints by flowInstanceId. A match owned by another account is
    // passed over and the next list is tried.
    const std::string flow = request.field("flowInstanceId");
    for (const char* list : {"reports", "complaints"}) {
        Dict* matter = state.find(list, "flowInstanceId", flow);
        if (matter && textOf(*matter, "account") == *request.account) {
            return matter;
        }
    }
    return nullptr;
}

// The address of an uploaded photo as the server sends picture addresses: percent-escaped.
std::string uploadUrl(const CommunityState& state, const std::string& fileId) {
    // origin is used only when it is a string; otherwise the address starts at "/pictures/".
    const auto origin = state.data.find("origin");
    const std::string url = (origin != state.data.end() && origin->is_string() ? origin->get<std::string>() : "") +
                            "/pictures/upload-" + fileId + ".jpg";
    std::string escaped;
    for (const unsigned char c : url) {
        // Keeps letters, digits and - _ . ~ and writes every other byte as % followed by two
        // upper-case hex digits, so "/" becomes "%2F" and ":" becomes "%3A". The whole address is
        // escaped, origin included.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            escaped += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return escaped;
}

// The photos a filing names in fileIds, in that order, as the matter's picture list: each must be
// a photo this account uploaded for this kind of matter (fileType) and not named by another
// matter yet. A refusal's text when one is not; the photos are then left as they were.
std::variant<Dict, std::string> takeUploads(ActionRequest& request, CommunityState& state, const char* fileType) {
    Dict pictures = Dict::array();
    std::vector<Dict*> taken;
    const std::string fileIds = request.field("fileIds");
    // A fileIds field that is sent but empty is refused, while no fileIds field at all means the
    // matter has no photos.
    if (request.has("fileIds") && fileIds.empty()) {
        return std::string("照片编号为空");
    }
    std::size_t start = 0;
    while (start < fileIds.size()) {
        const std::size_t comma = std::min(fileIds.find(',', start), fileIds.size());
        const std::string id = fileIds.substr(start, comma - start);
        // An empty segment, as in "a,,b" or a leading comma, finds no upload and refuses the
        // filing.
        Dict* upload = id.empty() ? nullptr : state.find("uploads", "fileId", id);
        // Each id must be an upload of this account with this fileType, not yet claimed by a
        // matter and not named twice in this filing. In "a,a", the second a is refused.
        if (!upload || textOf(*upload, "account") != *request.account || textOf(*upload, "fileType") != fileType ||
            upload->contains("matter") || std::find(taken.begin(), taken.end(), upload) != taken.end()) {
            // The refusal names the id that failed.
            return std::string("照片不存在或已使用：") + id;
        }
        taken.push_back(upload);
        const std::string url = uploadUrl(state, id);
        pictures.push_back({{"smallPicUrl", url}, {"bigPicUrl", url}});
        start = comma + 1;
    }
    // Uploads are marked only after every id has passed, so a refusal leaves all of them free for
    // a later filing.
    for (Dict* upload : taken) {
        (*upload)["matter"] = true;
    }
    return pictures;
}

// A "yyyy-MM-dd HH:mm:ss" text.
bool isTimeText(const std::string& text) {
    // Only this exact fixed-width form matches; the digits themselves are not range-checked.
    static const std::regex form(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    return std::regex_match(text, form);
}

// The value of the dictionary's entry with that code, at any depth; none when it has none.
std::optional<std::string> reportDictionaryValue(CommunityState& state, const char* type, const std::string& code) {
    const Dict& dictionaries = ActionSupport::communityConfiguration(state)["dictionaries"];
    // A dictionary type missing from the configuration gives none, which the filings treat as an
    // unknown type.
    if (!dictionaries.contains(type)) {
        return std::nullopt;
    }
    // Searches depth-first through childList, so a code nested in a child entry is found and the
    // first match in that order wins.
    std::function<std::optional<std::string>(const Dict&)> search = [&](const Dict& entries) -> std::optional<std::string> {
        for (const Dict& entry : entries) {
            if (textOf(entry, "code") == code) {
                return textOf(entry, "value");
            }
            if (entry.contains("childList")) {
                if (auto found = search(entry["childList"])) {
                    return found;
                }
            }
        }
        return std::nullopt;
    };
    // A type without a newDataList searches an empty array and gives none.
    return search(dictionaries[type].value("newDataList", Dict::array()));
}

// Whether the account's binding to the house has passed the review.
bool boundTo(const CommunityState& state, const std::string& account, const std::string& house) {
    const auto bindings = state.data.find("bindings");
    // A state without a bindings array binds no account to any house.
    if (bindings == state.data.end() || !bindings->is_array()) {
        return false;
    }
    return std::any_of(bindings->begin(), bindings->end(), [&](const Dict& binding) {
        const std::string status = textOf(binding, "certificateStatus");
        // Only a binding of this account and this house whose certificateStatus is "01" or "03"
        // counts.
        return textOf(binding, "account") == account && textOf(binding, "houseId") == house &&
               (status == "01" || status == "03");
    });
}

// A new matter of the account in its current community, at the first node of its flow.
Dict newMatter(ActionRequest& request, CommunityState& state, const char* prefix) {
    // createTime and applyTime share one reading of the clock.
    const std::string now = ActionSupport::now();
    // The prefix picks the id series: the callers pass "M" for reports and "C" for complaints.
    // billsNo is "NO" followed by the same id.
    const std::string flow = state.nextId(prefix);
    return Dict{{"flowInstanceId", flow},
                {"billsNo", "NO" + flow},
                {"account", *request.account},
                {"communityId", ActionSupport::currentCommunity(state, *request.account)},
                {"createTime", now},
                {"applyTime", now},
                {"contactPhone", request.field("contactPhone")},
                {"selfStatusCode", "01"},
                {"selfStatusDesc", "待受理"},
                {"tips", "物业将尽快处理"},
                {"flowNodeList", Dict::array({{{"complainPerson", "物业客服"},
                                               {"contactPhone", "020-88880000"},
                                               {"shortPhone", "8000"},
                                               {"updateTime", now},
                                               {"nodeCodeDesc", "已提交"}}})}};
}

// Appends the matter to the list and replies with createResult "0"; refusals use the same reply
// shape with "1".
ActionReply created(CommunityState& state, const char* list, Dict matter) {
    state.data[list].push_back(std::move(matter));
    return Envelope::success({{"createResult", "0"}, {"createDescript", "提交成功"}});
}

ActionReply refusedFiling(const std::string& reason) {
    return Envelope::success({{"createResult", "1"}, {"createDescript", reason}});
}

void registerReportLists(CommunityServer& server) {
    server.addAction(
        "matter/getCustomerSelfMatterList", Token::Required, [](ActionRequest& request, CommunityState& state) {
            // Each list holds only the account's matters in its current community and is handed to
            // ActionSupport::page together with createTime and flowInstanceId.
            return Envelope::success(
                ActionSupport::page(ownMatters(request, state, "reports"), {"createTime", "flowInstanceId"}, request));
        });

    server.addAction("complain/getCustomerSelfComplainList", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         return Envelope::success(ActionSupport::page(ownMatters(request, state, "complaints"),
                                                                      {"createTime", "flowInstanceId"}, request));
                     });

    server.addAction("appMatter/publicAdressList", Token::Required, [](ActionRequest& request, CommunityState& state) {
        const std::string community = ActionSupport::currentCommunity(state, *request.account);
        // Returns every public-place record of the current community, with no other filter.
        return Envelope::success({{"dataList", ActionSupport::select(state, "publicAddresses", [&](const Dict& places) {
                                       return textOf(places, "communityId") == community;
                                   })}});
    });
}

// The first place key the filing names and the place's name in the account's community; a
// refusal's text when it names none, more than one, or one the community does not have.
std::variant<std::string, std::string> publicPlace(ActionRequest& request, CommunityState& state) {
    // Collects which of areaId, buildingId and unitId were sent; exactly one of them must be.
    std::vector<const char*> named;
    for (const char* key : {"areaId", "buildingId", "unitId"}) {
        if (request.has(key)) {
            named.push_back(key);
        }
    }
    if (named.size() != 1) {
        // Both alternatives are strings, so the index tells them apart: index 0 holds the place's
        // name and index 1 a refusal.
        return std::variant<std::string, std::string>(std::in_place_index<1>, "请选择一个投诉地点");
    }
    const std::string key = named.front();
    const std::string id = request.field(key);
    // Drops the trailing "Id": "areaId" gives "areaName" and "buildingId" gives "buildingName".
    const std::string nameKey = key.substr(0, key.size() - 2) + "Name";
    const std::string community = ActionSupport::currentCommunity(state, *request.account);
    // Walks arrays and objects depth-first, descending through areaList, buildingList and
    // unitList. It returns the name of the first object whose key holds the id and that also has
    // the name key.
    std::function<std::optional<std::string>(const Dict&)> search = [&](const Dict& node) -> std::optional<std::string> {
        if (node.is_array()) {
            for (const Dict& item : node) {
                if (auto found = search(item)) {
                    return found;
                }
            }
        } else if (node.is_object()) {
            if (textOf(node, key.c_str()) == id && node.contains(nameKey)) {
                return textOf(node, nameKey.c_str());
            }
            for (const char* list : {"areaList", "buildingList", "unitList"}) {
                if (node.contains(list)) {
                    if (auto found = search(node[list])) {
                        return found;
                    }
                }
            }
        }
        return std::nullopt;
    };
    // Only the current community's places are searched, so the id of another community's place is
    // refused.
    const Dict places = ActionSupport::select(state, "publicAddresses", [&](const Dict& p) {
        return textOf(p, "communityId") == community;
    });
    if (auto name = search(places)) {
        return std::variant<std::string, std::string>(std::in_place_index<0>, *name);
    }
    return std::variant<std::string, std::string>(std::in_place_index<1>, "投诉地点不存在");
}

// The staff member of the community's departments with that id; nullptr when there is none.
const Dict* employee(CommunityState& state, const std::string& id) {
    // Searches each department's employeeList in order, skipping departments without an
    // employee-list array; the first match wins.
    for (const Dict& department : ActionSupport::communityConfiguration(state)["departments"]) {
        const auto members = department.find("employeeList");
        if (members == department.end() || !members->is_array()) {
            continue;
        }
        for (const Dict& member : *members) {
            if (textOf(member, "employeeId") == id) {
                return &member;
            }
        }
    }
    return nullptr;
}

// Filing checks the form as the community server does: the fields it needs, the house and the
// type it knows, and the photos, which must be this account's own uploads of the matter's kind,
// named once; the matter keeps them in the order named.
void registerFiling(CommunityServer& server) {
    // Each check refuses with its own text, in this order: visit window, content, house, binding,
    // type and, last, photos.
    server.addAction("matter/createCustomerMatter", Token::Required, [](ActionRequest& request, CommunityState& state) {
        const std::string start = request.field("expireSolveStart");
        const std::string end = request.field("expireSolveEnd");
        // The visit window is checked only when either end is sent. Both ends must then have the
        // time form, and end must come after start; plain text comparison decides that because the
        // form has a fixed width.
        if ((request.has("expireSolveStart") || request.has("expireSolveEnd")) &&
            (!isTimeText(start) || !isTimeText(end) || end <= start)) {
            return refusedFiling("请选择上门时间");
        }
        if (request.field("eventDetail").empty()) {
            return refusedFiling("请填写报修内容");
        }
        const Dict* house = state.find("houses", "id", request.field("houseId"));
        if (!house) {
            return refusedFiling("请选择报修房屋");
        }
        // The house must exist and the account's binding to it must have passed. An unknown house
        // is refused before the binding is looked at.
        if (!boundTo(state, *request.account, request.field("houseId"))) {
            return refusedFiling("只能为已认证的房产报修");
        }
        std::optional<std::string> type;
        // matterType is optional, but when it is sent it must name an entry of dictionary 10012;
        // type keeps that entry's value for matterTypeDesc.
        if (request.has("matterType") && !(type = reportDictionaryValue(state, "10012", request.field("matterType")))) {
            return refusedFiling("报修类型不存在");
        }
        // Photos are checked last because taking them marks the uploads as used. Taken earlier,
        // they would be consumed by a filing that a later check then refuses.
        auto pictures = takeUploads(request, state, "1001");
        if (const auto* refusal = std::get_if<std::string>(&pictures)) {
            return refusedFiling(*refusal);
        }
        Dict report = newMatter(request, state, "M");
        // All five keys are written whether sent or not, each with whatever field returns for it.
        for (const char* key : {"eventDetail", "houseId", "matterType", "expireSolveStart", "expireSolveEnd"}) {
            report[key] = request.field(key);
        }
        report["picList"] = std::get<Dict>(pictures);
        // matterTypeDesc is empty when no matterType was sent.
        report["matterTypeDesc"] = type.value_or("");
        // expireTime joins both ends as "start - end", or is empty when no window was sent.
        report["expireTime"] = start.empty() ? "" : start + " - " + end;
        report["applyAddr"] = textOf(*house, "propertyName");
        report["applyName"] = *request.account;
        report["locationType"] = "01";
        return created(state, "reports", std::move(report));
    });

    server.addAction("complain/createCustomerCoplainEmployee", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         // Only a complainDepartId of "100000" is taken as a staff complaint.
                         if (request.field("complainDepartId") != "100000") {
                             return refusedFiling("投诉类型不对");
                         }
                         if (request.field("complainDetail").empty() || request.field("complianEmployId").empty()) {
                             return refusedFiling("请选择投诉对象并填写投诉内容");
                         }
                         // The staff member must appear in one of the configuration's departments;
                         // their name, serial number and photo are copied into employeeInfo.
                         const Dict* member = employee(state, request.field("complianEmployId"));
                         if (!member) {
                             return refusedFiling("被投诉的员工不存在");
                         }
                         auto pictures = takeUploads(request, state, "1002");
                         if (const auto* refusal = std::get_if<std::string>(&pictures)) {
                             return refusedFiling(*refusal);
                         }
                         Dict complaint = newMatter(request, state, "C");
                         complaint["picList"] = std::get<Dict>(pictures);
                         complaint["complainType"] = kEmployeeComplaint;
                         complaint["complainDetail"] = request.field("complainDetail");
                         complaint["matterTypeDesc"] = "工作人员";
                         complaint["employeeInfo"] = {{"complianEmployeeName", textOf(*member, "name")},
                                                      {"employeeNo", textOf(*member, "serialNo")},
                                                      {"emPicUrl", textOf(*member, "emSmallPicUrl")}};
                         return created(state, "complaints", std::move(complaint));
                     });

    server.addAction("matter/createPublicCustomerMatter", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         if (request.field("eventDetail").empty()) {
                             return refusedFiling("请填写投诉内容");
                         }
                         // A matterType that is absent from dictionary 10001, or equal to
                         // "100000", is refused.
                         const auto type = reportDictionaryValue(state, "10001", request.field("matterType"));
                         if (!type || request.field("matterType") == "100000") {
                             return refusedFiling("投诉类型不存在");
                         }
                         // The place is checked before the photos for the same reason as in a
                         // report: takeUploads claims the photos it accepts.
                         const auto place = publicPlace(request, state);
                         if (place.index() == 1) {
                             return refusedFiling(std::get<1>(place));
                         }
                         auto pictures = takeUploads(request, state, "1002");
                         if (const auto* refusal = std::get_if<std::string>(&pictures)) {
                             return refusedFiling(*refusal);
                         }
                         Dict complaint = newMatter(request, state, "C");
                         complaint["picList"] = std::get<Dict>(pictures);
                         complaint["complainType"] = kPublicComplaint;
                         complaint["complainDetail"] = request.field("eventDetail");
                         complaint["eventDetail"] = request.field("eventDetail");
                         complaint["matterType"] = request.field("matterType");
                         complaint["matterTypeDesc"] = *type;
                         // applyAddr holds the name found among the community's public places.
                         complaint["applyAddr"] = std::get<0>(place);
                         return created(state, "complaints", std::move(complaint));
                     });
}

void registerFlow(CommunityServer& server) {
    // The same path serves the reports and the public complaints: the reply holds what the matter has.
    const auto detail = [](ActionRequest& request, CommunityState& state) {
        // ownMatter searches both reports and complaints, so either path can return either kind of
        // matter. The reply is the whole stored record.
        const Dict* matter = ownMatter(request, state);
        if (!matter) {
            return Envelope::failure("1", "记录不存在");
        }
        return Envelope::success(*matter);
    };
    server.addAction("matter/viewSelfMatterDetail", Token::Required, detail);
    server.addAction("complain/viewSelfComplainDetail", Token::Required, detail);

    server.addAction("matter/viewFlowDetail", Token::Required, [](ActionRequest& request, CommunityState& state) {
        const Dict* matter = ownMatter(request, state);
        if (!matter) {
            return Envelope::failure("1", "记录不存在");
        }
        // Returns only the node list; a matter without one gives an empty array.
        return Envelope::success({{"flowNodeList", matter->value("flowNodeList", Dict::array())}});
    });

    // The appraisal replies in the filing shape, with createResult "0" or "1".
    server.addAction("matter/createMatterOpinion", Token::Required, [](ActionRequest& request, CommunityState& state) {
        Dict* matter = ownMatter(request, state);
        if (!matter) {
            return refusedFiling("记录不存在");
        }
        // A matter already at selfStatusCode "04" is refused, so each matter is appraised once; a
        // matter in any other status can be appraised.
        if (textOf(*matter, "selfStatusCode") == "04") {
            return refusedFiling("已评价，不能重复评价");
        }
        (*matter)["selfStatusCode"] = "04";
        (*matter)["selfStatusDesc"] = "已评价";
        (*matter)["appraiseTime"] = ActionSupport::now();
        (*matter)["appraiseResultDesc"] = request.field("appraiseResult");
        (*matter)["appriaseDetail"] = request.field("appriaseDetail");
        return Envelope::success(
            {{"createResult", "0"}, {"createDescript", "评价成功"}, {"statusCode", "04"}, {"statusDesc", "已评价"}});
    });
}

}  // namespace

// Registers the list, filing and flow actions on the server.
void registerReportActions(CommunityServer& server) {
    registerReportLists(server);
    registerFiling(server);
    registerFlow(server);
}

}  // namespace briarton::test
