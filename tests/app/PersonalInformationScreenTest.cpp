// The profile screens against the demo community: the rows come from the stored account and its
// refresh, each change is its own request, and what changed is there after a restart.
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include <QAbstractButton>
#include <QByteArray>
#include <QDate>
#include <QTime>
#include <QDateTime>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Communication/CurlHttpTransport.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/BottomSheet.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Account/ModifyInformationViewController.h"
#include "ViewController/Account/ModifyTelViewController.h"
#include "ViewController/Account/PersonalInformationRootViewController.h"
#include "ViewController/Account/VerificationCodeButton.h"
#include "app/AccountScreenTest.h"
#include "app/PhotoFiles.h"

namespace briarton::test {
namespace {

// Tests the profile screen against the demo server, first under a signed-in fixture and then
// across a whole-app restart. Both fixtures install a shared ImageDownloader, backed by a
// temporary cache directory and a curl transport, for the portrait, and clear it on teardown.
// ProfileScreen counts profile and change announcements, so a test can note the count, act and
// wait for the next profile reply. Tests pick rows by index (0 portrait, 2 phone, 3 name, 4 email,
// 5 sex, 7 birthday) and check the row texts, the overlay, alerts, and what the server got at the
// save and upload paths.
constexpr const char* kProfilePath = "/ws/completeInfo/personalInfo";
// Each saved field is checked through sent(kSavePath, field), and server.countOf on this path
// shows whether an unchanged value was held back.
constexpr const char* kSavePath = "/ws/completeInfo/savePersonalInfo";
constexpr const char* kUploadPath = "/ws/appUpload/appUploadFile";

// A solid 40x30 fill; the portrait checks compare its middle pixel within a tolerance, since the
// portrait shown is fetched back from a .jpg path.
QImage somePicture() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    return image;
}

class ProfileScreen : public SignedInScreenTest {
protected:
    // The shared downloader points at this fixture's member; the destructor clears it so no later
    // test keeps a pointer to a destroyed downloader.
    ProfileScreen() { ImageDownloader::setShared(&downloader); }
    ~ProfileScreen() override { ImageDownloader::setShared(nullptr); }

    // Opens the profile and waits for the refresh it asks for on appearing.
    void openProfile() {
        // The count is taken before opening, so the wait sees the reply asked for on appearing and
        // not an earlier one.
        const std::size_t before = profiles.received.size();
        screen = open(new PersonalInformationRootViewController);
        ASSERT_TRUE(pumpUntil([&] { return profiles.received.size() > before; })) << "no profile reply";
        pumpPending();
    }
    ::testing::AssertionResult waitForProfileAfter(std::size_t count) {
        // Succeeds once a reply past count has arrived; pumpPending then lets the screen apply it
        // before the caller asserts on rows.
        if (pumpUntil([&] { return profiles.received.size() > count; })) {
            pumpPending();
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no new profile reply";
    }
    // The button of the photo source sheet showing, with the text.
    QAbstractButton* shownSheetButton(const QString& text) const {
        for (auto* button : window.findChildren<QAbstractButton*>()) {
            // The visibility check skips buttons of sheets shown earlier that may still be
            // children of the window; returns nullptr when no sheet button matches.
            if (button->objectName().startsWith(QLatin1String("actionSheetButton")) && button->isVisible() &&
                button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }
    ModifyInformationViewController* editScreen() const {
        // qobject_cast yields nullptr when the top screen is something else, so callers can poll
        // it or assert non-null.
        return qobject_cast<ModifyInformationViewController*>(navigation->topViewController());
    }

    TemporaryDirectory caches;
    CurlHttpTransport transport;
    // Declared after caches and transport, so both exist when it is built from them.
    ImageDownloader downloader{caches.path(), transport};
    // These announcements collect replies from the start of each test; the tests compare
    // received.size() before and after an action.
    Announcements profiles{defaultNotificationCenter(), AccountAnnouncements::kPersonalInformation.ui()};
    Announcements changes{defaultNotificationCenter(), AccountAnnouncements::kModifyPersonalInformation.ui()};
    PersonalInformationRootViewController* screen = nullptr;
};

TEST_F(ProfileScreen, ShowsTheProfileTheServerGives) {
    openProfile();
    // One expected text per row index; rows 0 and 4 are empty in the demo profile.
    const char* expected[] = {"", "老张", kDemoOwner, "张伟", "", "男", "羽毛球", "1980-05-01", "热爱生活"};
    for (int row = 0; row < PersonalInformationRootViewController::kRowCount; ++row) {
        EXPECT_EQ(screen->valueOfRow(row), QString::fromUtf8(expected[row])) << row;
    }
    saveScreenshot(&window, QStringLiteral("personal-information"));
}

TEST_F(ProfileScreen, TheStoredSexAgainSendsNothingAndTheOtherOneIsSaved) {
    openProfile();
    screen->didSelectRow(5);
    ASSERT_TRUE(screen->isSexPickerShowing());
    // A second tap while it shows changes its rows only.
    screen->didSelectRow(5);
    EXPECT_TRUE(screen->isSexPickerShowing());
    EXPECT_EQ(screen->sexPicker()->selectedValue(), 0);
    settle();
    saveScreenshot(&window, QStringLiteral("personal-information-sex"));
    // Confirming the stored selection (index 0) sends nothing, and no overlay is shown.
    screen->sexPicker()->btnOKClick();
    EXPECT_FALSE(screen->isSexPickerShowing());
    EXPECT_FALSE(overlayShown());

    screen->didSelectRow(5);
    // Selecting index 1 gives a value different from the stored one, so confirming it must send
    // exactly one save, with "02", and show the overlay until the profile reply.
    screen->sexPicker()->configContentArray({QStringLiteral("男"), QStringLiteral("女")}, 1);
    const std::size_t before = profiles.received.size();
    screen->sexPicker()->btnOKClick();
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitForProfileAfter(before));
    EXPECT_EQ(sent(kSavePath, "sex"), "02");
    EXPECT_EQ(server.countOf(kSavePath), 1u);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(screen->valueOfRow(5), QStringLiteral("女"));
}

TEST_F(ProfileScreen, ABirthdayIsSentAsLocalDateAndTimeOnlyWhenItDiffers) {
    openProfile();
    screen->didSelectRow(7);
    ASSERT_TRUE(screen->isDatePickerShowing());
    settle();
    saveScreenshot(&window, QStringLiteral("personal-information-birthday"));
    screen->datePicker()->datePicker()->setDate(QDate(1985, 6, 15));
    // The expected text comes from the picker's full date and time, not a fixed string, because
    // the time part is whatever the picker holds.
    const QString expected = screen->datePicker()->selectDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const std::size_t before = profiles.received.size();
    screen->datePicker()->btnOKClick();
    ASSERT_TRUE(waitForProfileAfter(before));
    EXPECT_EQ(sent(kSavePath, "birthday"), expected.toStdString());
    EXPECT_EQ(screen->valueOfRow(7), expected);

    // The same text again sends nothing.
    screen->didSelectRow(7);
    screen->datePicker()->btnOKClick();
    pumpPending();
    EXPECT_EQ(server.countOf(kSavePath), 1u);
}

TEST_F(ProfileScreen, TheDatePickerOpensOnTheStoredBirthdayAndSendsNothingUnchanged) {
    openProfile();
    ASSERT_EQ(screen->valueOfRow(7), QStringLiteral("1980-05-01"));
    screen->didSelectRow(7);
    ASSERT_TRUE(screen->isDatePickerShowing());
    // The picker starts on the stored birthday, so confirming it at once is unchanged and sends no
    // save.
    EXPECT_EQ(screen->datePicker()->selectDate().date(), QDate(1980, 5, 1));
    screen->datePicker()->btnOKClick();
    pumpPending();
    EXPECT_EQ(server.countOf(kSavePath), 0u);
}

TEST_F(ProfileScreen, ATextIsChangedOnTheEditScreenUnlessItIsUnchanged) {
    openProfile();
    screen->didSelectRow(3);
    ASSERT_NE(editScreen(), nullptr);
    ModifyInformationViewController* edit = editScreen();
    EXPECT_EQ(edit->titleLabel()->text(), QStringLiteral("姓名"));
    EXPECT_EQ(edit->textField()->text(), QStringLiteral("张伟"));
    EXPECT_EQ(edit->textField()->placeholderText(), QStringLiteral("请输入姓名"));
    EXPECT_TRUE(edit->hidesBottomBarWhenPushed());
    // The name is unchanged, so the right button gives an alert and no request.
    ASSERT_TRUE(probe.tap("rightButton"));
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("信息没有修改,不需要提交"));
    probe.answerAlert();

    edit->textField()->setText(QStringLiteral("张大伟"));
    settle();
    saveScreenshot(&window, QStringLiteral("modify-information"));
    const std::size_t before = profiles.received.size();
    // With changed text, the right button pops back to the profile, sends the name once, updates
    // row 3 and leaves no alert.
    ASSERT_TRUE(probe.tap("rightButton"));
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == screen; }));
    ASSERT_TRUE(waitForProfileAfter(before));
    EXPECT_EQ(sent(kSavePath, "name"), "张大伟");
    EXPECT_EQ(screen->valueOfRow(3), QStringLiteral("张大伟"));
    EXPECT_EQ(probe.alertMessage(), QString());
}

TEST_F(ProfileScreen, AClickOnARowsCaptionOrValueOpensItsEditor) {
    openProfile();
    uikit::TableView* table = screen->tableView();
    for (const char* part : {"caption", "value"}) {
        SCOPED_TRACE(part);
        QWidget* row = table->rowWidget({0, 3});
        ASSERT_NE(row, nullptr);
        QWidget* value = row->findChild<QWidget*>(QStringLiteral("valueLabel"));
        ASSERT_NE(value, nullptr);
        // The value case clicks the value label's centre; the caption case clicks a fixed point in
        // the row. Each must push the name editor, which is then popped.
        clickAsAMouseWould(row, std::string_view(part) == "value" ? value->geometry().center() : QPoint(40, 27));
        ASSERT_TRUE(pumpUntil([&] { return editScreen() != nullptr; })) << "no editor";
        EXPECT_EQ(editScreen()->titleLabel()->text(), QStringLiteral("姓名"));
        navigation->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == screen; }));
    }
}

TEST_F(ProfileScreen, AnEmptyFieldOpensEmptyAndSendsTheEmptyText) {
    openProfile();
    screen->didSelectRow(4);
    ModifyInformationViewController* edit = editScreen();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->textField()->text().isEmpty());
    EXPECT_EQ(edit->textField()->placeholderText(), QStringLiteral("请输入邮箱"));
    // Unlike the unchanged name, an empty field left empty is still sent, as the empty text.
    ASSERT_TRUE(probe.tap("rightButton"));
    ASSERT_TRUE(pumpUntil([&] { return !changes.received.empty(); }));
    EXPECT_EQ(sent(kSavePath, "email"), "");
}

TEST_F(ProfileScreen, ARefusedChangeIsShownOnceByTheScreenThatSentIt) {
    openProfile();
    screen->didSelectRow(1);
    ModifyInformationViewController* edit = editScreen();
    ASSERT_NE(edit, nullptr);
    edit->textField()->setText(QStringLiteral("张三丰"));
    // The server refuses the save with its own message; the alert shows that text once, the edit
    // screen stays with the typed text, and the overlay is gone.
    server.scriptReply(kSavePath, ScriptedReply{200, Envelope::failure("1", "昵称已被使用").body});
    ASSERT_TRUE(probe.tap("rightButton"));
    ASSERT_TRUE(pumpUntil([&] { return !changes.received.empty(); }));
    pumpPending();
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("昵称已被使用"));
    EXPECT_EQ(window.findChildren<QLabel*>(QStringLiteral("alertMessage")).size(), 1);
    EXPECT_EQ(navigation->topViewController(), edit);
    EXPECT_EQ(edit->textField()->text(), QStringLiteral("张三丰"));
    EXPECT_FALSE(overlayShown());
}

TEST_F(ProfileScreen, APickedPortraitIsUploadedAndShown) {
    openProfile();
    const std::size_t before = profiles.received.size();
    // Picking an image uploads it once and shows the overlay until the profile reply. The test
    // then checks that the account stores a portrait path.
    screen->didFinishPickingImage(somePicture());
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitForProfileAfter(before));
    EXPECT_FALSE(overlayShown());
    const auto uploads = server.requestsTo(kUploadPath);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(server.data()["uploads"][0]["fileType"], "1004");
    ASSERT_TRUE(storedAccount()->portraitServerPath());
    // The new portrait is downloaded in place of the placeholder.
    const std::string fileId = server.data()["uploads"][0]["fileId"].get<std::string>();
    // The download path is built from the upload's fileId, so this proves that the new portrait,
    // not another, is fetched.
    ASSERT_TRUE(server.waitForRequests("/pictures/portrait-" + fileId + ".jpg", 1));
    EXPECT_TRUE(pumpUntil([&] {
        auto* portrait = screen->findChild<QLabel*>(QStringLiteral("portraitView"));
        if (!portrait || portrait->pixmap().isNull()) {
            return false;
        }
        const QImage shown = portrait->pixmap().toImage();
        const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        return std::abs(middle.red() - 200) < 16 && std::abs(middle.green() - 40) < 16;
    }));
    saveScreenshot(&window, QStringLiteral("personal-information-portrait"));
}

TEST_F(ProfileScreen, AnUploadTheServerRefusedIsNoSuccess) {
    openProfile();
    server.scriptReply(kUploadPath,
                       ScriptedReply{200, Envelope::success({{"uploadResult", "1"}, {"uploadDescript", "图片太大"}}).body});
    const std::size_t before = profiles.received.size();
    screen->didFinishPickingImage(somePicture());
    ASSERT_TRUE(pumpUntil([&] { return !probe.alertMessage().isEmpty(); }));
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("图片太大"));
    EXPECT_FALSE(overlayShown());
    pumpPending();
    EXPECT_EQ(profiles.received.size(), before);
    EXPECT_FALSE(storedAccount()->portraitServerPath());
}

TEST_F(ProfileScreen, ThePortraitRowOffersTheCameraWhereThereIsOneAndTheLibrary) {
    openProfile();
    screen->didSelectRow(0);
    pumpPending();
    // The sheet opens once the camera's worker has said whether there is a camera.
    pumpUntil([this] { return shownSheetButton(QStringLiteral("相册")) != nullptr; });
    // Whether a camera exists varies by machine, so the library button sits at index 1 with a
    // camera and at index 0 without one.
    const bool camera = PhotoIntake::cameraAvailable();
    auto* first = window.findChild<QAbstractButton*>(QStringLiteral("actionSheetButton0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), camera ? QStringLiteral("拍照") : QStringLiteral("相册"));
    auto* library = window.findChild<QAbstractButton*>(QString::fromLatin1(camera ? "actionSheetButton1" : "actionSheetButton0"));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->text(), QStringLiteral("相册"));
    QTest::mouseClick(library, Qt::LeftButton);
    pumpPending();
    QFileDialog* dialog = screen->photoIntake()->fileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("photoLibrary"));

    // The file the user opens is the portrait sent.
    const std::size_t before = profiles.received.size();
    const QString path = QString::fromStdString((caches.path() / "portrait.png").string());
    ASSERT_TRUE(somePicture().save(path));
    // The saved file is handed to the photo chooser as if the user opened it, and it must produce
    // exactly one upload.
    ASSERT_TRUE(answerPhotoChooser(*screen->photoIntake(), path));
    ASSERT_TRUE(waitForProfileAfter(before));
    EXPECT_EQ(server.requestsTo(kUploadPath).size(), 1u);
}

// On one visit, each pick of 头像 → 相册 sends its own picture once, however many came before it,
// and the overlay stays until its reply, held a while by the server, has come.
TEST_F(ProfileScreen, EachPortraitPickOnOneVisitSendsItsOwnPictureOnce) {
    openProfile();
    // Four distinct colours, so each upload's bytes can be matched to its own pick.
    const QColor picks[] = {QColor(200, 40, 40), QColor(40, 160, 40), QColor(40, 40, 200), QColor(220, 200, 40)};
    for (std::size_t pick = 0; pick < std::size(picks); ++pick) {
        SCOPED_TRACE(testing::Message() << "pick " << pick + 1);
        screen->didSelectRow(0);
        pumpPending();
        pumpUntil([this] { return shownSheetButton(QStringLiteral("相册")) != nullptr; });
        auto* library = shownSheetButton(QStringLiteral("相册"));
        ASSERT_NE(library, nullptr);
        QTest::mouseClick(library, Qt::LeftButton);
        pumpPending();
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(picks[pick]);
        const QString path = QString::fromStdString((caches.path() / ("pick" + std::to_string(pick) + ".png")).string());
        ASSERT_TRUE(picture.save(path));

        // Replies are held so the overlay can be checked while the upload is pending. The wait
        // uses pick + 1 because the request count is cumulative over the visit.
        server.holdReplies(kUploadPath);
        const std::size_t profilesBefore = profiles.received.size();
        ASSERT_TRUE(answerPhotoChooser(*screen->photoIntake(), path));
        ASSERT_TRUE(server.waitForRequests(kUploadPath, pick + 1));
        pumpPending();
        EXPECT_TRUE(overlayShown()) << "the overlay went before the reply";
        server.releaseReplies(kUploadPath);
        ASSERT_TRUE(waitForProfileAfter(profilesBefore));
        EXPECT_FALSE(overlayShown());
        EXPECT_TRUE(probe.alertMessage().isEmpty()) << probe.alertMessage().toStdString();

        const Dict uploads = server.data()["uploads"];
        // One stored upload per pick; more would mean an earlier picture was sent again.
        ASSERT_EQ(uploads.size(), pick + 1) << "a picture of an earlier pick went again";
        const auto& bytes = uploads[pick].at("bytes").get_binary();
        const QImage sent =
            QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
        const QColor middle = sent.pixelColor(sent.width() / 2, sent.height() / 2);
        // The summed channel difference stays under 40, which allows for re-encoding while still
        // telling the four colours apart.
        EXPECT_LT(std::abs(middle.red() - picks[pick].red()) + std::abs(middle.green() - picks[pick].green()) +
                      std::abs(middle.blue() - picks[pick].blue()),
                  40)
            << "not the picture picked";
        const std::string fileId = uploads[pick]["fileId"].get<std::string>();
        const auto portrait = storedAccount()->portraitServerPath();
        ASSERT_TRUE(portrait);
        // The stored portrait path must name this pick's fileId, so each pick replaces the
        // portrait.
        EXPECT_NE(portrait->find("portrait-" + fileId + ".jpg"), std::string::npos) << *portrait;
    }
    settle();
    EXPECT_EQ(server.countOf(kUploadPath), std::size(picks));
}

TEST_F(ProfileScreen, ThePhoneRowOpensTheNumberChange) {
    openProfile();
    screen->didSelectRow(2);
    pumpPending();
    // The phone row pushes the number-change screen, with the current number in a read-only field.
    auto* change = qobject_cast<ModifyTelViewController*>(navigation->topViewController());
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->titleLabel()->text(), QStringLiteral("修改号码"));
    EXPECT_TRUE(change->hidesBottomBarWhenPushed());
    EXPECT_EQ(change->accountField()->text(), QString::fromLatin1(kDemoOwner));
    EXPECT_TRUE(change->accountField()->isReadOnly());
}

// ---- the whole application

class ProfileInTheApp : public RestartedAppTest {
protected:
    // Same shared-downloader lifetime as ProfileScreen, for the app fixture.
    ProfileInTheApp() { ImageDownloader::setShared(&downloader); }
    ~ProfileInTheApp() override { ImageDownloader::setShared(nullptr); }

    PersonalInformationRootViewController* openProfile() {
        // Created before opening so the first profile reply is counted. EXPECT is used rather than
        // ASSERT because the helper returns the screen.
        Announcements profiles{defaultNotificationCenter(), AccountAnnouncements::kPersonalInformation.ui()};
        auto* screen = openOnCurrentTab(new PersonalInformationRootViewController);
        EXPECT_TRUE(pumpUntil([&] { return !profiles.received.empty(); }));
        pumpPending();
        return screen;
    }
    // Waits until the profile shows the text in the row.
    ::testing::AssertionResult shows(PersonalInformationRootViewController* screen, int row, const QString& text) {
        // Polls until the row shows the text; a failure reports what the row shows instead.
        if (pumpUntil([&] { return screen->valueOfRow(row) == text; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "row " << row << " shows " << screen->valueOfRow(row).toStdString();
    }

    TemporaryDirectory caches;
    CurlHttpTransport transport;
    ImageDownloader downloader{caches.path(), transport};
};

TEST_F(ProfileInTheApp, NameSexBirthdayAndPortraitAreThereAfterARestart) {
    ASSERT_TRUE(logIn(kDemoOwner, kDemoPassword));
    PersonalInformationRootViewController* screen = openProfile();
    screen->didSelectRow(3);
    pumpPending();
    auto* edit = qobject_cast<ModifyInformationViewController*>(currentTab()->topViewController());
    ASSERT_NE(edit, nullptr);
    edit->textField()->clear();
    typeInto(edit->textField(), QStringLiteral("张大伟"));
    ASSERT_TRUE(probe().tap("rightButton"));
    ASSERT_TRUE(shows(screen, 3, QStringLiteral("张大伟")));

    screen->didSelectRow(5);
    screen->sexPicker()->configContentArray({QStringLiteral("男"), QStringLiteral("女")}, 1);
    screen->sexPicker()->btnOKClick();
    ASSERT_TRUE(shows(screen, 5, QStringLiteral("女")));

    screen->didSelectRow(7);
    // The time is set as well, so the saved row reads as a full date and time and must read the
    // same after the restart.
    screen->datePicker()->datePicker()->setDateTime(QDateTime(QDate(1982, 3, 4), QTime(8, 0)));
    screen->datePicker()->btnOKClick();
    ASSERT_TRUE(shows(screen, 7, QStringLiteral("1982-03-04 08:00:00")));

    screen->didFinishPickingImage(somePicture());
    // The restart waits for the session account to hold a portrait path, so the upload has
    // finished before start().
    ASSERT_TRUE(pumpUntil([&] { return sessionAccount() && sessionAccount()->portraitServerPath(); }));

    start();
    ASSERT_TRUE(waitForFourTabs());
    screen = openProfile();
    EXPECT_EQ(screen->valueOfRow(3), QStringLiteral("张大伟"));
    EXPECT_EQ(screen->valueOfRow(5), QStringLiteral("女"));
    EXPECT_EQ(screen->valueOfRow(7), QStringLiteral("1982-03-04 08:00:00"));
    EXPECT_TRUE(pumpUntil([&] {
        auto* portrait = screen->findChild<QLabel*>(QStringLiteral("portraitView"));
        if (!portrait || portrait->pixmap().isNull()) {
            return false;
        }
        const QImage shown = portrait->pixmap().toImage();
        return std::abs(shown.pixelColor(shown.width() / 2, shown.height() / 2).red() - 200) < 16;
    }));
}

// Asking for a code shows an overlay until the code button counts down. After the fixed check code
// is submitted, the app signs out to the login screen with its alert. The server holds the new
// number, while the login field still offers the old one kept locally.
TEST_F(ProfileInTheApp, AChangedNumberSignsOutWithItsAlertOverTheLoginScreen) {
    ASSERT_TRUE(logIn(kDemoOwner, kDemoPassword));
    PersonalInformationRootViewController* profile = openProfile();
    profile->didSelectRow(2);
    pumpPending();
    auto* change = qobject_cast<ModifyTelViewController*>(currentTab()->topViewController());
    ASSERT_NE(change, nullptr);
    typeInto(change->newTelField(), QStringLiteral("13900000777"));
    QTest::mouseClick(change->passWordCode(), Qt::LeftButton);
    EXPECT_TRUE(uikit::ProgressOverlay::of(currentTab()));
    ASSERT_TRUE(pumpUntil([&] { return change->passWordCode()->isCounting(); })) << probe().alertMessage().toStdString();
    EXPECT_FALSE(uikit::ProgressOverlay::of(currentTab()));
    typeInto(change->codeField(), QString::fromLatin1(ActionSupport::kFixedCheckCode));
    settle();
    saveScreenshot(app->tabCtl(), QStringLiteral("modify-tel"));
    ASSERT_TRUE(probe().tap("rightButton"));

    ASSERT_TRUE(pumpUntil([&] { return login() != nullptr; }));
    EXPECT_FALSE(app->isLoggedIn());
    EXPECT_EQ(probe().alertMessage(), QStringLiteral("修改号码成功,请重新登录"));
    // The login screen offers the number kept on this computer, the old one.
    EXPECT_EQ(login()->nameField()->text(), QString::fromLatin1(kDemoOwner));
    EXPECT_TRUE(server.data()["accounts"][0]["mobileNo"] == "13900000777");
}

}  // namespace
}  // namespace briarton::test
