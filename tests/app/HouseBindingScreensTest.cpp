// Binding an account to a house against the demo community, as a user does it: the authentication
// list, the binding form with its building and room search, the three binding ways (the invitation
// read by the scanner from camera frames), and the owner's side: the accounts under the house, their
// removal and the review of a request.
#include <memory>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "ViewController/Account/AccountDetailViewController.h"
#include "ViewController/Account/AreaSearchViewController.h"
#include "ViewController/Account/BindingRows.h"
#include "ViewController/Account/NewRelevanceHouseViewController.h"
#include "ViewController/Account/QRFrameDecoder.h"
#include "ViewController/Account/QRcodeViewController.h"
#include "ViewController/Account/UserAuthenticationViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Account/UserPermissonRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Home/visitor/Logic/QRCodeGenerator.h"
#include "app/BusinessScreenTest.h"
#include "app/HeldCameraWorker.h"

namespace briarton::test {
namespace {

// The account the binding flows sign in as; the paths below are where each binding way, the
// account removal and the review decision are posted, and the tests read their requests there.
constexpr const char* kUnbound = "13800000005";
constexpr const char* kReviewPath = "/ws/completeInfo/userCheckedHouseHuman";
constexpr const char* kAutoPath = "/ws/completeInfo/userCheckedHouseAuto";
constexpr const char* kInvitePath = "/ws/completeInfo/userCheckedHouseInviteCode";
constexpr const char* kRemoveAccountPath = "/ws/completeInfo/deleteUserAccount";
constexpr const char* kReviewDecisionPath = "/ws/completeInfo/certificateUserCheckHouse";

// A camera frame showing the QR code of the text, as the camera would deliver it.
QImage cameraFrameOf(const std::string& text) {
    // The code is drawn 160 pixels wide; if the generator gives none, the frame stays plain white
    // and holds nothing to read.
    const auto code = QRCodeGenerator::qrImageForString(text, 160);
    QImage picture(640, 480, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    if (code) {
        // The QImage wraps the generator's pixel buffer as premultiplied ARGB, so code must
        // outlive it. It is painted onto white first so that any transparent points end up white
        // in the frame.
        const QImage modules(reinterpret_cast<const uchar*>(code->pixels.data()), code->side, code->side,
                             QImage::Format_ARGB32_Premultiplied);
        QImage onWhite(code->side, code->side, QImage::Format_ARGB32);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, modules);
        QPainter painter(&picture);
        // Where the scanner's frame stands over the picture, which covers the screen.
        painter.drawImage(QRect(240, 75, 160, 160), onWhite);
    }
    return picture;
}

// Screen tests that drive the real view controllers inside the fixture's window, against the
// fixture's scripted server.
class HouseBindingScreens : public BusinessScreenTest {
protected:
    // Must run first in each test: it signs the account in to the demo community and sets up the
    // navigation controller that the other helpers read, with a plain screen at its root.
    void start(const char* account) {
        signIn(server, runtime.context().session, account, kDemoCommunity);
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }
    template <typename Screen>
    Screen* top() const {
        return qobject_cast<Screen*>(navigation->topViewController());
    }
    QAbstractButton* button(QWidget* in, const char* name) const {
        // Widgets are looked up by object name, so a renamed button turns these lookups into
        // nullptr.
        return in->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    // Gives the message of the first visible alert, or an empty string when none is shown.
    QString shownAlert() const {
        const auto alerts = window.findChildren<uikit::AlertView*>();
        for (auto* alert : alerts) {
            if (alert->isVisible()) {
                return alert->message();
            }
        }
        return {};
    }
    // Presses button 0 on every alert found, shown or not, then lets pending events run so the
    // dismissal takes effect before the test goes on.
    void dismissAlerts() {
        for (auto* alert : window.findChildren<uikit::AlertView*>()) {
            alert->dismissWithClickedButtonIndex(0);
        }
        pumpPending();
    }
    // Only the latest request to the path is read; with no request, the result is an empty map,
    // which fails any expected fields.
    std::map<std::string, std::string> fieldsOf(const char* path) const {
        const auto sent = server.requestsTo(path);
        std::map<std::string, std::string> fields;
        if (!sent.empty()) {
            for (const auto& [key, value] : sent.back().fields) {
                fields[key] = value;
            }
        }
        return fields;
    }
    // From the authentication list to the form, and a room picked through both searches.
    UserAuthenticationViewController* openFormAndPickRoom(const QString& building, const QString& room) {
        // The list is pushed without animation, and pending events are run so its add button
        // exists before it is clicked.
        auto* list = new UserPermissonRootViewController;
        navigation->pushViewController(list, false);
        pumpPending();
        QTest::mouseClick(button(list, "addAuthenticationButton"), Qt::LeftButton);
        EXPECT_TRUE(waitForTopScreen<UserAuthenticationViewController>(navigation));
        auto* form = top<UserAuthenticationViewController>();
        // The form fetches its ways from the server; the room button is used only once all three
        // have arrived.
        EXPECT_TRUE(pumpUntil([&] { return form->model().wayCount() == 3; }));
        // The form is expected to open at index 2.
        EXPECT_EQ(form->jumpToindex(), 2);
        auto* roomButton = form->findChild<QWidget*>(QStringLiteral("roomButton"));
        // Press and release are sent as separate events at (5, 5); the release carries no button.
        sendMouse(roomButton, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        sendMouse(roomButton, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
        EXPECT_TRUE(waitForTopScreen<SelectBuildingAreaViewController>(navigation));
        auto* buildings = top<SelectBuildingAreaViewController>();
        // The demo community's building search is expected to list three buildings.
        EXPECT_TRUE(pumpUntil([&] { return buildings->resultList().size() == 3; }));
        pumpPending();
        saveScreenshot(&window, QStringLiteral("building-search"));
        tapRowWithText(buildings, building);
        EXPECT_TRUE(waitForTopScreen<SelectRoomAreaViewController>(navigation));
        auto* rooms = top<SelectRoomAreaViewController>();
        EXPECT_TRUE(pumpUntil([&] { return !rooms->resultList().empty(); }));
        pumpPending();
        saveScreenshot(&window, QStringLiteral("room-search"));
        tapRowWithText(rooms, room);
        // The room pick ends when the form is on top again.
        EXPECT_TRUE(pumpUntil([&] { return top<UserAuthenticationViewController>() == form; }));
        return form;
    }
    // Finds the row whose "rowText" label matches exactly and taps it; with no match, the failure
    // is recorded and the test carries on.
    void tapRowWithText(AreaSearchViewController* search, const QString& text) {
        for (int row = 0; row < int(search->resultList().size()); ++row) {
            auto* label = search->tableView()->rowWidget({0, row})->findChild<QLabel*>(QStringLiteral("rowText"));
            if (label && label->text() == text) {
                search->tableView()->tapRowAtIndexPath({0, row});
                return;
            }
        }
        ADD_FAILURE() << "no row " << text.toStdString();
    }
    // Tag 2 clicks the button named "identity2".
    void tick(UserAuthenticationViewController* form, int tag) {
        QTest::mouseClick(button(form, ("identity" + std::to_string(tag)).c_str()), Qt::LeftButton);
    }
    // An unticked check box still draws its box: some of the first points of its left end, where
    // the box stands before the text, differ from the ground at its right end.
    static ::testing::AssertionResult drawsItsBox(QAbstractButton* box) {
        // A missing or ticked box fails at once, since only an unticked box shows whether the box
        // itself is drawn.
        if (!box || box->isChecked()) {
            return ::testing::AssertionFailure() << "no unticked box";
        }
        // The ground is the top-right pixel. Every pixel in the first 15 columns of each row that
        // differs from it counts, and more than 10 such pixels pass; a 20-pixel-high box has 300
        // pixels to check.
        const QImage image = box->grab().toImage();
        const QColor ground = image.pixelColor(image.width() - 1, 0);
        int marks = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < 15; ++x) {
                marks += image.pixelColor(x, y) != ground ? 1 : 0;
            }
        }
        if (marks > 10) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << box->objectName().toStdString() << " draws nothing where its box stands";
    }
    // Expects the form to have a "roomLabel" child.
    QString roomShown(UserAuthenticationViewController* form) const {
        return form->findChild<QLabel*>(QStringLiteral("roomLabel"))->text();
    }

    // Null until start() runs.
    CMTNavigationController* navigation = nullptr;
};

TEST_F(HouseBindingScreens, AnUnboundUserBindsByNoteAfterPickingTheRoomThroughBothSearches) {
    start(kUnbound);
    auto* form = openFormAndPickRoom(QStringLiteral("3栋"), QStringLiteral("3栋1单元302"));
    ASSERT_TRUE(form);
    // The room label shows the room row's text, and the title names the first way.
    EXPECT_EQ(roomShown(form), QStringLiteral("3栋1单元302"));
    EXPECT_EQ(form->titleLabel()->text(), QStringLiteral("自动认证"));
    // The two search screens went, and only they.
    EXPECT_EQ(navigation->viewControllers().size(), 3);

    // identity1 stays unticked while identity2 is ticked, and identity3 must still draw its box
    // too.
    EXPECT_TRUE(drawsItsBox(button(form, "identity1")));
    tick(form, 2);
    EXPECT_TRUE(drawsItsBox(button(form, "identity3")));
    // wayButton2 switches to the staff review, and the title follows.
    QTest::mouseClick(button(form, "wayButton2"), Qt::LeftButton);
    EXPECT_EQ(form->titleLabel()->text(), QStringLiteral("人工审核"));
    auto* note = form->findChild<QPlainTextEdit*>(QStringLiteral("noteView"));
    ASSERT_TRUE(note);
    note->setFocus();
    note->insertPlainText(QStringLiteral("我是业主的家人"));
    // Return is pressed in the note after the text is typed.
    QTest::keyClick(note, Qt::Key_Return);
    // Ticking another identity rebuilds the form; the note stays on it.
    tick(form, 3);
    note = form->findChild<QPlainTextEdit*>(QStringLiteral("noteView"));
    EXPECT_EQ(note->toPlainText(), QStringLiteral("我是业主的家人"));
    // Waits until the form is visible at x 0, then 400 ms more, before taking the screenshot.
    pumpUntil([&] { return !form->isHidden() && form->x() == 0; });
    QTest::qWait(400);
    saveScreenshot(&window, QStringLiteral("binding-form-review"));

    // The sent fields follow the form: H006 from the picked room, "03" from identity 3, and the
    // typed note. No request goes to the other two binding paths.
    QTest::mouseClick(button(form, "submitButton"), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(kReviewPath, 1));
    ASSERT_TRUE(pumpUntil([&] { return shownAlert() == QStringLiteral("提交成功，等待审核"); }));
    EXPECT_EQ(fieldsOf(kReviewPath), (std::map<std::string, std::string>{
                                         {"houseId", "H006"}, {"checkedType", "03"}, {"applyDesc", "我是业主的家人"}}));
    EXPECT_EQ(server.countOf(kAutoPath) + server.countOf(kInvitePath), 0u);
}

TEST_F(HouseBindingScreens, TheOwnersNumberIsCheckedBeforeTheAutomaticBindingIsSent) {
    start(kUnbound);
    // The form is pushed directly, without the list in front of it.
    auto* form = new UserAuthenticationViewController;
    navigation->pushViewController(form, false);
    ASSERT_TRUE(pumpUntil([&] { return form->model().wayCount() == 3; }));
    QTest::mouseClick(button(form, "submitButton"), Qt::LeftButton);
    // With nothing filled in, the room rule is the one reported.
    EXPECT_EQ(shownAlert(), QStringLiteral("请选择楼栋/房号"));
    dismissAlerts();
    // Sets the room without going through the searches; H006 is the house id that gets sent.
    form->didSelectedForCommunity({QStringLiteral("1栋"), QStringLiteral("3栋1单元302"), QStringLiteral("H006")});
    tick(form, 2);
    auto* phone = form->findChild<QLineEdit*>(QStringLiteral("telField"));
    ASSERT_TRUE(phone);
    // Ten digits fail the phone rule for identity 2.
    QTest::keyClicks(phone, QStringLiteral("1380000000"));
    QTest::mouseClick(button(form, "submitButton"), Qt::LeftButton);
    EXPECT_EQ(shownAlert(), QStringLiteral("输入正确的手机号"));
    dismissAlerts();
    // The field is found again and an eighth digit is added, making 13800000008, eleven digits.
    phone = form->findChild<QLineEdit*>(QStringLiteral("telField"));
    QTest::keyClicks(phone, QStringLiteral("8"));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("binding-form-automatic"));
    QTest::mouseClick(button(form, "submitButton"), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(kAutoPath, 1));
    ASSERT_TRUE(pumpUntil([&] { return shownAlert() == QStringLiteral("身份验证成功"); }));
    // Identity 2 sends checkedType "02" along with the phone.
    EXPECT_EQ(fieldsOf(kAutoPath), (std::map<std::string, std::string>{
                                       {"houseId", "H006"}, {"checkedType", "02"}, {"contactPhone", "13800000008"}}));
}

TEST_F(HouseBindingScreens, AnInvitationReadFromCameraFramesBindsOnceAndClosesTheScanner) {
    start(kUnbound);
    auto* form = new UserAuthenticationViewController;
    navigation->pushViewController(form, false);
    ASSERT_TRUE(pumpUntil([&] { return form->model().wayCount() == 3; }));
    form->didSelectedForCommunity({QStringLiteral("1栋"), QStringLiteral("3栋1单元302"), QStringLiteral("H006")});
    // Identity 3 with the invitation way: the submit button's title changes to the scan label.
    tick(form, 3);
    QTest::mouseClick(button(form, "wayButton3"), Qt::LeftButton);
    EXPECT_EQ(button(form, "submitButton")->text(), QStringLiteral("扫描邀请码"));
    QTest::mouseClick(button(form, "submitButton"), Qt::LeftButton);
    // The owner's name is checked before the scanner opens.
    EXPECT_EQ(shownAlert(), QStringLiteral("请输入业主姓名"));
    dismissAlerts();
    auto* name = form->findChild<QLineEdit*>(QStringLiteral("nameField"));
    name->setFocus();
    name->insert(QStringLiteral("周杰"));
    QTest::keyClick(name, Qt::Key_Return);
    QTest::mouseClick(button(form, "submitButton"), Qt::LeftButton);
    // With a name filled in, submit opens the scanner rather than sending a request.
    ASSERT_TRUE(waitForTopScreen<QRcodeViewController>(navigation));
    auto* scanner = top<QRcodeViewController>();
    ASSERT_TRUE(pumpUntil([&] { return scanner->isScanning(); }));
    // No camera on this machine: the screen says so, and frames still arrive where the camera hands them.
    EXPECT_FALSE(scanner->hasCamera());
    // The frame names H006 twice, matching the picked room, so the first houseId item matches.
    scanner->cameraFrame(cameraFrameOf("invokeCode:1004,houseId:H006,houseId:H006"));
    saveScreenshot(&window, QStringLiteral("qr-scanner"));
    // Reading the frame closes the scanner and sends the invitation binding.
    ASSERT_TRUE(pumpUntil([&] { return top<UserAuthenticationViewController>() == form; }));
    ASSERT_TRUE(server.waitForRequests(kInvitePath, 1));
    EXPECT_EQ(fieldsOf(kInvitePath), (std::map<std::string, std::string>{
                                         {"houseId", "H006"}, {"checkedType", "03"}, {"ownerName", "周杰"}}));
    pumpPending();
    // After further events there is still one invitation request, and the stack is back to the
    // root and the form.
    EXPECT_EQ(server.countOf(kInvitePath), 1u);
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

TEST_F(HouseBindingScreens, ACodeThatIsNoInvitationStopsTheScanAndDeliversNothing) {
    start(kUnbound);
    // Records every set of records the scanner hands over; it lives on the stack for the whole
    // test.
    struct Delegate : QRcodeViewDelegate {
        void qrcodeCallBack(const Dict& records) override { received.push_back(records); }
        std::vector<Dict> received;
    } delegate;
    auto* scanner = new QRcodeViewController;
    scanner->setQrcodeViewDelegate(&delegate);
    navigation->pushViewController(scanner, false);
    ASSERT_TRUE(pumpUntil([&] { return scanner->isScanning(); }));
    // invokeCode 1001 is not a house invitation, so scanning stops and nothing is handed over.
    scanner->cameraFrame(cameraFrameOf("invokeCode:1001,id:9"));
    ASSERT_TRUE(pumpUntil([&] { return !scanner->isScanning(); }));
    pumpPending();
    EXPECT_TRUE(delegate.received.empty());
    // The scanner stays on top.
    EXPECT_EQ(top<QRcodeViewController>(), scanner);
    // Later frames are not read.
    scanner->cameraFrame(cameraFrameOf("invokeCode:1004,houseId:H006"));
    pumpPending();
    EXPECT_TRUE(delegate.received.empty());
}

TEST(QRFrameDecoderTest, ReadsACodeAndNothingFromAPictureWithout) {
    // The percent-encoded text is drawn 200 pixels wide, with a 20-pixel white margin around it.
    const auto code = QRCodeGenerator::qrImageForString("invokeCode%3A1004%2ChouseId%3A123", 200);
    ASSERT_TRUE(code);
    QImage picture(code->side + 40, code->side + 40, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter(&picture).drawImage(
        20, 20,
        QImage(reinterpret_cast<const uchar*>(code->pixels.data()), code->side, code->side, QImage::Format_ARGB32_Premultiplied));
    // decodeImage gives the code's bytes as they stand, percent-escapes and all; decoding them is
    // left to invitationRecords.
    EXPECT_EQ(QRFrameDecoder::decodeImage(picture).value_or("<none>"), QByteArray("invokeCode%3A1004%2ChouseId%3A123"));
    QImage blank(200, 200, QImage::Format_Grayscale8);
    blank.fill(Qt::white);
    // A plain white picture gives no result.
    EXPECT_FALSE(QRFrameDecoder::decodeImage(blank));
}

// A scanner closed while a frame is being read goes at once: the read goes on without it and its
// text reaches nobody (closing it used to wait for the read, which may wait for the camera module).
TEST(QRFrameDecoderTest, GoesWithoutWaitingForTheFrameBeingRead) {
    // Holds the frame's read inside the camera worker until letGo(), so the decoder can be
    // destroyed mid-read.
    HeldCameraWorker reading;
    auto decoder = std::make_unique<QRFrameDecoder>();
    int decoded = 0;
    // Counts decoded signals, which must stay at zero once the decoder is gone.
    QObject::connect(decoder.get(), &QRFrameDecoder::decoded, [&decoded] { ++decoded; });
    decoder->start();
    decoder->offerImage(cameraFrameOf("invokeCode:1004,houseId:H006"));
    ASSERT_TRUE(pumpUntil([&] { return reading.holding(); })) << "the frame was not read";
    // Destroying the decoder while the read is held must return at once; the read still holding
    // afterwards shows it did not wait.
    decoder.reset();
    EXPECT_TRUE(reading.holding()) << "the decoder waited for the frame being read as it went";
    reading.letGo();
    ASSERT_TRUE(pumpUntil([&] { return !reading.holding(); }));
    pumpPending();
    // Once the read finishes, its text reaches no one.
    EXPECT_EQ(decoded, 0);
}

TEST_F(HouseBindingScreens, TheAuthenticationListGroupsTheBindingsAndShowsTheServiceNumber) {
    start(kDemoOwner);
    auto* list = new UserPermissonRootViewController;
    navigation->pushViewController(list, false);
    // Waits for the single group and for the service number, both of which arrive from the server.
    ASSERT_TRUE(pumpUntil([&] { return list->objectArray().size() == 1 && list->telNumber(); }));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("authentication-list"));
    // The owner's group has two rows, row 0 at 40 pixels and row 1 at 50.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(*list->telNumber(), QStringLiteral("020-88880110"));
    EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("communityName"))->text(), QStringLiteral("  翠湖花园"));
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 1}).height(), 50);
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 0}).height(), 40);
    // The owner note has no trailing semicolon.
    EXPECT_FALSE(list->findChild<QLabel*>(QStringLiteral("ownerNote"))->text().endsWith(QLatin1Char(';')));

    // A refused removal keeps the row; a done one shows what the next list holds.
    server.scriptReply("/ws/completeInfo/deleteAreadlyCheckedHouse",
                       ScriptedReply{200, Envelope::failure("1", "系统繁忙").body});
    list->deleteRow({0, 1});
    ASSERT_TRUE(pumpUntil([&] { return shownAlert() == QStringLiteral("系统繁忙"); }));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(HouseBindingScreens, TheOwnerRemovesAnotherAccountButNotTheirOwn) {
    start(kDemoOwner);
    auto* list = new UserHouseListViewController;
    navigation->pushViewController(list, false);
    ASSERT_TRUE(pumpUntil([&] { return list->objectArray().size() == 1; }));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("house-accounts"));
    // The owner's house lists three accounts; row 0 is the owner's own.
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    // One house: the footer adds to it and the header has no button of its own.
    EXPECT_TRUE(list->tableView()->tableFooterView()->findChild<QAbstractButton*>(QStringLiteral("addAccountButton")));
    EXPECT_FALSE(list->findChild<QWidget*>(QStringLiteral("houseHeader"))->findChild<QAbstractButton*>());

    // Row 0's edit actions are shown before removing it, and the removal is refused with an alert.
    list->tableView()->showEditActionsForRowAtIndexPath({0, 0});
    list->deleteRow({0, 0});
    EXPECT_EQ(shownAlert(), QStringLiteral("亲，不能删除自己喔！"));
    dismissAlerts();
    // Row 2 removes the account with checkId K103. The list drops to two rows, and no waiting
    // overlay is left on the navigation.
    list->deleteRow({0, 2});
    ASSERT_TRUE(server.waitForRequests(kRemoveAccountPath, 1));
    EXPECT_EQ(fieldsOf(kRemoveAccountPath).at("checkId"), "K103");
    ASSERT_TRUE(pumpUntil([&] { return list->tableView()->numberOfRowsInSection(0) == 2; }));
    EXPECT_FALSE(uikit::ProgressOverlay::of(navigation)) << "the waiting overlay stayed";
}

TEST_F(HouseBindingScreens, TheOwnerApprovesAWaitingRequestFromTheListAndRefusesOneFromAPush) {
    start(kDemoOwner);
    auto* list = new UserHouseListViewController;
    navigation->pushViewController(list, false);
    ASSERT_TRUE(pumpUntil([&] { return list->objectArray().size() == 1; }));
    pumpPending();
    // Passed rows do nothing; the waiting one opens its review.
    list->tableView()->tapRowAtIndexPath({0, 0});
    pumpPending();
    EXPECT_EQ(top<UserHouseListViewController>(), list);
    list->tableView()->tapRowAtIndexPath({0, 1});
    ASSERT_TRUE(waitForTopScreen<AccountDetailViewController>(navigation));
    auto* review = top<AccountDetailViewController>();
    // Waits for the pass button and for the review to have fully appeared before the screenshot
    // and the label checks.
    ASSERT_TRUE(pumpUntil([&] {
        return review->findChild<QAbstractButton*>(QStringLiteral("passButton")) &&
               review->appearanceState() == uikit::ViewController::AppearanceState::Appeared;
    }));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("binding-review"));
    EXPECT_EQ(review->findChild<QLabel*>(QStringLiteral("userAccount"))->text(), QStringLiteral("13800000004"));
    EXPECT_EQ(review->findChild<QLabel*>(QStringLiteral("checkType"))->text(), QStringLiteral("业主家属"));
    EXPECT_EQ(review->findChild<QLabel*>(QStringLiteral("applyDesc"))->text(), QStringLiteral("业主的女儿"));
    // Both decisions have white titles: the pass button's title is lighter than its beige ground.
    const QImage pass = review->findChild<QAbstractButton*>(QStringLiteral("passButton"))->grab().toImage();
    // Counts pixels whose blue channel is above 240; more than 10 means a white title is drawn.
    int lighterThanGround = 0;
    for (int y = 0; y < pass.height(); ++y) {
        for (int x = 0; x < pass.width(); ++x) {
            lighterThanGround += pass.pixelColor(x, y).blue() > 240 ? 1 : 0;
        }
    }
    EXPECT_GT(lighterThanGround, 10) << "no white title on the pass button";
    // Passing sends certificateStatus "03" for K101 and returns to the list, where row 1 then
    // shows as passed.
    QTest::mouseClick(review->findChild<QAbstractButton*>(QStringLiteral("passButton")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return top<UserHouseListViewController>() == list; }));
    EXPECT_EQ(fieldsOf(kReviewDecisionPath),
              (std::map<std::string, std::string>{{"checkId", "K101"}, {"certificateStatus", "03"}}));
    ASSERT_TRUE(pumpUntil([&] {
        auto* state = list->tableView()->cellForRowAtIndexPath({0, 1});
        return state && state->findChild<QLabel*>(QStringLiteral("certificateStatus"))->text() == QStringLiteral("已通过");
    }));

    // A push carries only the request's id; a refused decision keeps the screen for another try.
    server.withState([](CommunityState& state) { state.find("bindings", "checkId", "K101")->operator[]("certificateStatus") = "02"; });
    auto* fromPush = new AccountDetailViewController;
    fromPush->setADic(Dict{{"checkId", "K101"}});
    navigation->pushViewController(fromPush, false);
    ASSERT_TRUE(pumpUntil([&] { return fromPush->findChild<QAbstractButton*>(QStringLiteral("refuseButton")); }));
    // Refusing sends certificateStatus "04"; the scripted failure shows its message and leaves the
    // screen on top.
    server.scriptReply(kReviewDecisionPath, ScriptedReply{200, Envelope::failure("1", "系统繁忙").body});
    QTest::mouseClick(fromPush->findChild<QAbstractButton*>(QStringLiteral("refuseButton")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return shownAlert() == QStringLiteral("系统繁忙"); }));
    EXPECT_EQ(top<AccountDetailViewController>(), fromPush);
    EXPECT_EQ(fieldsOf(kReviewDecisionPath).at("certificateStatus"), "04");
}

TEST_F(HouseBindingScreens, TheOwnerAddsAnAccountAfterTheFormsChecks) {
    start(kDemoOwner);
    auto* list = new UserHouseListViewController;
    navigation->pushViewController(list, false);
    ASSERT_TRUE(pumpUntil([&] { return list->objectArray().size() == 1; }));
    QTest::mouseClick(list->tableView()->tableFooterView()->findChild<QAbstractButton*>(QStringLiteral("addAccountButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitForTopScreen<NewRelevanceHouseViewController>(navigation));
    auto* add = top<NewRelevanceHouseViewController>();
    // The add screen takes the house id of the owner's one house, H001.
    EXPECT_EQ(add->houseId(), QStringLiteral("H001"));
    // Ten digits fail the phone check.
    QTest::keyClicks(add->phoneField(), QStringLiteral("1390000000"));
    add->onNavigationRightButtonClicked(nullptr);
    EXPECT_EQ(shownAlert(), QStringLiteral("请输入正确的手机号"));
    dismissAlerts();
    // Closing the alert may hand the focus on to the field, which then selects its text: the
    // user goes to the end of the number before typing on.
    QTest::keyClick(add->phoneField(), Qt::Key_End);
    // An eleventh character, even the letter "x", gets past the phone check here and is sent as it
    // stands; the identity check comes next.
    QTest::keyClicks(add->phoneField(), QStringLiteral("x"));
    add->onNavigationRightButtonClicked(nullptr);
    EXPECT_EQ(shownAlert(), QStringLiteral("请选择用户类型"));
    dismissAlerts();
    EXPECT_TRUE(drawsItsBox(add->findChild<QAbstractButton*>(QStringLiteral("identity2"))));
    // Ticking identity2 leaves identity1 unticked and drawing its box; with identity2 ticked,
    // checkedType "03" is sent.
    QTest::mouseClick(add->findChild<QAbstractButton*>(QStringLiteral("identity2")), Qt::LeftButton);
    EXPECT_TRUE(drawsItsBox(add->findChild<QAbstractButton*>(QStringLiteral("identity1"))));
    ASSERT_TRUE(pumpUntil([&] { return add->appearanceState() == uikit::ViewController::AppearanceState::Appeared; }));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("add-house-account"));
    add->onNavigationRightButtonClicked(nullptr);
    ASSERT_TRUE(server.waitForRequests("/ws/completeInfo/addUserAccount", 1));
    EXPECT_EQ(fieldsOf("/ws/completeInfo/addUserAccount"),
              (std::map<std::string, std::string>{{"newMobilNo", "1390000000x"}, {"houseId", "H001"}, {"checkedType", "03"}}));
}

// The server's group lists are read as they come: a group that is no object, or has no row array,
// has no rows, and asking for one out of range gives none instead of ending the app.
TEST(BindingRows, GroupsOfAnyShapeGiveTheirRowsOrNone) {
    // Five groups: one with two rows, a null, a string, one whose rows are null, and an empty
    // object.
    const Dict groups = Dict::parse(R"([{"rows": [{"id": "a"}, {"id": "b"}]}, null, "text", {"rows": null}, {}])");
    const struct {
        int section;
        int count;
    } cases[] = {{0, 2}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(bindingCountIn(groups, c.section, "rows"), c.count) << "section " << c.section;
        // A first row exists exactly when the count is above zero.
        EXPECT_EQ(bindingIn(groups, c.section, 0, "rows") != nullptr, c.count > 0) << "section " << c.section;
    }
    ASSERT_NE(bindingIn(groups, 0, 1, "rows"), nullptr);
    EXPECT_EQ(bindingIn(groups, 0, 1, "rows")->value("id", ""), "b");
    // Row 2 of a two-row group gives nullptr, and an empty Dict counts no rows.
    EXPECT_EQ(bindingIn(groups, 0, 2, "rows"), nullptr);
    EXPECT_EQ(bindingCountIn(Dict(), 0, "rows"), 0) << "no list at all";
}

}  // namespace
}  // namespace briarton::test
