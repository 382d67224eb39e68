// The visitor, door-record and bill family: visitor invitations of the account, listed by marks.
#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

namespace {

using Token = CommunityServer::Token;
using ActionSupport::textOf;

// Adds the create and list actions for invitations. Both need a token and share
// state.data["invitations"]: create appends to it and list filters it.
void registerInvitations(CommunityServer& server) {
    server.addAction(
        "visitor/createVisitorInviteRecord", Token::Required, [](ActionRequest& request, CommunityState& state) {
            // The house is found only by matching its id against propertyId; an unknown or missing
            // id is refused before any other field is looked at.
            const Dict* house = state.find("houses", "id", request.field("propertyId"));
            if (!house) {
                return Envelope::success({{"createResult", "1"}, {"createDescript", "请选择房屋"}});
            }
            // Only these three fields must be non-empty; contact and contactPhone are optional and
            // are stored as given.
            for (const char* key : {"startDate", "endDate", "canUsedTimes"}) {
                if (request.field(key).empty()) {
                    return Envelope::success({{"createResult", "1"}, {"createDescript", "请填写完整的邀请信息"}});
                }
            }
            const std::string inviteId = state.nextId("V");
            // communityId and propertyName are copied from the house, so the list action can
            // filter by community; every new invitation starts with isEffect "Y" and the current
            // time.
            state.data["invitations"].push_back({{"inviteId", inviteId},
                                                 {"account", *request.account},
                                                 {"communityId", textOf(*house, "communityId")},
                                                 {"propertyId", request.field("propertyId")},
                                                 {"propertyName", textOf(*house, "propertyName")},
                                                 {"contact", request.field("contact")},
                                                 {"contactPhone", request.field("contactPhone")},
                                                 {"startDate", request.field("startDate")},
                                                 {"endDate", request.field("endDate")},
                                                 {"canUsedTimes", request.field("canUsedTimes")},
                                                 {"isEffect", "Y"},
                                                 {"createTime", ActionSupport::now()}});
            return Envelope::success({{"inviteId", inviteId}, {"createResult", "0"}, {"createDescript", "邀请成功"}});
        });

    server.addAction("visitor/getSelfVisitorInviteList", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         // An invitation is listed only if the caller made it and it belongs to
                         // the community that currentCommunity gives for this account.
                         const std::string community = ActionSupport::currentCommunity(state, *request.account);
                         const Dict own = ActionSupport::select(state, "invitations", [&](const Dict& invitation) {
                             return textOf(invitation, "account") == *request.account &&
                                    textOf(invitation, "communityId") == community;
                         });
                         // The selection is paged by ActionSupport::page, driven by the request,
                         // with createTime and inviteId as its ordering keys.
                         return Envelope::success(ActionSupport::page(own, {"createTime", "inviteId"}, request));
                     });
}

}  // namespace

// Only the invitation actions are registered here.
void registerVisitorActions(CommunityServer& server) { registerInvitations(server); }

}  // namespace briarton::test
