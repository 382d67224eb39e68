/*
 * Turns a server's phone number into a strict tel: address and hands it to the desktop after
 * asking whether any handler exists; a number that cannot be dialled, or a desktop with no
 * handler, ends in an alert offering the number for copying. The desktop is a pair of functions in
 * one static slot, made from the default on first use and replaced whole by setTelephoneDesktop.
 */
#include "ViewController/Base/PhoneCall.h"

#include <memory>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "Foundation/Log.h"
#include "Platform/Qt/UIKit/AlertView.h"

namespace briarton {

namespace {

// A number with more than 32 digits gets no address.
constexpr int kMaxDigits = 32;
// How long the desktop may take to say whether it has a handler.
constexpr int kHandlerQueryMs = 2000;

TelephoneDesktop& currentDesktop() {
    static TelephoneDesktop desktop = defaultTelephoneDesktop();
    return desktop;
}

// What the alert that offers the number does with its button "复制号码"; it lives as long as
// the alert.
class CopyNumberAlert : public QObject, public uikit::AlertViewDelegate {
public:
    // Parented to the alert, so it is deleted with the alert; it holds its own copy of the number.
    CopyNumberAlert(QString number, QObject* alert) : QObject(alert), number_(std::move(number)) {}
    // Only button index 1 copies; any other index leaves the clipboard as it was.
    void alertViewClickedButtonAtIndex(uikit::AlertView*, int buttonIndex) override {
        if (buttonIndex == 1) {
            QGuiApplication::clipboard()->setText(number_);
        }
    }

private:
    QString number_;
};

void offerForCopying(QWidget* screen, const QString& number) {
    spdlog::info("no call placed for a service number; offering it for copying");
    auto* alert = new uikit::AlertView(QStringLiteral("拨打电话"), number, nullptr, QStringLiteral("取消"),
                                       {QStringLiteral("复制号码")});
    alert->setDelegate(new CopyNumberAlert(number, alert));
    alert->showIn(screen);
}

}  // namespace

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
            // Escaped because a bare # would begin a URL fragment.
            dial += QStringLiteral("%23");
        } else if (u == u' ' || u == u'-' || u == u'.' || u == u'(' || u == u')') {
            continue;
        } else {
            return std::nullopt;
        }
    }
    // For "(010) 123-4567#8" the brackets, space and dash drop, giving "tel:0101234567%238" with
    // 11 digits.
    if (digits == 0 || digits > kMaxDigits) {
        return std::nullopt;
    }
    return QUrl(QStringLiteral("tel:") + dial, QUrl::StrictMode);
}

TelephoneDesktop defaultTelephoneDesktop() {
    const auto findHandler = [](std::function<void(bool)> answer) {
        auto* query = new QProcess;
        // Shared by the exit, start-failure and timeout paths so that answer runs once, for
        // whichever comes first.
        auto answered = std::make_shared<bool>(false);
        const auto finish = [query, answer = std::move(answer), answered](bool found) {
            if (*answered) {
                return;
            }
            *answered = true;
            answer(found);
            query->deleteLater();
        };
        QObject::connect(query, &QProcess::finished, query, [query, finish](int exitCode, QProcess::ExitStatus status) {
            // Found means a normal exit with status 0 and a non-empty reply.
            finish(status == QProcess::NormalExit && exitCode == 0 && !query->readAllStandardOutput().trimmed().isEmpty());
        });
        QObject::connect(query, &QProcess::errorOccurred, query, [finish](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                finish(false);
            }
        });
        // Tied to the process as its context, so it is dropped once the process is deleted; if it
        // fires first the process is killed and the answer is no.
        QTimer::singleShot(kHandlerQueryMs, query, [query, finish] {
            query->kill();
            finish(false);
        });
        query->start(QStringLiteral("xdg-mime"),
                     {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/tel")});
    };
    return {findHandler, [](const QUrl& address) { return QDesktopServices::openUrl(address); }};
}

void setTelephoneDesktop(TelephoneDesktop desktop) { currentDesktop() = std::move(desktop); }

void callPhoneNumber(QWidget* screen, const QString& number) {
    // No number (a reply that failed or left it out): nothing to call and nothing to copy.
    if (number.trimmed().isEmpty()) {
        return;
    }
    const auto address = telAddress(number);
    if (!address) {
        offerForCopying(screen, number);
        return;
    }
    QPointer<QWidget> over(screen);
    // The opener is taken now, so a desktop swapped in while the query runs does not change how
    // this number opens.
    const auto open = currentDesktop().open;
    currentDesktop().findHandler([over, number, address, open](bool found) {
        if (!over) {
            return;
        }
        // An opener that reports failure falls through to the copy offer.
        if (found && open(*address)) {
            return;
        }
        offerForCopying(over, number);
    });
}

}  // namespace briarton
