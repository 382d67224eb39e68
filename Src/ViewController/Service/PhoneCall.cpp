/*
 * Places a call for a service number through the desktop's tel: handler, and falls back to an
 * alert that offers the number for copying. telAddress turns free text into a tel: URL, and
 * callPhoneNumber tries that URL with the current TelephoneDesktop. The desktop can be replaced
 * through setTelephoneDesktop. By default it asks xdg-mime whether a tel handler is registered and
 * opens the URL with QDesktopServices.
 */
#include "ViewController/Service/PhoneCall.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QWidget>

#include "Foundation/Log.h"
#include "Platform/Qt/UIKit/AlertView.h"

namespace briarton {

namespace {

// Upper bound on dialled digits; longer input is not treated as a phone number.
constexpr int kMaxDigits = 32;

TelephoneDesktop& currentDesktop() {
    static TelephoneDesktop desktop = defaultTelephoneDesktop();
    return desktop;
}

// What the alert that offers the number does with its button "复制号码"; it lives as long as
// the alert.
class CopyNumberAlert : public QObject, public uikit::AlertViewDelegate {
public:
    // Parented to the alert, so it is deleted together with the alert.
    CopyNumberAlert(QString number, QObject* alert) : QObject(alert), number_(std::move(number)) {}
    void alertViewClickedButtonAtIndex(uikit::AlertView*, int buttonIndex) override {
        // Only button index 1 copies the number; any other index does nothing.
        if (buttonIndex == 1) {
            QGuiApplication::clipboard()->setText(number_);
        }
    }

private:
    QString number_;
};

}  // namespace

// For example, "(0571) 8888-1234 #2" gives tel:057188881234%232. Brackets, spaces and dashes are
// dropped, and # is percent-encoded because it would otherwise start a URL fragment.
std::optional<QUrl> telAddress(const QString& number) {
    QString dial;
    int digits = 0;
    for (const QChar c : number) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            dial += c;
            ++digits;
        } else if (u == u'+' && dial.isEmpty()) {
            dial += c;
        } else if (u == u'*') {
            dial += c;
        } else if (u == u'#') {
            dial += QStringLiteral("%23");
        } else if (u == u' ' || u == u'-' || u == u'.' || u == u'(' || u == u')') {
            continue;
        } else {
            return std::nullopt;
        }
    }
    // Input made only of separators, or with more than 32 digits, gives no address.
    if (digits == 0 || digits > kMaxDigits) {
        return std::nullopt;
    }
    return QUrl(QStringLiteral("tel:") + dial, QUrl::StrictMode);
}

TelephoneDesktop defaultTelephoneDesktop() {
    return {[] {
                QProcess query;
                query.start(QStringLiteral("xdg-mime"),
                            {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/tel")});
                // Waits at most two seconds; an xdg-mime that is missing, fails or is too slow
                // counts as no handler.
                if (!query.waitForFinished(2000) || query.exitCode() != 0) {
                    return false;
                }
                return !query.readAllStandardOutput().trimmed().isEmpty();
            },
            [](const QUrl& address) { return QDesktopServices::openUrl(address); }};
}

void setTelephoneDesktop(TelephoneDesktop desktop) { currentDesktop() = std::move(desktop); }

void callPhoneNumber(QWidget* screen, const QString& number) {
    const TelephoneDesktop& desktop = currentDesktop();
    // Falls through to the alert when the number cannot be turned into an address, no handler is
    // registered, or opening fails.
    if (const auto address = telAddress(number); address && desktop.hasHandler() && desktop.open(*address)) {
        return;
    }
    spdlog::info("no call placed for a service number; offering it for copying");
    auto* alert = new uikit::AlertView(QStringLiteral("拨打电话"), number, nullptr, QStringLiteral("取消"),
                                       {QStringLiteral("复制号码")});
    // The alert owns this delegate.
    alert->setDelegate(new CopyNumberAlert(number, alert));
    alert->showIn(screen);
}

}  // namespace briarton
