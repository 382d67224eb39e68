/*
 * Logs in with a JSON body through the generic JSON request and turns the server's reply into one
 * of four records: the logged-in user, the generic request's failure record passed through, a
 * network error, or a wrong password. The transport and settings are fixed at construction.
 */
#include "Communication/AASInterface.h"

#include "Communication/HttpTransportMaker.h"
#include "Communication/Families/GenericRequests.h"

namespace briarton {

namespace {

constexpr const char* kAasFile = "AASInterface";

// Gives the value at key only when it is text, else null, so a number or a list sent as phoneNum
// or password goes into the body as null.
Dict textOrNull(const Dict& from, const char* key) {
    const auto found = from.find(key);
    return found != from.end() && found->is_string() ? *found : Dict();
}

}  // namespace

AASInterface::AASInterface(std::unique_ptr<HttpTransport> transport, ServiceSettings settings)
    : transport_(std::move(transport)), settings_(std::move(settings)) {}

AASInterface& AASInterface::sharedAASInterface() {
    static AASInterface shared(makeHttpTransport(), ServiceSettings{});
    return shared;
}

std::optional<Dict> AASInterface::httpUrl(const std::string& url, const std::string& requestMethod,
                                          const RequestDictionary&, const std::optional<std::string>& requestTheader,
                                          const std::optional<std::string>& postData) {
    return GenericRequests::jsonRequest(*transport_, settings_, url, requestMethod, requestTheader, postData,
                                        kAasFile);
}

std::optional<Dict> AASInterface::httpUrl(const std::string& url, const std::string& requestMethod,
                                          const RequestDictionary&) {
    return GenericRequests::listRequest(*transport_, settings_, url, requestMethod);
}

Dict AASInterface::loginServer(const Dict& dic) {
    const Dict phoneNum = textOrNull(dic, "phoneNum");
    const Dict password = textOrNull(dic, "password");
    const Dict body{{"username", phoneNum}, {"password", password}};
    // The body is dumped on one line with the replace error handler, so invalid UTF-8 in the input
    // is replaced instead of making the dump throw.
    const auto reply = httpUrl(settings_.serverBase + "/ws/register/checkLogin", "POST", std::nullopt, std::nullopt,
                               body.dump(-1, ' ', false, Dict::error_handler_t::replace));
    // An empty text reply counts as no reply.
    if (!reply || (reply->is_string() && reply->get<std::string>().empty())) {
        return Dict{{"requestStatus", kNetworkError}};
    }
    if (reply->is_object() && reply->contains("requestStatus") && reply->contains("code")) {
        return *reply;  // the generic request's failure record
    }
    const Dict* result = reply->is_object() && reply->contains("Result") ? &reply->at("Result") : nullptr;
    // Success needs Result to be an object whose resultCode is exactly the text "200001"; the same
    // digits sent as a number fall through to the wrong-password record.
    if (result && result->is_object() && result->value("resultCode", Dict()) == Dict("200001")) {
        // token is kept only as text, else null, while uid is passed on in whatever type it has,
        // null when absent.
        return Dict{{"userName", phoneNum},
                    {"password", password},
                    {"token", textOrNull(*reply, "token")},
                    {"userID", reply->value("uid", Dict())},
                    {"requestStatus", kLoggedIn}};
    }
    return Dict{{"requestStatus", kWrongPassword}};
}

std::optional<Dict> AASInterface::registerServer(const Dict&) { return std::nullopt; }

}  // namespace briarton
