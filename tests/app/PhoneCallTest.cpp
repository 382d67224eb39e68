// Calling a number from the server: only dial characters reach the desktop's "tel:" handler, and
// without a handler, or for a number that cannot be dialled, the number is offered for copying.
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/PhoneCall.h"
#include "app/ScreenTestSupport.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

// One row of the table: label names the test instance, number is the text as the server sends it,
// and address is the fully encoded tel: URL that telAddress must give, or nullptr where it must
// give nothing.
struct AddressCase {
    const char* label;
    const char* number;
    const char* address;  // nullptr: no address
};

class TelAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(TelAddress, IsMadeOfDialCharactersOnly) {
    const AddressCase& c = GetParam();
    const auto address = telAddress(QString::fromUtf8(c.number));
    if (!c.address) {
        // Gtest streams this message only when the expectation fails, so address is dereferenced
        // only when it unexpectedly holds a value, and it prints the address that slipped through.
        EXPECT_FALSE(address) << address->toString().toStdString();
        return;
    }
    ASSERT_TRUE(address);
    // FullyEncoded is what turns "#" into %23, as the ServiceCodes row expects; separators are
    // dropped, so "(020) 8888.0110" becomes tel:02088880110.
    EXPECT_EQ(address->toString(QUrl::FullyEncoded).toStdString(), c.address);
    EXPECT_EQ(address->scheme(), QStringLiteral("tel"));
}

// The refused rows include a "+" that is not first, letters, full-width digits, no digits at all,
// an empty number and a 33-digit number. The last argument names each instance by its label.
INSTANTIATE_TEST_SUITE_P(
    Numbers, TelAddress,
    ::testing::Values(AddressCase{"Landline", "020-88880000", "tel:02088880000"},
                      AddressCase{"Grouped", "138 0013 8000", "tel:13800138000"},
                      AddressCase{"Bracketed", "(020) 8888.0110", "tel:02088880110"},
                      AddressCase{"International", "+86 20 88880000", "tel:+862088880000"},
                      AddressCase{"ServiceCodes", "*21*8000#", "tel:*21*8000%23"},
                      AddressCase{"PlusInside", "86+2088880000", nullptr},
                      AddressCase{"ShellCommand", "8000; rm -rf ~", nullptr},
                      AddressCase{"CommandSubstitution", "$(reboot)", nullptr},
                      AddressCase{"Parameter", "8000;phone-context=example.com", nullptr},
                      AddressCase{"OtherScheme", "javascript:alert(1)", nullptr},
                      AddressCase{"PathAndQuery", "8000/../../etc?x=1", nullptr},
                      AddressCase{"Letters", "1-800-FLOWERS", nullptr},
                      AddressCase{"NewLine", "8000\nxdg-open http://x", nullptr},
                      AddressCase{"Quote", "8000\"", nullptr},
                      AddressCase{"Percent", "8000%0A", nullptr},
                      AddressCase{"FullWidthDigits", "１３８００", nullptr},
                      AddressCase{"NoDigits", "-- ()", nullptr},
                      AddressCase{"Empty", "", nullptr},
                      AddressCase{"TooLong", "123456789012345678901234567890123", nullptr}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.label); });

// Each test runs against a desktop whose handler query answers with hasHandler and whose open only
// records the address. The destructor puts the default desktop back, so later tests reach the real
// one.
class Calling : public ::testing::Test {
protected:
    Calling() {
        // The query answers at once with whatever hasHandler holds, so a test must set hasHandler
        // before it calls.
        setTelephoneDesktop({[this](const auto& answer) { answer(hasHandler); }, record()});
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
    }
    ~Calling() override { setTelephoneDesktop(defaultTelephoneDesktop()); }

    // This gives an empty string when no alert label is visible, so comparing with QString()
    // checks that no alert shows.
    QString alertMessage() const {
        auto* message = window.findChild<QLabel*>(QStringLiteral("alertMessage"));
        return message && message->isVisible() ? message->text() : QString();
    }
    // This matches on visible text, so a hidden or closed alert's button gives nullptr.
    QPushButton* alertButton(const QString& title) const {
        for (auto* button : window.findChildren<QPushButton*>()) {
            if (button->text() == title && button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    }

    // Returning true reports that the handler opened the address.
    std::function<bool(const QUrl&)> record() {
        return [this](const QUrl& address) {
            opened.push_back(address);
            return true;
        };
    }

    bool hasHandler = true;
    std::vector<QUrl> opened;
    uikit::Window window;
    BaseViewController* screen = new BaseViewController;
};

TEST_F(Calling, ANumberGoesToTheHandlerAsItsAddress) {
    callPhoneNumber(screen, QStringLiteral("020-88880000"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("tel:02088880000"));
    EXPECT_EQ(alertMessage(), QString());
}

// The alert shows the number as given, not the tel: address, and the copy button puts that same
// text on the clipboard. pumpPending lets the queued click handling run first.
TEST_F(Calling, WithoutAHandlerTheNumberIsShownAndCanBeCopied) {
    hasHandler = false;
    callPhoneNumber(screen, QStringLiteral("020-88880000"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(alertMessage(), QStringLiteral("020-88880000"));
    saveScreenshot(&window, QStringLiteral("call-without-handler"));
    QPushButton* copy = alertButton(QStringLiteral("复制号码"));
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    pumpPending();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("020-88880000"));
}

// A handler exists here, so only telAddress refusing the number keeps it from open, while the
// alert still offers it.
TEST_F(Calling, AHostileNumberIsNeverOpenedButStillShown) {
    callPhoneNumber(screen, QStringLiteral("8000; rm -rf ~"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(alertMessage(), QStringLiteral("8000; rm -rf ~"));
}

// This replaces the fixture's desktop with one that notes being asked; the destructor still
// restores the default. An empty or blank number must neither query the desktop nor show an alert
// or copy button.
TEST_F(Calling, NoNumberOffersNothing) {
    bool asked = false;
    setTelephoneDesktop({[&](const auto& answer) {
                             asked = true;
                             answer(true);
                         },
                         record()});
    for (const char* number : {"", "   "}) {
        SCOPED_TRACE(number);
        callPhoneNumber(screen, QString::fromLatin1(number));
        pumpPending();
        EXPECT_FALSE(asked) << "the desktop was asked";
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(alertMessage(), QString());
        EXPECT_EQ(alertButton(QStringLiteral("复制号码")), nullptr);
    }
}

// The desktop's own answer, from a stand-in for xdg-mime that answers only when the test lets it:
// the tap returns at once, and the call or the alert follows the answer.
TEST_F(Calling, TheDesktopIsAskedWithoutWaitingForItsAnswer) {
    struct Case {
        const char* label;
        const char* answer;
        bool calls;
    };
    // The answer is what the stub prints: a .desktop line means a handler exists, while empty
    // output means none.
    for (const Case& c : {Case{"a handler", "phone-dialer.desktop\n", true}, Case{"none", "", false}}) {
        SCOPED_TRACE(c.label);
        TemporaryDirectory bin;
        const std::filesystem::path answer = bin / "answer";
        {
            std::ofstream script(bin / "xdg-mime");
            script << "#!/bin/sh\nwhile [ ! -e '" << answer.string() << "' ]; do sleep 0.02; done\ncat '"
                   << answer.string() << "'\n";
        }
        // owner_all makes the script executable for the current user.
        std::filesystem::permissions(bin / "xdg-mime", std::filesystem::perms::owner_all);
        const QByteArray path = qgetenv("PATH");
        // Putting bin first on PATH makes the stub shadow any real xdg-mime. The old value is put
        // back at the end of each case.
        qputenv("PATH", QByteArray::fromStdString(bin.path().string()) + ':' + path);
        // The default desktop keeps its real query, which runs xdg-mime, while only open is
        // swapped for the recorder.
        TelephoneDesktop desktop = defaultTelephoneDesktop();
        desktop.open = record();
        setTelephoneDesktop(desktop);
        opened.clear();

        callPhoneNumber(screen, QStringLiteral("020-88880000"));
        EXPECT_TRUE(opened.empty()) << "nothing decided before the desktop answered";
        EXPECT_EQ(alertMessage(), QString());

        // Writing the file is what releases the waiting script.
        std::ofstream(answer) << c.answer;
        if (c.calls) {
            EXPECT_TRUE(pumpUntil([&] { return !opened.empty(); }));
            EXPECT_EQ(alertMessage(), QString());
        } else {
            EXPECT_TRUE(pumpUntil([&] { return !alertMessage().isEmpty(); }));
            EXPECT_TRUE(opened.empty());
            // Cancelling closes the alert, so the next case starts with no alert showing.
            QTest::mouseClick(alertButton(QStringLiteral("取消")), Qt::LeftButton);
            pumpPending();
        }
        qputenv("PATH", path);
    }
}

}  // namespace
}  // namespace briarton::test
