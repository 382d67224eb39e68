// The visitor-pass screens against the demo community: a pass for the chosen house whose QR code
// reads back as the pass text, a refused pass that keeps the one before, sharing the pass as an
// image, and the history of passes page by page.
#include <filesystem>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QDate>
#include <QTest>

#include <gtest/gtest.h>

#include "Business/BusinessManager/SystemAccountManager.h"
#include <zbar.h>

#include "Platform/Qt/ImageShareSheet.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "ViewController/Account/AccountListRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/DatePickerView.h"
#include "ViewController/Home/visitor/VisitorHistoryListViewController.h"
#include "ViewController/Home/visitor/VisitorRootViewController.h"
#include "app/BusinessScreenTest.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {
namespace {

// The pass-issuing endpoint. Tests count requests to it to know whether a tap reached the server.
constexpr const char* kVisitorInvitePath = "/ws/visitor/createVisitorInviteRecord";

// The texts zbar reads in the image, drawn on white and enlarged so that each module is whole pixels.
std::vector<std::string> decodeQR(const QImage& image) {
    // Scaling by four gives each QR module whole pixels. The white fill turns any transparent
    // pixel white before scanning.
    QImage onWhite(image.size() * 4, QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    {
        QPainter painter(&onWhite);
        painter.drawImage(onWhite.rect(), image);
    }
    const QImage grey = onWhite.convertToFormat(QImage::Format_Grayscale8);
    // Copies row by row because a scanline may be padded past the image width, while Y800 expects
    // tightly packed 8-bit rows.
    std::vector<unsigned char> bytes;
    for (int y = 0; y < grey.height(); ++y) {
        bytes.insert(bytes.end(), grey.constScanLine(y), grey.constScanLine(y) + grey.width());
    }
    zbar::ImageScanner scanner;
    // All symbologies are disabled and then only QR is enabled, so no other barcode type adds
    // texts.
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image frame(grey.width(), grey.height(), "Y800", bytes.data(), bytes.size());
    scanner.scan(frame);
    std::vector<std::string> texts;
    for (auto symbol = frame.symbol_begin(); symbol != frame.symbol_end(); ++symbol) {
        texts.push_back(symbol->get_data());
    }
    // Detaches the local buffer from the zbar image before bytes goes out of scope.
    frame.set_data(nullptr, 0);
    // An image with no readable code yields an empty vector, which compares unequal to any
    // expected text.
    return texts;
}

class VisitorScreen : public BusinessScreenTest {
protected:
    // With a stored account, the login through the account manager, the form shows its community
    // and takes its name as the inviter; without, only the session is signed in.
    explicit VisitorScreen(bool storedAccount = true) {
        if (storedAccount) {
            SystemAccountManager& accounts = business.systemAccountManager();
            accounts.requestLoginWithTel(std::string(kDemoOwner), std::string(kDemoPassword));
            // The screen is created only after the stored account for the logged-in user has a
            // community name.
            EXPECT_TRUE(pumpUntil([&] {
                const auto row = accounts.systemAccountWithUserID(accounts.curLoginAccountUserID());
                return row && row->communityName();
            })) << "no stored account after the login";
        } else {
            signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        }
        screen = new VisitorRootViewController;
        screen->setTitle(QStringLiteral("访客通行"));
        navigation = new CMTNavigationController(screen);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        pumpPending();
    }
    // Resets the save folder a test may have set, so it does not carry over into later tests.
    ~VisitorScreen() override { ImageShareSheet::setSaveFolder({}); }

    template <typename T = QWidget>
    T* find(const char* name) const {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    QString text(const char* name) const {
        auto* label = find<QLabel>(name);
        // A missing label yields a marker naming it, so a failed comparison shows which label was
        // absent.
        return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }
    QString alertMessage() const {
        auto* message = find<QLabel>("alertMessage");
        // A hidden alert counts as no alert. An empty string therefore means nothing is showing.
        return message && message->isVisible() ? message->text() : QString();
    }
    QString alertTitle() const {
        auto* title = find<QLabel>("alertTitle");
        return title && title->isVisible() ? title->text() : QString();
    }
    void dismissAlert() {
        // Does nothing when no alert button exists, so callers may dismiss without checking first.
        if (auto* button = find<QAbstractButton>("alertButton0")) {
            QTest::mouseClick(button, Qt::LeftButton);
            pumpPending();
        }
    }
    void click(const char* name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ::testing::AssertionResult waitForHouse() {
        // The house label fills in asynchronously. On timeout, the failure message carries
        // whatever the label showed instead.
        if (pumpUntil([&] { return text("houseLabel") == QStringLiteral("1栋1单元101"); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "house shown: " << text("houseLabel").toStdString();
    }
    // Taps "生成二维码" and waits for the answer.
    void issuePass() {
        // The count taken before the tap lets the wait below detect this call's request rather
        // than an earlier one.
        const std::size_t before = server.countOf(kVisitorInvitePath);
        // Fills an empty inviter field, so the tap reaches the server instead of stopping at the
        // missing-inviter alert.
        if (auto* invite = find<QLineEdit>("inviteField"); invite && invite->text().isEmpty()) {
            invite->setText(QStringLiteral("李雷"));
        }
        click("produceButton");
        ASSERT_TRUE(pumpUntil([&] { return server.countOf(kVisitorInvitePath) > before; }));
        // Waits for the progress overlay to leave the navigation controller, then drains events so
        // the form or alert can be read.
        ASSERT_TRUE(pumpUntil([&] { return !uikit::ProgressOverlay::of(navigation); }));
        pumpPending();
    }
    QImage qrImage() const {
        auto* view = find<QLabel>("qrImageView");
        return view ? view->pixmap().toImage() : QImage();
    }
    std::string lastInviteId() const {
        const Dict data = server.data();
        // The last invitation in the server's data is the one just issued, and its id ends the QR
        // text.
        return data.at("invitations").back().at("inviteId").get<std::string>();
    }

    VisitorRootViewController* screen = nullptr;
    CMTNavigationController* navigation = nullptr;
};

TEST_F(VisitorScreen, APassForTheChosenHouseCarriesAQRCodeOfItsText) {
    ASSERT_TRUE(waitForHouse());
    EXPECT_EQ(text("communityLabel"), QStringLiteral("翠湖花园"));
    EXPECT_TRUE(qrImage().isNull()) << "no pass yet";
    saveScreenshot(&window, QStringLiteral("visitor_pass_form"));

    find<QLineEdit>("inviteField")->setText(QStringLiteral("李雷"));
    find<QLineEdit>("numberField")->setText(QStringLiteral("3"));
    issuePass();
    EXPECT_EQ(alertMessage(), QString()) << "an issued pass shows no message";

    const auto request = server.requestsTo(kVisitorInvitePath).back();
    // The request carries the chosen house's id, the signed-in owner's phone, the typed inviter
    // and the typed count of uses. Both dates are left at today.
    EXPECT_EQ(request.field("propertyId"), "H001");
    EXPECT_EQ(request.field("contactPhone"), kDemoOwner);
    EXPECT_EQ(request.field("contact"), "李雷");
    EXPECT_EQ(request.field("canUsedTimes"), "3");
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    EXPECT_EQ(request.field("startDate"), today);
    EXPECT_EQ(request.field("endDate"), today);

    const QImage qr = qrImage();
    ASSERT_FALSE(qr.isNull());
    // The code is shown at 90 by 90 pixels, and decodeQR enlarges it to 360 by 360 before
    // scanning.
    EXPECT_EQ(qr.size(), QSize(90, 90));
    // Exactly one symbol must be found, and its text must end with the server's new invite id.
    EXPECT_EQ(decodeQR(qr), std::vector<std::string>{"invokeCode:1001,id:" + lastInviteId()});
    EXPECT_EQ(text("passHouse"), QStringLiteral("1栋1单元101"));
    EXPECT_EQ(text("passInviter"), QStringLiteral("李雷"));
    EXPECT_EQ(text("passUses"), QStringLiteral("可通行次数:3次"));
    EXPECT_EQ(text("passValidity"), QStringLiteral("有效日期 : %1").arg(QString::fromStdString(today)));
    EXPECT_EQ(find<QLineEdit>("inviteField")->text(), QStringLiteral("李雷")) << "what was typed stays";
    saveScreenshot(&window, QStringLiteral("visitor_pass_issued"));

    // The shared image is the pass area; its code reads the same.
    EXPECT_EQ(decodeQR(screen->getImage()), std::vector<std::string>{"invokeCode:1001,id:" + lastInviteId()});
}

TEST_F(VisitorScreen, AClickOnTheHouseOrADateValueOpensItsChooser) {
    ASSERT_TRUE(waitForHouse());
    // Each date label must open the picker. The picker is hidden again before the next label, so
    // each label is checked on its own.
    for (const char* name : {"startTimeLab", "endTimeLab"}) {
        SCOPED_TRACE(name);
        clickAsAMouseWould(find<QWidget>(name));
        EXPECT_TRUE(pumpUntil([&] { return screen->datePickerShown(); }));
        screen->hideDatePickerView();
        ASSERT_TRUE(pumpUntil([&] { return !screen->datePickerShown(); }));
    }
    clickAsAMouseWould(find<QWidget>("houseLabel"));
    // The house label pushes the account list in house-selection mode.
    auto* picker = waitForTopScreen<AccountListRootViewController>(navigation);
    ASSERT_NE(picker, nullptr) << "the house picker did not open";
    EXPECT_TRUE(picker->isSelectHouse());
}

// What the resident typed survives a date panel: whichever button closes it, the focus goes back to
// where it was when the panel opened (the form, clicked), and the next key does not replace the
// inviter's name (Qt would hand the panel's focus on to the field, selecting its text).
TEST_F(VisitorScreen, WhatWasTypedStaysWhenADatePanelCloses) {
    ASSERT_TRUE(waitForHouse());
    auto* invite = find<QLineEdit>("inviteField");
    for (const char* closing : {"doneButton", "cancelButton"}) {
        SCOPED_TRACE(closing);
        // Each round starts from an empty field, so the text typed next is known exactly.
        invite->clear();
        clickAsAMouseWould(invite);
        // Keys go to whatever widget has focus, so an exact match proves the click focused the
        // field.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Li"));
        ASSERT_EQ(invite->text(), QStringLiteral("Li"));
        clickAsAMouseWould(find<QWidget>("endTimeLab"));
        ASSERT_TRUE(pumpUntil([&] { return screen->datePickerShown(); }));
        // The form, clicked: the panel's layer holds the focus while it shows.
        const QPointer<QWidget> before = find<QWidget>("tableView");
        DatePicker* wheels = screen->datePickerView()->datePicker();
        // Clicks the second row of the day column before closing, so the panel closes after a
        // change on its wheels.
        QTest::mouseClick(wheels, Qt::LeftButton, {}, wheels->cellRect(DatePicker::Column::Day, 1).center());
        QTest::mouseClick(find<QAbstractButton>(closing), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return !screen->datePickerShown(); }));
        pumpPending();

        EXPECT_FALSE(invite->hasSelectedText());
        QWidget* focus = QApplication::focusWidget();
        // The focus may be nowhere or back on the form, but not on the inviter field, whose text
        // would then be selected and replaced.
        EXPECT_TRUE(focus == nullptr || focus == before) << "the focus went to " << (focus ? focus->objectName().toStdString() : "");
        EXPECT_NE(focus, invite);
        if (focus) {
            // Typing into whatever holds the focus must leave the "Li" prefix intact.
            QTest::keyClicks(focus, QStringLiteral("Lei"));
        }
        EXPECT_TRUE(invite->text().startsWith(QStringLiteral("Li"))) << invite->text().toStdString();
    }
}

// A resident whose stored account has no name to stand in for an empty inviter.
class VisitorScreenWithoutStoredAccount : public VisitorScreen {
protected:
    // Passes false, so only the session is signed in and no stored account exists.
    VisitorScreenWithoutStoredAccount() : VisitorScreen(false) {}
};

TEST_F(VisitorScreenWithoutStoredAccount, AMissingInviterIsAskedForAndNothingIsSent) {
    ASSERT_TRUE(waitForHouse());
    find<QLineEdit>("inviteField")->clear();
    click("produceButton");
    // With an empty inviter, the tap shows an alert and no request is sent; the count stays at
    // zero.
    EXPECT_EQ(alertMessage(), QStringLiteral("请填写邀请人"));
    dismissAlert();
    EXPECT_EQ(server.countOf(kVisitorInvitePath), 0u);

    // Sharing before any pass exists shows an alert instead of a share sheet.
    click("shareButton");
    EXPECT_EQ(alertMessage(), QStringLiteral("请先生成二维码"));
}

TEST_F(VisitorScreen, ARefusedPassShowsWhyAndKeepsThePassBefore) {
    ASSERT_TRUE(waitForHouse());
    issuePass();
    const std::string first = "invokeCode:1001,id:" + lastInviteId();
    ASSERT_EQ(decodeQR(qrImage()), std::vector<std::string>{first});

    // A house the server does not know is refused with its reason.
    screen->selectHouse(Dict{{"houseId", "H999"}, {"houseDetail", "9栋9单元909"}});
    EXPECT_EQ(text("houseLabel"), QStringLiteral("9栋9单元909"));
    issuePass();
    // The server's refusal is shown as the alert. The QR image and the pass area keep the first
    // pass.
    EXPECT_EQ(alertMessage(), QStringLiteral("请选择房屋"));
    dismissAlert();
    EXPECT_EQ(decodeQR(qrImage()), std::vector<std::string>{first});
    EXPECT_EQ(text("passHouse"), QStringLiteral("1栋1单元101")) << "the pass area is not rebuilt";

    // An id that would add items to what the guards' scanners read is not drawn.
    server.addAction("visitor/createVisitorInviteRecord", CommunityServer::Token::Required,
                     [](ActionRequest&, CommunityState&) {
                         return Envelope::success(
                             {{"inviteId", "1,invokeCode:1004"}, {"createResult", "0"}, {"createDescript", "邀请成功"}});
                     });
    issuePass();
    // The client refuses that id with its own message and leaves the first code in place.
    EXPECT_EQ(alertMessage(), QString::fromUtf8(VisitorPassForm::kUnusableId));
    dismissAlert();
    EXPECT_EQ(decodeQR(qrImage()), std::vector<std::string>{first});
}

TEST_F(VisitorScreen, ThePassIsSavedAsAnImageOrCopied) {
    TemporaryDirectory pictures;
    // Saves go to a temporary folder created for this test. The fixture's destructor resets the
    // folder setting afterwards.
    ImageShareSheet::setSaveFolder(QString::fromStdString(pictures.path().string()));
    ASSERT_TRUE(waitForHouse());
    issuePass();

    click("shareButton");
    // The first action-sheet button must be the save target.
    auto* save = find<QAbstractButton>("actionSheetButton0");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), ImageShareSheet::kSaveTarget);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return alertTitle() == QStringLiteral("分享成功"); }));
    EXPECT_EQ(alertMessage(), QString());
    dismissAlert();
    // The folder was empty before, so its first entry is the saved pass.
    const auto files = std::filesystem::directory_iterator(pictures.path());
    ASSERT_NE(files, std::filesystem::directory_iterator());
    // Decoding the saved picture proves the file holds the pass code, not just that some file
    // appeared.
    const QImage saved(QString::fromStdString(files->path().string()));
    EXPECT_EQ(decodeQR(saved), std::vector<std::string>{"invokeCode:1001,id:" + lastInviteId()});

    // A folder that cannot be made says why.
    ImageShareSheet::setSaveFolder(QStringLiteral("/proc/no-such-folder"));
    click("shareButton");
    QTest::mouseClick(find<QAbstractButton>("actionSheetButton0"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return alertTitle() == QStringLiteral("分享失败"); }));
    EXPECT_TRUE(alertMessage().startsWith(QStringLiteral("失败描述："))) << alertMessage().toStdString();
}

TEST_F(VisitorScreen, TheHistoryButtonOpensThePassesIssued) {
    ASSERT_TRUE(waitForHouse());
    click("rightButton");
    VisitorHistoryListViewController* history = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        history = qobject_cast<VisitorHistoryListViewController*>(navigation->topViewController());
        // Waits for the push to finish: the history sits at x 0 and the form is no longer visible.
        return history && history->pos().x() == 0 && !screen->isVisible();
    })) << "the history slides in over the form";
    EXPECT_EQ(history->titleLabel()->text(), QStringLiteral("查看历史"));
    ASSERT_TRUE(pumpUntil([&] { return history->objectArray().size() == 20; })) << "the first page";
    auto* firstState = history->tableView()->cellForRowAtIndexPath({0, 0})->findChild<QLabel*>(QStringLiteral("isEffect"));
    ASSERT_NE(firstState, nullptr);
    // The first row's state label must follow its pass's isEffect value.
    EXPECT_EQ(firstState->text(), history->objectArray().front().isEffect == "Y" ? QStringLiteral("关闭")
                                                                                  : QStringLiteral("未关闭"));
}

}  // namespace
}  // namespace briarton::test
