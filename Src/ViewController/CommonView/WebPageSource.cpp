/*
 * Keeps one process-wide WebPageSource, which setWebPageSource replaces whole, and posts payment
 * results on the default notification center.
 */
#include "ViewController/CommonView/WebPageSource.h"

#include "Foundation/Dict.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "ViewController/CommonView/WebBridge/PaymentGateway.h"
#include "ViewController/CommonView/WebBridge/PaymentNotifications.h"

namespace briarton {

namespace {

WebPageSource& currentWebPageSource() {
    // Built on first use: a read before any setWebPageSource sees unset functions and a null
    // payment.
    static WebPageSource source;
    return source;
}

}  // namespace

void setWebPageSource(WebPageSource source) { currentWebPageSource() = std::move(source); }

const WebPageSource& webPageSource() { return currentWebPageSource(); }

void postPaymentResult(int errorCode, std::uint64_t payment) {
    defaultNotificationCenter().post(
        Notification{PAG_RESULT_CALLBACK, makeUserInfo({{"retcode", PaymentGateway::resultText(errorCode)}}), payment});
}

}  // namespace briarton
