/*
 * Turns one server action into an HTTP exchange and its reply into a result dictionary.
 * makeRequest or formRequest builds a POST with the action's URL, the settings and the session's
 * current token. exchange sends it and sends it once more when a "10004" refused a token that a
 * newer login has already replaced. readReply then maps transport failures, unreadable text and
 * the envelope to a ResultCode and ResultDesc, calling the copier only for code "0". A "10004" for
 * the session's own token goes to the re-login gate.
 */
#include "Communication/ServiceClient.h"

#include <spdlog/spdlog.h>

#include "Communication/FormRequest.h"
#include "Communication/LogRedactor.h"
#include "Communication/ReplyParser.h"
#include "Foundation/Log.h"

namespace briarton {

namespace {

constexpr const char* kClientFile = "ServiceInterface";

using Log::verbose;

// Every result is built here, successful ones included: ResultCode always, ResultDesc only when a
// description is given.
Dict failure(std::string code, std::optional<std::string> description) {
    Dict result = Dict::object();
    result["ResultCode"] = std::move(code);
    if (description) {
        result["ResultDesc"] = std::move(*description);
    }
    return result;
}

// The envelope's message as text; nothing when absent or null.
std::optional<std::string> messageOf(const Dict& envelope) {
    // A string message is returned as it is. Any other value is written out compactly, with bad
    // UTF-8 replaced rather than raising, and clipped to 512 bytes.
    const auto it = envelope.find("errorMessage");
    if (it == envelope.end() || it->is_null()) {
        return std::nullopt;
    }
    // Within the parser's depth limit, so writing it out is bounded.
    return it->is_string() ? it->get<std::string>()
                           : ReplyParser::forLog(it->dump(-1, ' ', false, Dict::error_handler_t::replace), 512);
}

// The token header of the request; nothing when it carries none.
std::optional<std::string> tokenOf(const HttpRequest& request) {
    for (const auto& [name, value] : request.headers) {
        if (name == "token") {
            return value;
        }
    }
    return std::nullopt;
}

// Whether the reply is the envelope of a "10004" with data, the reply that asks for a new login.
bool refusesTheToken(const HttpResponse& response) {
    // The substring test spares parsing ordinary replies; only a 200 whose body mentions the code
    // is parsed.
    if (response.status != 200 || response.body.find(ServiceClient::kLoginExpired) == std::string::npos) {
        return false;
    }
    const Dict envelope = ReplyParser::parse(response.body);
    if (!envelope.is_object()) {
        return false;
    }
    const auto error = envelope.find("error");
    const auto data = envelope.find("data");
    // readReply reads a null data as code "-1", so such a reply is not taken as a refusal here
    // either.
    return error != envelope.end() && *error == ServiceClient::kLoginExpired &&
           (data == envelope.end() || !data->is_null());
}

}  // namespace

ServiceClient::ServiceClient(HttpTransport& transport, ServiceSettings settings, Session& session, ReloginGate& relogin)
    : transport_(transport), settings_(std::move(settings)), session_(session), relogin_(relogin) {}

HttpRequest ServiceClient::makeRequest(const ActionSpec& action) const {
    HttpRequest request;
    request.method = "POST";
    request.url = settings_.serverBase + action.path;
    request.timeout = settings_.requestTimeout;
    request.caFile = settings_.caFile;
    request.maxBodyBytes = settings_.maxReplyBytes;
    if (action.token) {
        // Read when the request is built: a login that ends meanwhile affects later requests only.
        request.headers.emplace_back("token", session_.snapshot()->token);
    }
    return request;
}

HttpResponse ServiceClient::sendLogged(const ActionSpec& action, const HttpRequest& request) {
    if (verbose()) {
        SPDLOG_TRACE("{} {} requestURL={}", kClientFile, action.selector,
                     ReplyParser::forLog(LogRedactor::redactQuery(request.url)));
    }
    HttpResponse response = transport_.send(request);
    if (verbose()) {
        const std::string reply = ReplyParser::forLog(LogRedactor::redactText(response.body));
        // Status 0 means no reply arrived, so the transport's error text is logged before the
        // reply line.
        if (response.status == 0) {
            SPDLOG_TRACE("{} {} no reply: {}", kClientFile, action.selector, response.error);
        }
        SPDLOG_TRACE("{} {} responseStr={}", kClientFile, action.selector, reply);
        if (action.logging == ReplyLogging::ReplyTwice) {
            SPDLOG_TRACE("{}", reply);
        }
    }
    return response;
}

HttpRequest ServiceClient::formRequest(const ActionSpec& action, const RequestDictionary& form) const {
    HttpRequest request = makeRequest(action);
    FormRequest body;
    body.addPostValueWithDictionary(form);
    request.headers.emplace_back("Content-Type", FormRequest::kContentType);
    request.body = body.body();
    return request;
}

std::optional<Dict> ServiceClient::post(const ActionSpec& action, const RequestDictionary& form,
                                        const ReplyCopier& copy) {
    // Adapts the plain copier to the text copier by ignoring the reply text.
    return exchange(
        action, [&] { return formRequest(action, form); },
        [&](Dict& data, const std::string&, Dict& result) { copy(data, result); });
}

std::optional<Dict> ServiceClient::post(const ActionSpec& action, const RequestDictionary& form,
                                        const ReplyTextCopier& copy) {
    return exchange(action, [&] { return formRequest(action, form); }, copy);
}

std::optional<Dict> ServiceClient::exchange(const ActionSpec& action, const std::function<HttpRequest()>& build,
                                            const ReplyTextCopier& copy, const char* notJsonDescription,
                                            bool logged) {
    const auto send = [&](const HttpRequest& request) {
        return logged ? sendLogged(action, request) : transport_.send(request);
    };
    HttpRequest request = build();
    HttpResponse response = send(request);
    // The request is retried at most once, and only when the token it carried is no longer the
    // session's. The rebuilt request reads the newer token through makeRequest. A second "10004"
    // with the current token then reaches readReply's re-login branch.
    if (action.token && action.relogin && refusesTheToken(response) && tokenOf(request) != session_.snapshot()->token) {
        spdlog::info("{} {}: sent again with the token of the newer login", kClientFile, action.selector);
        request = build();
        response = send(request);
    }
    // The token passed on is that of the last request sent, so readReply compares the token the
    // server actually refused.
    return readReply(
        action, response, [&](Dict& data, Dict& result) { copy(data, response.body, result); },
        notJsonDescription, tokenOf(request));
}

std::optional<Dict> ServiceClient::readReply(const ActionSpec& action, const HttpResponse& response,
                                             const ReplyCopier& copy, const char* notJsonDescription,
                                             const std::optional<std::string>& sentToken) {
    std::optional<Dict> result;
    // A reply over the size limit is reported like unreadable text: code "-1" with
    // notJsonDescription.
    if (response.tooLarge) {
        spdlog::warn("{} {}: {}", kClientFile, action.selector, response.error);
        result = failure("-1", notJsonDescription);
    } else if (response.status != 200) {
        // No reply gives "-1"; any other status gives its number. A 503 with an empty status line
        // yields {"ResultCode":"503","ResultDesc":kNetworkFailure}.
        result = failure(response.status == 0 ? "-1" : std::to_string(response.status),
                         response.statusLine.empty() ? kNetworkFailure : response.statusLine);
    } else if (response.body.empty()) {
        // This is the only path without a result, and it skips the result log below, which is why
        // *result there is always set.
        return std::nullopt;
    } else {
        Dict envelope = ReplyParser::parse(response.body);
        if (envelope.is_discarded() || !envelope.is_object()) {
            result = failure("-1", notJsonDescription);
        } else {
            const auto error = envelope.find("error");
            const auto data = envelope.find("data");
            const bool dataIsNull = data != envelope.end() && data->is_null();
            // The code comes only from a string error with non-null data. {"error":0} and
            // {"error":"0","data":null} both give "-1", the latter with the envelope's
            // errorMessage as its description.
            const std::string code =
                (error != envelope.end() && error->is_string() && !dataIsNull) ? error->get<std::string>() : "-1";
            if (code == "0") {
                result = failure(code, std::nullopt);
                if (data != envelope.end() && data->is_object()) {
                    copy(*data, *result);
                } else {
                    // Data that is not an object carries no fields; the copier still adds its empty lists.
                    Dict noData = Dict::object();
                    copy(noData, *result);
                }
            } else if (code == kLoginExpired && action.relogin) {
                // Only the session's own token having expired calls for a login; a token that a newer
                // login replaced was already sent again, and another login would replace that one too.
                if (!sentToken || *sentToken == session_.snapshot()->token) {
                    reloadLogin();
                }
                // No description is attached, whether or not a login was asked for.
                result = failure(code, std::nullopt);
            } else {
                result = failure(code, messageOf(envelope));
            }
        }
    }
    if (action.logging == ReplyLogging::ReplyAndResult && verbose()) {
        SPDLOG_TRACE("{} {} {}", kClientFile, action.selector, ReplyParser::forLog(LogRedactor::redactDict(*result)));
    }
    return result;
}

// The gate's answer is not used; the gate alone decides whether a login starts, is joined or is
// held back after a failure.
void ServiceClient::reloadLogin() { relogin_.requestRelogin(); }

}  // namespace briarton
