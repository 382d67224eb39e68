#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Communication/HttpTransport.h"
#include "Communication/ReloginGate.h"
#include "Communication/ServiceSettings.h"
#include "Communication/Session.h"
#include "Foundation/Dict.h"

namespace briarton {

// A request dictionary, or nil for requests without one.
using RequestDictionary = std::optional<Dict>;

// How a request logs its reply (its URL is always logged first).
enum class ReplyLogging {
    ReplyAndResult,  // the reply text, then the result dictionary
    ReplyTwice,      // the reply text, and once more on its own line; no result
    ReplyOnly,       // the reply text; no result
};

// What sets one server action apart from the others.
struct ActionSpec {
    std::string selector;  // the method's name, for the log
    std::string path;      // "/ws/<module>/<action>", appended to the server base
    bool token = true;     // send the login token in the "token" header
    bool relogin = true;   // answer "10004" with a silent re-login
    ReplyLogging logging = ReplyLogging::ReplyAndResult;
};

// Fills the result of a successful reply from the envelope's data (an empty object when the reply
// has none). The data is the parsed reply's own and is dropped once copied, so a copier may move
// values out of it instead of copying them.
using ReplyCopier = std::function<void(Dict& data, Dict& result)>;
// The same for the few requests whose result also holds the reply text as it was received.
using ReplyTextCopier = std::function<void(Dict& data, const std::string& replyText, Dict& result)>;

// The transport that every request of the community server shares: the URL of an action, the form,
// the token header, the time-out, the log lines, the reading of the reply envelope into a result
// dictionary and the silent re-login. It keeps nothing between calls; the session and the gate
// belong to the session's owner.
class ServiceClient {
public:
    static constexpr const char* kNetworkFailure = "网络请求失败，请重试";
    static constexpr const char* kNotJson = "请求服务器失败";
    static constexpr const char* kLoginExpired = "10004";

    ServiceClient(HttpTransport& transport, ServiceSettings settings, Session& session, ReloginGate& relogin);
    virtual ~ServiceClient() = default;
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    // Sends the form and returns the result; nothing for a status-200 reply with an empty body.
    std::optional<Dict> post(const ActionSpec& action, const RequestDictionary& form, const ReplyCopier& copy);
    std::optional<Dict> post(const ActionSpec& action, const RequestDictionary& form, const ReplyTextCopier& copy);

    // Asks for a login with the last account's stored credentials, unless one is under way or the
    // last one failed. Runs on the calling thread and only queues the login.
    void reloadLogin();

    // For requests that build their own body (the multipart upload): a request with the action's
    // URL, token header, time-out, size limit and CA file; and the reading of its reply.
    HttpRequest makeRequest(const ActionSpec& action) const;
    // `sentToken` is the token the request carried: a "10004" for a token that a newer login has
    // already replaced starts no re-login.
    std::optional<Dict> readReply(const ActionSpec& action, const HttpResponse& response, const ReplyCopier& copy,
                                  const char* notJsonDescription = kNotJson,
                                  const std::optional<std::string>& sentToken = std::nullopt);
    HttpResponse sendLogged(const ActionSpec& action, const HttpRequest& request);

    // Sends the request that `build` makes and reads its reply. A request that the server refused
    // with "10004" for a token that a newer login has replaced meanwhile is built and sent once more
    // with the session's token (the server did nothing with the refused one).
    std::optional<Dict> exchange(const ActionSpec& action, const std::function<HttpRequest()>& build,
                                 const ReplyTextCopier& copy, const char* notJsonDescription = kNotJson,
                                 bool logged = true);

    const ServiceSettings& settings() const { return settings_; }
    HttpTransport& transport() { return transport_; }
    Session& session() { return session_; }
    ReloginGate& reloginGate() { return relogin_; }

private:
    HttpRequest formRequest(const ActionSpec& action, const RequestDictionary& form) const;

    HttpTransport& transport_;
    const ServiceSettings settings_;
    Session& session_;
    ReloginGate& relogin_;
};

}  // namespace briarton
