#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// The seven fields of a payment a page hands over; other keys of its object are ignored.
struct PaymentRequest {
    std::string appId;      // "appid"
    std::string partnerId;  // "partnerid"
    std::string prepayId;   // "prepayid"
    std::string nonceStr;   // "noncestr"
    std::uint32_t timeStamp = 0;  // "timestamp", as a 32-bit number
    std::string package;    // "package"
    std::string sign;       // "sign"

    static PaymentRequest fromPage(const Dict& fields);
};

// The payment client. It answers each request exactly once with the client's error code: 0 paid,
// -2 cancelled by the user, anything else failed.
class PaymentGateway {
public:
    using Done = std::function<void(int errorCode)>;
    virtual ~PaymentGateway() = default;
    virtual void send(const PaymentRequest& request, Done done) = 0;

    // The result text the page receives for an error code.
    static std::string resultText(int errorCode);
};

// A desktop has no payment client: every request fails at once, so that a page never waits for a
// result that cannot come.
class UnavailablePaymentGateway : public PaymentGateway {
public:
    static constexpr int kUnavailable = -1;
    void send(const PaymentRequest& request, Done done) override;
};

}  // namespace briarton
