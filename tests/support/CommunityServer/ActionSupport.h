#pragma once

#include <functional>
#include <string>

#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

// What the families of server actions share: reading the state, the server's clock, and the paging
// of the lists that belong to an account or a community.
namespace ActionSupport {

inline constexpr std::size_t kPageSize = 20;

// The picture name under which an uploaded file is served (GET <base>/pictures/<name>).
inline std::string uploadedPictureName(const std::string& fileId) { return "upload-" + fileId + ".jpg"; }

// The member as text; "" when absent or not a text.
std::string textOf(const Dict& object, const char* key);
// The server's clock as "yyyy-MM-dd HH:mm:ss", local time.
std::string now();
// SMS check codes of a purpose ("register", "forget", "edit") and number. A code stays valid until
// it is used; the console line is how a person running the demo gets it. Every code is the same
// fixed one, so that tests and the demo can type it.
inline constexpr const char* kFixedCheckCode = "123456";
std::string sendCheckCode(CommunityState& state, const std::string& purpose, const std::string& mobile);
bool takeCheckCode(CommunityState& state, const std::string& purpose, const std::string& mobile,
                   const std::string& code);
// The community the account (a registered account or a visitor) is in now; "" when unknown.
std::string currentCommunity(CommunityState& state, const std::string& account);

// Where the list's items keep their sort time and id.
struct Keys {
    const char* time;
    const char* id;
};

// One page of the items, newest first by (time, id), as {refreshTime, moreTime, matchList}. The
// marks are cursors "<time>|<id>" that the app sends back unchanged:
// - no mark: the newest page; refreshTime names its newest item, moreTime its oldest;
// - refreshTime: every item after that cursor; refreshTime moves to the newest, moreTime is "";
// - moreTime: the next page before that cursor; moreTime moves to its oldest, refreshTime is "".
// An empty page leaves both marks "", which the app reads as "keep yours". Items that share a time
// are told apart by id, so a walk through the pages neither skips nor repeats one.
Dict page(const Dict& items, Keys keys, const ActionRequest& request, std::size_t pageSize = kPageSize);

// The demo data names the server's own pages and pictures with the marker "{origin}", since its
// port is chosen when it starts: every text in the data gets the origin ("http://127.0.0.1:<port>")
// in its place, percent-escaped in picture addresses (keys ending in "PicUrl"), as the server
// sends those. "{otherOrigin}" is the same server under the name "localhost": another origin.
void fillOrigin(Dict& data, const std::string& serverBase);

// The elements of data[list] that pass the filter, in stored order.
Dict select(const CommunityState& state, const char* list, const std::function<bool(const Dict&)>& keep);

// The server's configuration (modules, dictionaries, staff...), the seed's or the default one.
Dict& communityConfiguration(CommunityState& state);

}  // namespace ActionSupport

}  // namespace briarton::test
