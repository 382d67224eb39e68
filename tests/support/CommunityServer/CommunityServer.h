#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Foundation/Dict.h"

namespace httplib {
class Server;
}

namespace briarton::test {

// One part of a multipart/form-data request, in the order sent.
struct MultipartPart {
    std::string name;
    std::optional<std::string> fileName;
    std::optional<std::string> contentType;
    std::string data;
};

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path;  // after "/backend", e.g. "/ws/register/checkLogin"
    std::multimap<std::string, std::string> headers;
    std::string body;
    // The urlencoded fields in order, decoded strictly: "%XX" only, a "+" stays a "+".
    std::vector<std::pair<std::string, std::string>> fields;
    // The parts of a multipart/form-data request (its body is then left empty).
    std::vector<MultipartPart> parts;
    // The parameters of the address's query, decoded.
    std::multimap<std::string, std::string> query;

    std::optional<std::string> header(const std::string& name) const;
    std::optional<std::string> field(const std::string& name) const;
    std::vector<std::string> fieldNames() const;
};

// The request as an action handler sees it.
struct ActionRequest {
    const RecordedRequest& received;
    // The account (its "mobileNo" in the state) whose token the request carried; set for the
    // actions that require a token.
    std::optional<std::string> account;
    // A page shorter than the server's own that a test scripted (see ScriptedReply::pageRows).
    std::optional<std::size_t> pageRows{};

    std::string field(const std::string& name) const { return received.field(name).value_or(""); }
    bool has(const std::string& name) const { return received.field(name).has_value(); }
};

struct ActionReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json;charset=UTF-8";
    // False: the body goes out in chunks without a Content-Length, as a streaming server sends it.
    bool announceLength = true;
    // The body is sent over and over, chunked, until the client gives up or the server stops.
    bool endless = false;
    // The connection closes after the status line and the headers, before any of the body.
    bool cutOff = false;
};

// The reply envelope of the community server.
namespace Envelope {
ActionReply success(Dict data = Dict::object());
ActionReply failure(const std::string& code, const std::string& message, Dict data = Dict::object());
}  // namespace Envelope

// The server's state: the seeded data (accounts, communities, houses, doors...), which the
// families read and change, and the login tokens it issued.
class CommunityState {
public:
    explicit CommunityState(Dict seed) : data(std::move(seed)) {}

    Dict data;

    // A new token for the account; it replaces the account's earlier one.
    std::string issueToken(const std::string& account);
    std::optional<std::string> accountOfToken(const std::string& token) const;
    // Every token issued so far becomes stale.
    void expireTokens() { tokens_.clear(); }

    // The element of the list data[list] whose member "key" equals the value; nullptr when none.
    Dict* find(const std::string& list, const std::string& key, const std::string& value);
    // A fresh id with the prefix ("V1", "V2"...).
    std::string nextId(const std::string& prefix);

private:
    std::map<std::string, std::string> tokens_;  // token -> account
    std::size_t serial_ = 0;
};

// A reply given instead of the action's own, once, to the next request of a path.
struct ScriptedReply {
    int status = 200;
    std::string body{};
    // Waits this long before replying (or until the server stops): a stalled server.
    std::chrono::milliseconds delay{0};
    // Repeats the body without end: a reply that never finishes.
    bool endless = false;
    // Instead of the body: the action's own reply, its page of a list paged by marks cut to this
    // many rows, as a server whose first page ends inside the window answers.
    std::optional<std::size_t> pageRows{};
    // The connection closes before any of the body: a network that fails while the reply comes.
    bool cutOff = false;
};

// A local stand-in for the community server over cpp-httplib, on 127.0.0.1 and a free port. It
// keeps a small state (accounts, communities, houses, doors...) seeded from JSON, speaks the real
// envelope, checks the "token" header of the actions that need one (a stale token gets "10004"),
// and records every request so that tests can look at what the app sent.
//
// Each family of actions registers itself from its own file (see ActionFamilies.h) over the shared
// state, the envelope helpers and the token check.
class CommunityServer {
public:
    // Handlers run one at a time, under the server's lock.
    using Handler = std::function<ActionReply(ActionRequest&, CommunityState& state)>;
    enum class Token { Required, None };

    static constexpr const char* kStaleTokenMessage = "登录已失效，请重新登录";

    // Starts listening at once; port 0 takes a free one.
    explicit CommunityServer(Dict seed, int port = 0);
    ~CommunityServer();
    CommunityServer(const CommunityServer&) = delete;
    CommunityServer& operator=(const CommunityServer&) = delete;

    static Dict loadSeed(const std::filesystem::path& file);
    static std::filesystem::path demoSeedPath();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/backend", the app's server base.
    std::string baseUrl() const;
    // Scheme, host and port of the server, without its base path: where its pages and pictures are.
    std::string origin() const;

    // Registers the action "module/action" (the path is "/ws/module/action").
    void addAction(const std::string& action, Token token, Handler handler);

    // What the app sent.
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    std::size_t countOf(const std::string& path) const;
    // Requests of any kind (actions, pictures, pages) that arrived and whose reply has not been
    // written yet.
    std::size_t requestsInFlight() const { return requestsStarted_.load() - requestsAnswered_.load(); }
    // Requests of any kind that arrived since the start.
    std::size_t requestsStarted() const { return requestsStarted_.load(); }
    void clearRequests();
    // Waits until that many requests of the path have arrived; false on time-out, which by default
    // no loaded machine reaches.
    bool waitForRequests(const std::string& path, std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // Failure injection: the next request of the path gets this reply instead.
    void scriptReply(const std::string& path, ScriptedReply reply);
    // Replies of the path wait (received and recorded) until released, or the server stops; at most
    // a minute.
    void holdReplies(const std::string& path);
    void releaseReplies(const std::string& path);

    // A server that refuses: from now on every action is answered with an error and this text, and
    // every picture, page and token grant with status 503 and the text; none turns it off again.
    // Requests are still recorded; scripted and held replies apply again once it is off.
    void refuseEverything(std::optional<std::string> text);
    static constexpr const char* kRefusalCode = "1";

    // The network down: nothing listens at the server's port (a connection is refused at once) until
    // it listens again, on the same port.
    void stopListening();
    void listenAgain();

    // Pictures, served to GET <base>/pictures/<name>: the demo's pictures (the files of
    // tests/data/pictures) and those a test adds. Every GET is recorded like an action (method
    // "GET", path "/pictures/<name>"), and scripted or held replies apply to it as well.
    void addPicture(const std::string& name, std::string bytes, bool announceLength = true);
    std::string pictureUrl(const std::string& name) const;

    // The state, read or changed under the server's lock.
    void withState(const std::function<void(CommunityState&)>& use);
    Dict data() const;
    void expireTokens();

private:
    struct Action {
        Token token;
        Handler handler;
    };
    ActionReply dispatch(RecordedRequest& request);
    ActionReply servePicture(const std::string& path) const;
    ActionReply servePage(const std::string& path) const;
    void waitWhileHeld(const std::string& path);
    bool stoppingNow() const;
    std::optional<std::string> refusal() const;
    void startListening(int port);

    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    CommunityState state_;
    std::map<std::string, Action> actions_;      // "/ws/module/action" -> action
    std::vector<RecordedRequest> received_;
    std::map<std::string, std::vector<ScriptedReply>> scripted_;
    std::set<std::string> held_;
    std::optional<std::string> refusal_;
    struct Picture {
        std::string bytes;
        bool announceLength = true;
    };
    std::map<std::string, Picture> pictures_;  // name -> picture
    std::atomic<std::size_t> requestsStarted_{0};
    std::atomic<std::size_t> requestsAnswered_{0};
};

}  // namespace briarton::test
