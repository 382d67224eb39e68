// The repair-report and complaint family: the account's reports and complaints in its current
// community, paged by marks; filing, details, the status path and the appraisal, which serve both
// kinds (the server files them as matters of one flow); and the community's public places.
#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

namespace {

using Token = CommunityServer::Token;
using ActionSupport::textOf;

constexpr const char* kEmployeeComplaint = "03";
constexpr const char* kPublicComplaint = "02";

// The account's matters of the list in its current community.
Dict ownMatters(ActionRequest& request, CommunityState& state, const char* list) {
    const std::string community = ActionSupport::currentCommunity(state, *request.account);
    return ActionSupport::select(state, list, [&](const Dict& matter) {
        return textOf(matter, "account") == *request.account && textOf(matter, "communityId") == community;
    });
}

// A report or complaint of the account, whichever list holds it; nullptr when it is not its own.
Dict* ownMatter(ActionRequest& request, CommunityState& state) {
    const std::string flow = request.field("flowInstanceId");
    for (const char* list : {"reports", "complaints"}) {
        Dict* matter = state.find(list, "flowInstanceId", flow);
        if (matter && textOf(*matter, "account") == *request.account) {
            return matter;
        }
    }
    return nullptr;
}

// Uploaded photos are named by their file ids; the server serves them under two sizes.
Dict picturesOf(const std::string& fileIds) {
    Dict pictures = Dict::array();
    std::size_t start = 0;
    while (start < fileIds.size()) {
        std::size_t comma = fileIds.find(',', start);
        if (comma == std::string::npos) {
            comma = fileIds.size();
        }
        const std::string id = fileIds.substr(start, comma - start);
        if (!id.empty()) {
            pictures.push_back({{"smallPicUrl", "/files/small/" + id}, {"bigPicUrl", "/files/big/" + id}});
        }
        start = comma + 1;
    }
    return pictures;
}

// A new matter of the account in its current community, at the first node of its flow.
Dict newMatter(ActionRequest& request, CommunityState& state, const char* prefix) {
    const std::string now = ActionSupport::now();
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
                {"picList", picturesOf(request.field("fileIds"))},
                {"flowNodeList", Dict::array({{{"complainPerson", "物业客服"},
                                               {"contactPhone", "020-88880000"},
                                               {"shortPhone", "8000"},
                                               {"updateTime", now},
                                               {"nodeCodeDesc", "已提交"}}})}};
}

ActionReply created(CommunityState& state, const char* list, Dict matter) {
    state.data[list].push_back(std::move(matter));
    return Envelope::success({{"createResult", "0"}, {"createDescript", "提交成功"}});
}

ActionReply refusedFiling(const std::string& reason) {
    return Envelope::success({{"createResult", "1"}, {"createDescript", reason}});
}

void registerLists(CommunityServer& server) {
    server.addAction(
        "matter/getCustomerSelfMatterList", Token::Required, [](ActionRequest& request, CommunityState& state) {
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
        return Envelope::success({{"dataList", ActionSupport::select(state, "publicAddresses", [&](const Dict& places) {
                                       return textOf(places, "communityId") == community;
                                   })}});
    });
}

void registerFiling(CommunityServer& server) {
    server.addAction("matter/createCustomerMatter", Token::Required, [](ActionRequest& request, CommunityState& state) {
        if (request.field("eventDetail").empty()) {
            return refusedFiling("请填写报修内容");
        }
        const Dict* house = state.find("houses", "id", request.field("houseId"));
        if (!house) {
            return refusedFiling("请选择报修房屋");
        }
        Dict report = newMatter(request, state, "M");
        for (const char* key : {"eventDetail", "houseId", "matterType", "expireSolveStart", "expireSolveEnd"}) {
            report[key] = request.field(key);
        }
        report["expireTime"] = request.field("expireSolveStart") + " - " + request.field("expireSolveEnd");
        report["applyAddr"] = textOf(*house, "propertyName");
        report["applyName"] = *request.account;
        report["locationType"] = "01";
        return created(state, "reports", std::move(report));
    });

    server.addAction("complain/createCustomerCoplainEmployee", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         if (request.field("complainDetail").empty() || request.field("complianEmployId").empty()) {
                             return refusedFiling("请选择投诉对象并填写投诉内容");
                         }
                         Dict complaint = newMatter(request, state, "C");
                         complaint["complainType"] = kEmployeeComplaint;
                         complaint["complainDetail"] = request.field("complainDetail");
                         complaint["employeeInfo"] = {{"complianEmployeeName", "物业员工"},
                                                      {"employeeNo", request.field("complianEmployId")},
                                                      {"emPicUrl", "/files/small/employee"}};
                         return created(state, "complaints", std::move(complaint));
                     });

    server.addAction("matter/createPublicCustomerMatter", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         if (request.field("eventDetail").empty()) {
                             return refusedFiling("请填写投诉内容");
                         }
                         Dict complaint = newMatter(request, state, "C");
                         complaint["complainType"] = kPublicComplaint;
                         complaint["complainDetail"] = request.field("eventDetail");
                         complaint["eventDetail"] = request.field("eventDetail");
                         complaint["matterType"] = request.field("matterType");
                         for (const char* place : {"areaId", "buildingId", "unitId"}) {
                             if (request.has(place)) {
                                 complaint["applyAddr"] = request.field(place);
                             }
                         }
                         return created(state, "complaints", std::move(complaint));
                     });
}

void registerFlow(CommunityServer& server) {
    // The same path serves the reports and the public complaints: the reply holds what the matter has.
    const auto detail = [](ActionRequest& request, CommunityState& state) {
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
        return Envelope::success({{"flowNodeList", matter->value("flowNodeList", Dict::array())}});
    });

    server.addAction("matter/createMatterOpinion", Token::Required, [](ActionRequest& request, CommunityState& state) {
        Dict* matter = ownMatter(request, state);
        if (!matter) {
            return refusedFiling("记录不存在");
        }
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

void registerReportActions(CommunityServer& server) {
    registerLists(server);
    registerFiling(server);
    registerFlow(server);
}

}  // namespace briarton::test
