// The notice, community-news and activity family: the notice and activity lists of the account's
// community paged by marks, the community-news list paged by page number, and the user's
// collections and praises of news articles.
#include <algorithm>

#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

namespace {

using Token = CommunityServer::Token;
using ActionSupport::textOf;

// Fixed page size of the community-news list; the reply's totalPage is derived from it, so
// changing it changes both the slice and the page count.
constexpr std::size_t kNewsPageSize = 10;

// The items of data[list] that belong to the community the requesting account is in.
Dict ofCurrentCommunity(ActionRequest& request, CommunityState& state, const char* list) {
    // The community comes from the account's server state, not from a request field, so each list
    // only shows items of the community the account is currently in.
    const std::string community = ActionSupport::currentCommunity(state, *request.account);
    return ActionSupport::select(state, list,
                                 [&](const Dict& item) { return textOf(item, "communityId") == community; });
}

// The account's set of article ids under data[name] (favourites or praises).
Dict& articleSet(CommunityState& state, const char* name, const std::string& account) {
    // Missing or malformed containers are replaced on the spot, so even a read-only caller writes
    // an empty set for the account into the state.
    Dict& sets = state.data[name];
    if (!sets.is_object()) {
        sets = Dict::object();
    }
    Dict& set = sets[account];
    if (!set.is_array()) {
        set = Dict::array();
    }
    return set;
}

// Compares whole JSON values, so an id stored as a number would not match the same digits passed
// as text.
bool inSet(const Dict& set, const std::string& id) { return std::find(set.begin(), set.end(), Dict(id)) != set.end(); }

void registerNewsLists(CommunityServer& server) {
    server.addAction("communitybulletin/findSelfCommunityBulletin", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         // Notices are paged by marks over sendTime with communityBulletinId as
                         // the second key, the paging rules being those of ActionSupport::page.
                         return Envelope::success(ActionSupport::page(ofCurrentCommunity(request, state, "notices"),
                                                                      {"sendTime", "communityBulletinId"}, request));
                     });

    server.addAction("activity/findActivityList", Token::Required, [](ActionRequest& request, CommunityState& state) {
        return Envelope::success(ActionSupport::page(ofCurrentCommunity(request, state, "activities"),
                                                     {"createTime", "activityId"}, request));
    });
}

void registerCommunityNews(CommunityServer& server) {
    server.addAction(
        "communitynews/findCommunityNewsList", Token::Required, [](ActionRequest& request, CommunityState& state) {
            // An empty region or sortCode means that field does not filter; both empty returns
            // every article of the community.
            const std::string region = request.field("region");
            const std::string sortCode = request.field("sortCode");
            Dict matching = Dict::array();
            for (const Dict& article : ofCurrentCommunity(request, state, "communityNews")) {
                if ((region.empty() || textOf(article, "region") == region) &&
                    (sortCode.empty() || textOf(article, "sortCode") == sortCode)) {
                    matching.push_back(article);
                }
            }
            // A missing or non-numeric pageIndex parses as 0 and is raised to 1, as is any
            // negative value.
            const long pageIndex = std::max(1L, std::atol(request.field("pageIndex").c_str()));
            const std::size_t total = matching.size();
            // Both bounds are clamped to the match count: with 23 matches, page 3 gives items
            // 20..22 and page 4 gives first = last = 23, an empty list.
            const std::size_t first = std::min(total, (pageIndex - 1) * kNewsPageSize);
            const std::size_t last = std::min(total, first + kNewsPageSize);
            const Dict& favourites = articleSet(state, "newsFavourites", *request.account);
            const Dict& praises = articleSet(state, "newsPraises", *request.account);
            Dict page = Dict::array();
            for (std::size_t i = first; i < last; ++i) {
                // A copy, so the per-account isFavourite and isPraise flags never reach the stored
                // article.
                Dict article = matching[i];
                const std::string id = textOf(article, "communityNewsId");
                article["isFavourite"] = inSet(favourites, id) ? "Y" : "N";
                article["isPraise"] = inSet(praises, id) ? "Y" : "N";
                page.push_back(std::move(article));
            }
            // totalPage is a ceiling division: 23 matches give (23 + 9) / 10 = 3, and no matches
            // give 0.
            return Envelope::success({{"pageIndex", std::to_string(pageIndex)},
                                      {"totalPage", std::to_string((total + kNewsPageSize - 1) / kNewsPageSize)},
                                      {"matchTotal", std::to_string(total)},
                                      {"matchList", std::move(page)}});
        });

    server.addAction("communitynews/addCommunityNewsUserFavourite", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         const std::string id = request.field("communityNewsId");
                         // An unknown article is reported through updateResult "1" inside a
                         // success envelope, not as an envelope failure.
                         if (!state.find("communityNews", "communityNewsId", id)) {
                             return Envelope::success({{"updateResult", "1"}, {"updateDescript", "文章不存在"}});
                         }
                         Dict& favourites = articleSet(state, "newsFavourites", *request.account);
                         // Favouriting twice keeps one entry and still answers updateResult "0".
                         if (!inSet(favourites, id)) {
                             favourites.push_back(id);
                         }
                         return Envelope::success({{"updateResult", "0"}, {"updateDescript", "收藏成功"}});
                     });

    server.addAction("communitynews/deleteUserFavourite", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         Dict& favourites = articleSet(state, "newsFavourites", *request.account);
                         // Held as a JSON value so std::remove compares it against the stored ids;
                         // an id that is not there still gets the "0" reply.
                         const Dict id = request.field("communityNewsId");
                         favourites.erase(std::remove(favourites.begin(), favourites.end(), id), favourites.end());
                         return Envelope::success({{"updateResult", "0"}, {"updateDescript", "已取消收藏"}});
                     });

    server.addAction("communitynews/addCommunityNewsBizModulePraise", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         const std::string id = request.field("communityNewsId");
                         Dict* article = state.find("communityNews", "communityNewsId", id);
                         // The praise set is fetched, and created if absent, before the checks, so
                         // a rejected praise can still leave an empty set behind.
                         Dict& praises = articleSet(state, "newsPraises", *request.account);
                         // A missing article and a repeated praise share the same updateResult "1"
                         // reply.
                         if (!article || inSet(praises, id)) {
                             return Envelope::success({{"updateResult", "1"}, {"updateDescript", "不能重复点赞"}});
                         }
                         praises.push_back(id);
                         (*article)["praise"] = std::to_string(std::atol(textOf(*article, "praise").c_str()) + 1);
                         return Envelope::success({{"updateResult", "0"}, {"updateDescript", "点赞成功"}});
                     });
}

}  // namespace

// Entry point for this family; both groups are registered on the same server.
void registerNewsActions(CommunityServer& server) {
    registerNewsLists(server);
    registerCommunityNews(server);
}

}  // namespace briarton::test
