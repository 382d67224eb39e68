/*
 * Turns a page's payment object into a PaymentRequest and maps the client's error code to the text
 * the page receives. Its desktop gateway answers every request at once with kUnavailable, which
 * resultText maps to the fail text.
 */
#include "ViewController/CommonView/WebBridge/PaymentGateway.h"

#include <charconv>

#include <spdlog/spdlog.h>

#include "Foundation/ReplyParser.h"

namespace briarton {

namespace {

// An absent or null value gives empty text; a value that is not a string gives its JSON text, so 5
// gives "5".
std::string fieldText(const Dict& fields, const char* key) {
    const auto found = fields.find(key);
    if (found == fields.end() || found->is_null()) {
        return {};
    }
    return found->is_string() ? found->get<std::string>() : found->dump();
}

}  // namespace

PaymentRequest PaymentRequest::fromPage(const Dict& fields) {
    PaymentRequest request;
    if (!fields.is_object()) {
        return request;
    }
    request.appId = fieldText(fields, "appid");
    request.partnerId = fieldText(fields, "partnerid");
    request.prepayId = fieldText(fields, "prepayid");
    request.nonceStr = fieldText(fields, "noncestr");
    const std::string stamp = fieldText(fields, "timestamp");
    long long value = 0;
    // Text that does not parse leaves value at 0, and trailing characters are ignored, so "42x"
    // gives 42. The cast wraps, so "-1" gives 4294967295.
    std::from_chars(stamp.data(), stamp.data() + stamp.size(), value);
    request.timeStamp = static_cast<std::uint32_t>(value);
    request.package = fieldText(fields, "package");
    request.sign = fieldText(fields, "sign");
    return request;
}

std::string PaymentGateway::resultText(int errorCode) {
    switch (errorCode) {
    case 0: return "get_brand_wcpay_request:ok";
    case -2: return "get_brand_wcpay_request:cancel";
    default: return "get_brand_wcpay_request:fail";
    }
}

void UnavailablePaymentGateway::send(const PaymentRequest& request, Done done) {
    // The id is the page's: an honest one is 32 characters.
    spdlog::info("payment of prepay id {} not started: no payment client on this machine",
                 ReplyParser::forLog(request.prepayId, 64));
    // done is called before send returns, and only when it is set.
    if (done) {
        done(kUnavailable);
    }
}

}  // namespace briarton
