#include "Communication/ServiceClient.h"

#include <spdlog/spdlog.h>

#include "Communication/FormRequest.h"
#include "Communication/LogRedactor.h"

namespace briarton {

namespace {

constexpr const char* kSourceFile = "ServiceInterface";

bool verbose() { return spdlog::default_logger_raw()->should_log(spdlog::level::trace); }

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
    const auto it = envelope.find("errorMessage");
    if (it == envelope.end() || it->is_null()) {
        return std::nullopt;
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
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
    if (action.token) {
        // Read when the request is built: a login that ends meanwhile affects later requests only.
        request.headers.emplace_back("token", session_.snapshot()->token);
    }
    return request;
}

HttpResponse ServiceClient::sendLogged(const ActionSpec& action, const HttpRequest& request) {
    if (verbose()) {
        SPDLOG_TRACE("{} {} requestURL={}", kSourceFile, action.selector, LogRedactor::redactQuery(request.url));
    }
    HttpResponse response = transport_.send(request);
    if (verbose()) {
        const std::string reply = LogRedactor::redactText(response.body);
        if (response.status == 0) {
            SPDLOG_TRACE("{} {} no reply: {}", kSourceFile, action.selector, response.error);
        }
        SPDLOG_TRACE("{} {} responseStr={}", kSourceFile, action.selector, reply);
        if (action.logging == ReplyLogging::ReplyTwice) {
            SPDLOG_TRACE("{}", reply);
        }
    }
    return response;
}

HttpResponse ServiceClient::sendForm(const ActionSpec& action, const RequestDictionary& form) {
    HttpRequest request = makeRequest(action);
    FormRequest body;
    body.addPostValueWithDictionary(form);
    request.headers.emplace_back("Content-Type", FormRequest::kContentType);
    request.body = body.body();
    return sendLogged(action, request);
}

std::optional<Dict> ServiceClient::post(const ActionSpec& action, const RequestDictionary& form,
                                        const ReplyCopier& copy) {
    return readReply(action, sendForm(action, form), copy);
}

std::optional<Dict> ServiceClient::post(const ActionSpec& action, const RequestDictionary& form,
                                        const ReplyTextCopier& copy) {
    const HttpResponse response = sendForm(action, form);
    return readReply(action, response,
                     [&](const Dict& data, Dict& result) { copy(data, response.body, result); });
}

std::optional<Dict> ServiceClient::readReply(const ActionSpec& action, const HttpResponse& response,
                                             const ReplyCopier& copy, const char* notJsonDescription) {
    std::optional<Dict> result;
    if (response.status != 200) {
        result = failure(response.status == 0 ? "-1" : std::to_string(response.status),
                         response.statusLine.empty() ? kNetworkFailure : response.statusLine);
    } else if (response.body.empty()) {
        return std::nullopt;
    } else {
        const Dict envelope = Dict::parse(response.body, nullptr, false);
        if (envelope.is_discarded() || !envelope.is_object()) {
            result = failure("-1", notJsonDescription);
        } else {
            const auto error = envelope.find("error");
            const auto data = envelope.find("data");
            const bool dataIsNull = data != envelope.end() && data->is_null();
            const std::string code =
                (error != envelope.end() && error->is_string() && !dataIsNull) ? error->get<std::string>() : "-1";
            if (code == "0") {
                result = failure(code, std::nullopt);
                static const Dict kNoData = Dict::object();
                // Data that is not an object carries no fields; the copier still adds its empty lists.
                copy(data != envelope.end() && data->is_object() ? *data : kNoData, *result);
            } else if (code == kLoginExpired && action.relogin) {
                reloadLogin();
                result = failure(code, std::nullopt);
            } else {
                result = failure(code, messageOf(envelope));
            }
        }
    }
    if (action.logging == ReplyLogging::ReplyAndResult && verbose()) {
        SPDLOG_TRACE("{} {} {}", kSourceFile, action.selector, LogRedactor::redactDict(*result));
    }
    return result;
}

void ServiceClient::reloadLogin() { relogin_.requestRelogin(); }

}  // namespace briarton
