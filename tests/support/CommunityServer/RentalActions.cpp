// The rental family: listings that accounts publish in their current community, the account's own
// listings and the public ones (both paged by page number), and the status changes of a listing.
#include <algorithm>
#include <climits>
#include <map>
#include <cstddef>
#include <string>

#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

namespace {

using Token = CommunityServer::Token;
using ActionSupport::textOf;

// The review states of a listing: a new or edited one waits for review; only approved ones are
// public.
constexpr const char* kWaiting = "01";
constexpr const char* kWithdrawn = "02";
constexpr const char* kApproved = "04";
constexpr const char* kRevoked = "05";
// Listings are paged shorter than other lists, so that the demo's fill several pages.
constexpr std::size_t kRentalPageSize = 8;

// The keys of the publishing form that a listing keeps as sent.
constexpr const char* kFormKeys[] = {"rentType",     "houseId",        "rentFree",    "guarantyType", "layoutRooms",
                                     "layoutHalls",  "layoutToilets",  "area",        "floor",        "totalFloor",
                                     "faceDirection", "houseType",     "decorationType", "electricIds", "remark",
                                     "contactPerson", "contactPhone",  "coRentDesc",  "coRentSex"};

// Builds a picture entry for each comma-separated id in fileIds, in order, with one address
// serving as both small and big picture. Empty segments, such as the middle of "a,,b", are
// skipped, and an empty fileIds gives an empty array. The address begins with the state's "origin"
// text, or with nothing when that is absent.
Dict picturesOf(const std::string& fileIds, const CommunityState& state) {
    const std::string origin = state.data.value("origin", "");
    Dict pictures = Dict::array();
    std::size_t start = 0;
    while (start < fileIds.size()) {
        // find returns npos after the last id, so min clamps it to the end and the last segment is
        // handled like the others.
        const std::size_t comma = std::min(fileIds.find(',', start), fileIds.size());
        if (comma > start) {
            const std::string id = fileIds.substr(start, comma - start);
            const std::string url = origin + "/pictures/" + ActionSupport::uploadedPictureName(id);
            pictures.push_back({{"id", id}, {"smallPicUrl", url}, {"bigPicUrl", url}});
        }
        // Steps past the comma; after the last segment this is size()+1, which ends the loop.
        start = comma + 1;
    }
    return pictures;
}

// One page of the items, newest first, as {pageIndex, totalPage, matchTotal, matchList}; the first
// page is "1" and a missing or unreadable page number reads as the first.
Dict pageByNumber(Dict items, const ActionRequest& request) {
    // A stable sort on createTime as text, descending, so equal times keep their stored order.
    // Saving or refreshing a listing resets createTime and moves it to the first page.
    std::stable_sort(items.begin(), items.end(),
                     [](const Dict& a, const Dict& b) { return textOf(a, "createTime") > textOf(b, "createTime"); });
    std::size_t index = 1;
    try {
        // Values below 1, such as "0" or "-3", read as page 1. stol throws on text without a
        // leading number, and the catch turns that into page 1 as well.
        index = std::max<long>(1, std::stol(request.field("pageIndex")));
    } catch (const std::exception&) {
        index = 1;
    }
    const std::size_t size = kRentalPageSize;
    // Rounds up: 17 items at 8 a page give (17 + 7) / 8 = 3 pages, and no items give 0.
    const std::size_t total = (items.size() + size - 1) / size;
    Dict list = Dict::array();
    // Page 3 of 17 items covers indexes 16 to 23, and only 16 exists. A page past the end yields
    // an empty matchList while totalPage still reports the real count.
    for (std::size_t i = (index - 1) * size; i < items.size() && i < index * size; ++i) {
        list.push_back(items[i]);
    }
    return {{"pageIndex", std::to_string(index)},
            {"totalPage", std::to_string(total)},
            {"matchTotal", std::to_string(items.size())},
            {"matchList", std::move(list)}};
}

// The account's own listing named by rentInfoId; nullptr when it is another's or unknown.
Dict* ownListing(ActionRequest& request, CommunityState& state) {
    // Looks up by id first and then checks the owner, so another account's listing is reported the
    // same way as an unknown one.
    Dict* listing = state.find("rentals", "rentInfoId", request.field("rentInfoId"));
    return listing && textOf(*listing, "account") == *request.account ? listing : nullptr;
}

// The name of a dictionary entry, once the configuration is in use; the code itself before.
std::string rentalDictionaryValue(const CommunityState& state, const char* type, const std::string& code) {
    const Dict* list = nullptr;
    try {
        // at() throws when configuration, dictionaries, the type or its newDataList is missing,
        // and the catch falls back to the bare code.
        list = &state.data.at("configuration").at("dictionaries").at(type).at("newDataList");
    } catch (const std::exception&) {
        return code;
    }
    // The first entry with a matching code wins; a code that no entry has comes back unchanged.
    for (const Dict& entry : *list) {
        if (textOf(entry, "code") == code) {
            return textOf(entry, "value");
        }
    }
    return code;
}

// What a listing shows of its coded fields: the names of its deposit way, orientation, house
// type, decoration and facilities, its house and community.
void nameCodes(Dict& listing, CommunityState& state) {
    // Each row pairs a dictionary type with the listing's code key and the key that receives the
    // looked-up name. When the listing lacks the code key, no name key is written.
    const std::pair<const char*, std::pair<const char*, const char*>> named[] = {
        {"10005", {"guarantyType", "guarantyValue"}},
        {"10006", {"faceDirection", "faceDirectionValue"}},
        {"10008", {"houseType", "houseValue"}},
        {"10009", {"decorationType", "decorationValue"}}};
    for (const auto& [type, keys] : named) {
        if (listing.contains(keys.first)) {
            listing[keys.second] = rentalDictionaryValue(state, type, textOf(listing, keys.first));
        }
    }
    // An electricIds of "a,b" becomes an electricIdNames of the two names looked up in dictionary
    // 10010, joined with a comma. An empty electricIds gives an empty text.
    std::string names;
    const std::string ids = textOf(listing, "electricIds");
    std::size_t start = 0;
    while (start < ids.size()) {
        const std::size_t comma = std::min(ids.find(',', start), ids.size());
        names += (names.empty() ? "" : ",") + rentalDictionaryValue(state, "10010", ids.substr(start, comma - start));
        start = comma + 1;
    }
    listing["electricIdNames"] = names;
    // houseDetail and communityName are written only when the house or community is found;
    // otherwise any earlier value stays.
    if (const Dict* house = state.find("houses", "id", textOf(listing, "houseId"))) {
        listing["houseDetail"] = textOf(*house, "propertyName");
    }
    if (const Dict* community = state.find("communities", "id", textOf(listing, "communityId"))) {
        listing["communityName"] = textOf(*community, "name");
    }
}

// Adds the result code and description to the extra fields, so every status reply carries
// updateResult and updateDescript.
ActionReply updated(const std::string& result, const std::string& description, Dict extra = Dict::object()) {
    extra["updateResult"] = result;
    extra["updateDescript"] = description;
    return Envelope::success(std::move(extra));
}

void registerPublishing(CommunityServer& server) {
    // Creates a listing, or edits one when rentInfoId is sent. Refusals still use a success
    // envelope, with createResult "1".
    server.addAction("rent/createRentHouseInfo", Token::Required, [](ActionRequest& request, CommunityState& state) {
        if (request.field("houseId").empty() || request.field("rentType").empty()) {
            return Envelope::success({{"createResult", "1"}, {"createDescript", "请选择出租房屋和出租方式"}});
        }
        Dict* listing = nullptr;
        // An edit must name the account's own listing; an unknown or foreign id is refused before
        // any field is written.
        if (request.has("rentInfoId")) {
            listing = ownListing(request, state);
            if (!listing) {
                return Envelope::success({{"createResult", "1"}, {"createDescript", "房源不存在"}});
            }
        } else {
            // A new listing belongs to the account's current community at this moment and starts
            // out waiting for review.
            state.data["rentals"].push_back({{"rentInfoId", state.nextId("R")},
                                             {"account", *request.account},
                                             {"communityId", ActionSupport::currentCommunity(state, *request.account)},
                                             {"statusCode", kWaiting},
                                             {"statusDesc", "待审核"}});
            // The pointer refers into rentals and is used only within this action, before anything
            // else changes the list.
            listing = &state.data["rentals"].back();
        }
        // Only keys that were actually sent are copied, so an edit keeps any fields the form left
        // out.
        for (const char* key : kFormKeys) {
            if (request.has(key)) {
                (*listing)[key] = request.field(key);
            }
        }
        (*listing)["createTime"] = ActionSupport::now();
        (*listing)["picList"] = picturesOf(request.field("fileIds"), state);
        // An edited listing is reviewed again.
        (*listing)["statusCode"] = kWaiting;
        (*listing)["statusDesc"] = "待审核";
        // Names are recomputed after the form fields are written, so they follow the codes just
        // sent.
        nameCodes(*listing, state);
        return Envelope::success({{"createResult", "0"}, {"createDescript", "发布成功"}});
    });

    // Only commissionType "01" gets the first text; every other value, a missing one included,
    // gets the second.
    server.addAction("rent/getRentCommissionSetting", Token::Required, [](ActionRequest& request, CommunityState&) {
        const bool own = request.field("commissionType") == "01";
        return Envelope::success({{"content", own ? "成交后收取一个月租金的佣金" : "看房请联系物业"}});
    });
}

// Reads numbers for the room and rent filters. Text that stol cannot read, or that is out of
// range, gives -1, which matches no room count and falls below every rent range.
long numberOf(const std::string& text) {
    try {
        return std::stol(text);
    } catch (const std::exception&) {
        return -1;
    }
}

// The room filter: "6" is more than five rooms.
bool hasRooms(const Dict& listing, const std::string& rooms) {
    // When no room filter is sent, every listing passes.
    if (rooms.empty()) {
        return true;
    }
    const long count = numberOf(textOf(listing, "layoutRooms"));
    // "3" passes listings with exactly three rooms; "6" passes those with six or more.
    return rooms == "6" ? count > 5 : count == numberOf(rooms);
}

// The rent filter's ranges: "01" below 800 up to "07" above 8000 yuan a month.
bool inPriceRange(const Dict& listing, const std::string& range) {
    static const std::map<std::string, std::pair<long, long>> ranges{
        {"01", {0, 799}},       {"02", {800, 1000}},    {"03", {1001, 2000}}, {"04", {2001, 3000}},
        {"05", {3001, 5000}},   {"06", {5001, 8000}},   {"07", {8001, LONG_MAX}}};
    // An empty or unknown range code filters nothing.
    const auto bounds = ranges.find(range);
    if (bounds == ranges.end()) {
        return true;
    }
    const long rent = numberOf(textOf(listing, "rentFree"));
    // A rent of "1500" under range "03" passes, since 1001 ≤ 1500 ≤ 2000; an unreadable rent (-1)
    // passes no range.
    return rent >= bounds->second.first && rent <= bounds->second.second;
}

void registerRentalLists(CommunityServer& server) {
    server.addAction("rent/findSelfRentHouseList", Token::Required, [](ActionRequest& request, CommunityState& state) {
        // Covers all of the account's own listings, in every status and every community, newest
        // first.
        Dict page = pageByNumber(ActionSupport::select(state, "rentals",
                                                       [&](const Dict& listing) {
                                                           return textOf(listing, "account") == *request.account;
                                                       }),
                                 request);
        for (Dict& item : page["matchList"]) {
            // rentResult mirrors the status code. The change lands in the page's copy, not in the
            // stored listing.
            item["rentResult"] = textOf(item, "statusCode");
        }
        return Envelope::success(std::move(page));
    });

    // The public list: approved listings of the account's current community that also pass the
    // room, rent and area filters.
    server.addAction("rent/rentIntegratedQueryList", Token::Required, [](ActionRequest& request, CommunityState& state) {
        const std::string community = ActionSupport::currentCommunity(state, *request.account);
        const std::string rooms = request.field("hallType");
        const std::string price = request.field("rentFeeType");
        std::string area = request.field("departCode");
        if (area == "00") {
            area.clear();  // the area dictionary's "不限"
        }
        Dict page = pageByNumber(ActionSupport::select(state, "rentals",
                                                       [&](const Dict& listing) {
                                                           // rfind(area, 0) == 0 is a prefix test, so an area
                                                           // code matches every departCode that starts with it,
                                                           // and an empty area matches all.
                                                           return textOf(listing, "communityId") == community &&
                                                                  textOf(listing, "statusCode") == kApproved &&
                                                                  hasRooms(listing, rooms) && inPriceRange(listing, price) &&
                                                                  textOf(listing, "departCode").rfind(area, 0) == 0;
                                                       }),
                                 request);
        // These renames and derived fields are written on the page's copies only, never on the
        // stored listings.
        for (Dict& item : page["matchList"]) {
            item["concatPerson"] = textOf(item, "contactPerson");
            item["concatPhone"] = textOf(item, "contactPhone");
            item["layoutType"] = textOf(item, "layoutRooms") + "室" + textOf(item, "layoutHalls") + "厅";
            item["guarantyType"] = textOf(item, "guarantyValue");
            // The first picture's small address becomes the item's cover; items without pictures
            // get no smallPicUrl.
            const Dict pictures = item.value("picList", Dict::array());
            if (!pictures.empty()) {
                item["smallPicUrl"] = pictures.front().value("smallPicUrl", "");
            }
        }
        return Envelope::success(std::move(page));
    });

    server.addAction("rent/viewDetailOREdit", Token::Required, [](ActionRequest& request, CommunityState& state) {
        // Looked up by id alone, with no owner check, so any signed-in account can view any
        // listing.
        const Dict* listing = state.find("rentals", "rentInfoId", request.field("rentInfoId"));
        if (!listing) {
            return Envelope::failure("1", "房源不存在");
        }
        // Works on a copy, so renaming rentFree to rentFee and dropping account leave the stored
        // listing as it was.
        Dict detail = *listing;
        detail["rentFee"] = textOf(*listing, "rentFree");
        detail.erase("rentFree");
        detail.erase("account");
        return Envelope::success(std::move(detail));
    });
}

void registerStatusChanges(CommunityServer& server) {
    server.addAction("rent/personalRentProcess", Token::Required, [](ActionRequest& request, CommunityState& state) {
        Dict* listing = ownListing(request, state);
        if (!listing) {
            return updated("1", "房源不存在");
        }
        const std::string operation = request.field("operateCode");
        // Any operateCode other than these two is refused without touching the listing.
        if (operation != "1004" && operation != "1005") {
            return updated("1", "不支持的操作");
        }
        (*listing)["statusCode"] = operation == "1004" ? kRevoked : kWithdrawn;
        (*listing)["statusDesc"] = operation == "1004" ? "已撤销" : "已撤回";
        // "1004" sets the revoked state and "1005" the withdrawn one; the reply echoes the status
        // just stored.
        return updated("0", "操作成功",
                       {{"statusCode", (*listing)["statusCode"]}, {"statusDesc", (*listing)["statusDesc"]}});
    });

    server.addAction("rent/deleteRentHouse", Token::Required, [](ActionRequest& request, CommunityState& state) {
        // Ownership is checked first; the loop then removes the first listing with that id.
        if (!ownListing(request, state)) {
            return updated("1", "房源不存在");
        }
        Dict& listings = state.data["rentals"];
        const std::string id = request.field("rentInfoId");
        for (auto it = listings.begin(); it != listings.end(); ++it) {
            if (textOf(*it, "rentInfoId") == id) {
                // Stops right after erase, since erase invalidates the iterator.
                listings.erase(it);
                break;
            }
        }
        return updated("0", "删除成功");
    });

    // Only createTime changes, which puts the listing first in both lists the next time they are
    // read.
    server.addAction("rent/rentHouseRefresh", Token::Required, [](ActionRequest& request, CommunityState& state) {
        Dict* listing = ownListing(request, state);
        if (!listing) {
            return updated("1", "房源不存在");
        }
        (*listing)["createTime"] = ActionSupport::now();
        return updated("0", "刷新成功");
    });
}

}  // namespace

// Registers the publishing, list and status-change actions on the server.
void registerRentalActions(CommunityServer& server) {
    registerPublishing(server);
    registerRentalLists(server);
    registerStatusChanges(server);
}

}  // namespace briarton::test
