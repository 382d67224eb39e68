#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <QImage>
#include <QString>

class QWidget;

namespace briarton {

class PaymentGateway;
class TimerSource;

// What an article hands the sharing kit.
struct ShareContent {
    QString title;
    QString text;
    QString url;        // never with a token
    QString imageUrl;   // empty: shared as text
};

// How a share ended: failed carries the kit's description.
struct ShareResult {
    enum class State { Success, Fail, Cancel } state = State::Cancel;
    QString error;
};

// What the web screens need from the application beyond the business layer. The application sets
// it at start-up; tests set their own.
struct WebPageSource {
    // Which pages may use the bridge (take photos, pay): by default those on the configured
    // servers. Unset: none.
    std::function<bool(const std::string& pageUrl)> mayUseBridge{};
    // Which addresses may receive the shop token with the shop page's address. Unset: none.
    std::function<bool(const std::string& url)> mayReceiveToken{};
    // The payment client; none: every payment fails at once.
    PaymentGateway* payment = nullptr;
    // Shares an article. Unset: the desktop's stand-in, which puts the title and the address on the
    // clipboard.
    std::function<void(QWidget* over, const ShareContent& content, std::function<void(const ShareResult&)> done)> share{};
    // How long a page may take to load before it counts as failed: the requests' time-out.
    std::chrono::milliseconds pageTimeout{10'000};
    // The time-out runs on these timers, which must outlive every page view; none: the event loop's.
    TimerSource* timers = nullptr;
};

void setWebPageSource(WebPageSource source);
const WebPageSource& webPageSource();

// Posts PAG_RESULT_CALLBACK with the result text of the client's error code, as the answer of the
// payment of that number, which the screen that sent it took with RequestIdentity::next().
void postPaymentResult(int errorCode, std::uint64_t payment);

}  // namespace briarton
