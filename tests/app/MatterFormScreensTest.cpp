// The repair-report and complaint forms against the demo community, reached from their lists:
// photos chosen from files go up as plain JPEG in the order shown and the filing names them in that
// order; one photo that does not go up files nothing and keeps the form; a refusal shows the
// server's text and keeps the form; a filed report tops its list.
#include <QApplication>
#include <QBuffer>
#include <QInputMethodEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTest>

#include <gtest/gtest.h>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "Communication/CurlHttpTransport.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/MultiTablesViewController.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/Home/ServiceAppointment/ComplainListViewController.h"
#include "ViewController/Home/ServiceAppointment/NewComplainViewController.h"
#include "ViewController/Home/ServiceAppointment/NewReportViewController.h"
#include "ViewController/Home/ServiceAppointment/PhotoStripView.h"
#include "ViewController/Home/ServiceAppointment/PublicAddressListSelectViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "app/BusinessScreenTest.h"
#include "app/PhotoFiles.h"

namespace briarton::test {
namespace {

// These paths are the fake server's endpoints and serve as keys for `requestsTo` and `countOf`.
constexpr const char* kUpload = "/ws/appUpload/appUploadFile";
constexpr const char* kFileReport = "/ws/matter/createCustomerMatter";
constexpr const char* kStaffComplaint = "/ws/complain/createCustomerCoplainEmployee";
constexpr const char* kPlaceComplaint = "/ws/matter/createPublicCustomerMatter";

// The fixture signs in the demo owner and stores a local account without an address. It shares a
// real downloader, puts a navigation controller at the window's root, and writes three JPEG files
// for the photo chooser to offer.
class MatterFormScreens : public BusinessScreenTest {
protected:
    MatterFormScreens() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        // The account as its login stored it, without an address: the reporter of the forms.
        SystemAccountManager& accounts = business.systemAccountManager();
        // The account is inserted, saved, and then made current; the forms read the reporter from
        // it, showing the username rather than the nickname as the name.
        const auto account = accounts.newSystemAccount();
        account->setAccountName(std::string(kDemoOwner));
        account->setUsername(std::string("张伟"));
        account->setNickName(std::string("老张"));
        EXPECT_TRUE(accounts.insertSystemAccount(account));
        EXPECT_TRUE(accounts.save());
        accounts.setCurLoginAccountUserID(std::string(kDemoOwner));
        // The shared downloader is cleared again in the destructor, after the screens that use it
        // are gone.
        ImageDownloader::setShared(&downloader);
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        // Red and blue are written non-square so that the expected upload sizes below show the
        // EXIF orientation being applied. The green square cannot show that.
        for (const auto& [name, color, size] : {std::tuple{"red.jpg", QColor(Qt::red), QSize(40, 20)},
                                                std::tuple{"green.jpg", QColor(Qt::green), QSize(30, 30)},
                                                std::tuple{"blue.jpg", QColor(Qt::blue), QSize(50, 10)}}) {
            EXPECT_TRUE(PhotoFiles::write(directory / name, PhotoFiles::jpegWithExif(size.width(), size.height(), color)));
        }
    }
    // Animations are switched back on here because an assert between disabling and re-enabling
    // them returns early from the test.
    ~MatterFormScreens() override {
        uikit::ViewAnimation::setAnimationsEnabled(true);
        // The root is dropped and the event queue pumped before the downloader is unshared, so
        // screens tear down while it is still set.
        window.setRootViewController(nullptr);
        pumpPending();
        ImageDownloader::setShared(nullptr);
    }

    QString photoPath(const char* name) const { return QString::fromStdString((directory / name).string()); }

    template <class Widget = QWidget>
    Widget* find(QWidget* in, const char* name) const {
        return in->findChild<Widget*>(QString::fromLatin1(name));
    }
    // Returns empty when there is no alert label or it is hidden, so waiting on a non-empty result
    // waits for a visible alert.
    QString alertMessage() const {
        auto* message = window.findChild<QLabel*>(QStringLiteral("alertMessage"));
        return message && message->isVisible() ? message->text() : QString();
    }
    // The first alert button dismisses the alert. The assert only returns from this helper, not
    // from the calling test.
    void dismissAlert() {
        auto* button = window.findChild<QPushButton*>(QStringLiteral("alertButton0"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        pumpPending();
    }
    // The list of reports, its rows loaded, and the form its "+" opens.
    NewReportViewController* openReportForm() {
        // Stored in `list` so that the test can later check that the filed report tops it.
        list = new ReportListViewController;
        navigation->pushViewController(list, false);
        pumpPending();
        // A first-visit guide overlay covers the list; one click anywhere removes it before the
        // "+" can be reached.
        if (list->guideBg()) {
            QTest::mouseClick(navigation, Qt::LeftButton, {}, QPoint(160, 300));
        }
        // Waiting for the rows ensures the list has loaded before the form is opened over it.
        pumpUntil([&] { return !list->model().rows().empty(); });
        pumpPending();
        QTest::mouseClick(list->navigationItem()->rightView(), Qt::LeftButton);
        auto* form = waitForTopScreen<NewReportViewController>(navigation);
        // The form is usable only once its house list has arrived. The null guard covers
        // `waitForTopScreen` giving nothing.
        pumpUntil([&] { return form && form->form().houseDic().has_value(); });
        pumpPending();
        return form;
    }
    // The list of complaints and the form its "+" opens.
    NewComplainViewController* openComplaintForm() {
        auto* complaints = new ComplainListViewController;
        navigation->pushViewController(complaints, false);
        pumpPending();
        if (complaints->guideBg()) {
            QTest::mouseClick(navigation, Qt::LeftButton, {}, QPoint(160, 300));
        }
        QTest::mouseClick(complaints->navigationItem()->rightView(), Qt::LeftButton);
        // Unlike the report form, nothing is waited for here, so callers pump for whatever they
        // need next.
        return waitForTopScreen<NewComplainViewController>(navigation);
    }
    // A type of the complaint dictionary, by its row.
    void chooseComplaintType(NewComplainViewController* form, int row) {
        QTest::mouseClick(find(form->tableView()->widget(), "typeRow"), Qt::LeftButton);
        auto* picker = waitForTopScreen<MultiTablesViewController>(navigation);
        ASSERT_NE(picker, nullptr);
        // The complaint type dictionary is expected to hold four entries before a row is tapped;
        // `row` picks one of them in the first table.
        ASSERT_TRUE(pumpUntil([&] { return picker->objectArray().size() == 4; }));
        pumpPending();
        QTest::mouseClick(picker->multiTablesView()->tableViewAtIndex(0)->rowWidget({0, row}), Qt::LeftButton);
        ASSERT_EQ(waitForTopScreen<NewComplainViewController>(navigation), form);
    }
    // Names of the direct children of the form's content in child order, which is how the tests
    // check the order of rows.
    QStringList rowNames(MatterFormViewController* form) const {
        QStringList names;
        for (QWidget* row : form->tableView()->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            names << row->objectName();
        }
        return names;
    }
    // "+", "相册" and the file, as a user picks a photo.
    void pickPhoto(MatterFormViewController* form, const char* name) {
        // The add button is removed once three photos are held, so it must still be present here.
        auto* add = find<QAbstractButton>(form->photoStrip(), "addPhoto");
        ASSERT_NE(add, nullptr) << "the add button shows";
        QTest::mouseClick(add, Qt::LeftButton);
        // The sheet opens once the camera's worker has said whether there is a camera.
        pumpUntil([this] {
            auto* first = window.findChild<QPushButton*>(QStringLiteral("actionSheetButton0"));
            return first && first->isVisible();
        });
        auto* library = window.findChild<QPushButton*>(QStringLiteral("actionSheetButton0"));
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->text(), QStringLiteral("相册"));
        // Button 0 is the library entry; a third button would be the camera entry, which this
        // machine must not offer.
        EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("actionSheetButton2")), nullptr)
            << "no camera on this machine: no \"拍照\"";
        QTest::mouseClick(library, Qt::LeftButton);
        pumpPending();
        // `answerPhotoChooser` answers the file chooser opened by the form's photo intake with the
        // given path.
        ASSERT_TRUE(answerPhotoChooser(*form->photoIntake(), photoPath(name)));
    }
    // A click into the description and the text as an input method commits it.
    void typeDescription(MatterFormViewController* form, const QString& text) {
        // Focus only lands in an active window, so the window is activated before the click that
        // begins editing.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(form->descTv()->viewport(), Qt::LeftButton);
        ASSERT_TRUE(form->descTv()->hasFocus());
        EXPECT_EQ(form->descTv()->toPlainText(), QString()) << "the placeholder goes when editing begins";
        // An input-method commit inserts the whole string in one event, as an input method would.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(form->descTv(), &typed);
    }
    void chooseVisitTime(NewReportViewController* form, const QDateTime& when) {
        ASSERT_NE(find(form->tableView()->widget(), "timeRow"), nullptr);
        QTest::mouseClick(find(form->tableView()->widget(), "timeRow"), Qt::LeftButton);
        ASSERT_TRUE(form->isShowDatePickerView());
        // The time is set on the picker itself, and the form takes it only when Done is pressed.
        form->datePickerView()->datePicker()->setDateTime(when);
        QTest::mouseClick(form->datePickerView()->toolbar()->doneButton(), Qt::LeftButton);
        pumpPending();
    }
    void chooseRepairType(NewReportViewController* form) {
        // The repair types form two levels: two groups are expected, row 1 of the first table
        // opens its types in the second table, and row 0 there is chosen.
        QTest::mouseClick(find(form->tableView()->widget(), "typeRow"), Qt::LeftButton);
        auto* picker = waitForTopScreen<MultiTablesViewController>(navigation);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return picker->objectArray().size() == 2; }));
        // Animations are disabled so the second table can be clicked at once without waiting for
        // it to slide in.
        uikit::ViewAnimation::setAnimationsEnabled(false);
        QTest::mouseClick(picker->multiTablesView()->tableViewAtIndex(0)->rowWidget({0, 1}), Qt::LeftButton);
        pumpPending();
        QTest::mouseClick(picker->multiTablesView()->tableViewAtIndex(1)->rowWidget({0, 0}), Qt::LeftButton);
        uikit::ViewAnimation::setAnimationsEnabled(true);
        ASSERT_EQ(waitForTopScreen<NewReportViewController>(navigation), form);
    }
    void submit(MatterFormViewController* form) {
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The wait covers uploads and filing together: it ends only once the progress overlay is
        // gone and an alert is visible.
        ASSERT_TRUE(pumpUntil([&] { return !uikit::ProgressOverlay::of(navigation) && !alertMessage().isEmpty(); }));
        pumpPending();
    }
    // The ids the filing named, and the photos the server stored for them.
    static std::vector<std::string> split(const std::string& ids) {
        std::vector<std::string> parts;
        // `QString::split` keeps empty parts, so an empty id string yields one empty part, not
        // zero parts.
        for (const QString& part : QString::fromStdString(ids).split(QLatin1Char(','))) {
            parts.push_back(part.toStdString());
        }
        return parts;
    }
    // Returns the stored upload whose `fileId` matches, or an empty object, which makes the
    // `bytes` assertion fail.
    Dict upload(const std::string& fileId) const {
        const Dict data = server.data();
        for (const Dict& stored : data["uploads"]) {
            if (stored.value("fileId", "") == fileId) {
                return stored;
            }
        }
        return Dict::object();
    }
    static QByteArray bytesOf(const Dict& upload) {
        const auto& binary = upload.at("bytes").get_binary();
        return QByteArray(reinterpret_cast<const char*>(binary.data()), qsizetype(binary.size()));
    }

    // A real HTTP transport is used against the test server, and the downloader caches under the
    // test's own directory.
    CurlHttpTransport transport;
    ImageDownloader downloader{directory.path() / "caches", transport};
    CMTNavigationController* navigation = nullptr;
    ReportListViewController* list = nullptr;
};

TEST_F(MatterFormScreens, AReportWithThreePhotosArrivesWithItsPhotosInOrderAndTopsTheList) {
    NewReportViewController* form = openReportForm();
    ASSERT_NE(form, nullptr);
    // The house label shows the first house of the owner's list, adopted by default.
    EXPECT_EQ(find<QLabel>(form, "house")->text(), QStringLiteral("1栋1单元101"));
    EXPECT_EQ(form->nameTf()->text(), QStringLiteral("张伟"));
    EXPECT_EQ(form->telTf()->text(), QStringLiteral("13800000001"));
    EXPECT_FALSE(form->addressTf()->isVisible()) << "the report form has no address line";
    saveScreenshot(&window, QStringLiteral("report-form-empty"));

    // The visit is set for tomorrow at 23:45, so its half-hour end falls at 00:15 on the following
    // day.
    const QDateTime visit = QDateTime::currentDateTime().addDays(1);
    chooseVisitTime(form, QDateTime(visit.date(), QTime(23, 45, 0)));
    const QString start = visit.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:45:00");
    EXPECT_EQ(find<QLabel>(form, "startTimeLab")->text(), start);
    chooseRepairType(form);
    EXPECT_EQ(find<QLabel>(form, "typeLab")->text(), QStringLiteral("水电"));
    for (const char* name : {"red.jpg", "green.jpg", "blue.jpg"}) {
        pickPhoto(form, name);
    }
    EXPECT_EQ(form->form().photos().size(), 3u);
    EXPECT_EQ(find(form->photoStrip(), "addPhoto"), nullptr) << "three photos: no add button";
    typeDescription(form, QStringLiteral("卫生间水管漏水"));
    saveScreenshot(&window, QStringLiteral("report-form-filled"));

    submit(form);
    EXPECT_EQ(alertMessage(), QStringLiteral("提交成功"));
    ASSERT_EQ(waitForTopScreen<ReportListViewController>(navigation), list) << "back to the list";
    saveScreenshot(&window, QStringLiteral("report-form-filed"));
    dismissAlert();

    // Each photo is uploaded on its own, and only then is the report filed once with all of their
    // ids.
    const auto uploads = server.requestsTo(kUpload);
    ASSERT_EQ(uploads.size(), 3u);
    const auto filings = server.requestsTo(kFileReport);
    ASSERT_EQ(filings.size(), 1u);
    const RecordedRequest& filed = filings[0];
    EXPECT_EQ(filed.field("eventDetail"), "卫生间水管漏水");
    EXPECT_EQ(filed.field("expireSolveStart"), start.toStdString());
    EXPECT_EQ(filed.field("expireSolveEnd"),
              visit.date().addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 00:15:00");
    EXPECT_EQ(filed.field("matterType"), "0201");
    EXPECT_EQ(filed.field("houseId"), "H001");
    EXPECT_EQ(filed.field("contactPhone"), kDemoOwner);

    // Each photo as the file showed it, turned upright, and nothing but its pixels.
    const auto ids = split(filed.field("fileIds").value_or(""));
    ASSERT_EQ(ids.size(), 3u);
    // Red, written as 40×20, and blue, written as 50×10, are expected back transposed as 20×40 and
    // 10×50. Green stays 30×30.
    const QSize expected[] = {QSize(20, 40), QSize(30, 30), QSize(10, 50)};
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Dict stored = upload(ids[i]);
        ASSERT_TRUE(stored.contains("bytes")) << ids[i];
        // Report photos are uploaded with file type 1001; the complaint test expects 1002.
        EXPECT_EQ(stored.value("fileType", ""), "1001");
        const QByteArray bytes = bytesOf(stored);
        // FF D8 is the JPEG start-of-image marker.
        EXPECT_TRUE(bytes.startsWith("\xff\xd8")) << "a JPEG";
        EXPECT_TRUE(holdsNothingButThePicture(bytes)) << i;
        const QImage image = QImage::fromData(bytes);
        EXPECT_EQ(image.size(), expected[i]) << i;
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        // JPEG is lossy, so the centre pixel is compared with a tolerance of 40 on the summed
        // channel differences.
        EXPECT_LT(std::abs(centre.red() - colors[i].red()) + std::abs(centre.green() - colors[i].green()) +
                      std::abs(centre.blue() - colors[i].blue()),
                  40)
            << i;
    }

    // The server's last stored report must become the list's first row, matched through
    // `flowInstanceId`.
    const Dict report = server.data()["reports"].back();
    ASSERT_TRUE(pumpUntil([&] {
        return !list->model().rows().empty() &&
               list->model().rows().front().id.toStdString() == report.value("flowInstanceId", "");
    })) << "the new report at the top of the list";
    EXPECT_EQ(report["picList"].size(), 3u);
}

TEST_F(MatterFormScreens, OnePhotoThatDoesNotGoUpFilesNothingAndKeepsTheForm) {
    NewReportViewController* form = openReportForm();
    ASSERT_NE(form, nullptr);
    chooseVisitTime(form, QDateTime::currentDateTime().addDays(2));
    pickPhoto(form, "red.jpg");
    pickPhoto(form, "green.jpg");
    typeDescription(form, QStringLiteral("门锁坏了"));
    // The upload is answered with uploadResult "1". The alert is expected to be the form's fixed
    // photo text, not the server's description. The retry below succeeds, so this scripted failure
    // does not outlast the first submission.
    server.scriptReply(kUpload, {200, R"({"error":"0","data":{"uploadResult":"1","uploadDescript":"文件太大"}})"});

    submit(form);
    EXPECT_EQ(alertMessage(), QStringLiteral("上传照片失败,请重新提交"));
    // After the failure, no filing request was made and the time, photos and description are all
    // still held.
    EXPECT_EQ(server.countOf(kFileReport), 0u) << "nothing filed";
    EXPECT_EQ(navigation->topViewController(), form) << "the form stays";
    EXPECT_EQ(form->form().photos().size(), 2u);
    EXPECT_EQ(form->descTv()->toPlainText(), QStringLiteral("门锁坏了"));
    EXPECT_FALSE(form->form().startTime().isEmpty());
    saveScreenshot(&window, QStringLiteral("report-form-photo-failed"));
    dismissAlert();

    // Trying again files the report with both photos.
    submit(form);
    EXPECT_EQ(alertMessage(), QStringLiteral("提交成功"));
    ASSERT_EQ(server.countOf(kFileReport), 1u);
    // The retry files with both photos uploaded again.
    EXPECT_EQ(split(server.requestsTo(kFileReport)[0].field("fileIds").value_or("")).size(), 2u);
}

TEST_F(MatterFormScreens, ARefusalShowsTheServersTextAndKeepsTheForm) {
    NewReportViewController* form = openReportForm();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    // Validation runs before any request, so nothing reaches the server here.
    EXPECT_EQ(alertMessage(), QStringLiteral("请选择上门起始时间")) << "checked before anything is sent";
    dismissAlert();
    chooseVisitTime(form, QDateTime::currentDateTime().addDays(1));
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(alertMessage(), QStringLiteral("请描述下吧"));
    dismissAlert();
    EXPECT_EQ(server.countOf(kFileReport), 0u);

    typeDescription(form, QStringLiteral("楼道灯不亮"));
    // A refusal is createResult "1" inside an otherwise successful envelope; the alert is expected
    // to show the createDescript text.
    server.scriptReply(kFileReport, {200, Envelope::success({{"createResult", "1"}, {"createDescript", "该房产暂停报修"}}).body});
    submit(form);
    EXPECT_EQ(alertMessage(), QStringLiteral("该房产暂停报修"));
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(form->descTv()->toPlainText(), QStringLiteral("楼道灯不亮"));
}

// The form is laid out again when the window changes size: the description being typed keeps the
// focus and its cursor, the next keys go on into it, and the form stays where it was scrolled to.
TEST_F(MatterFormScreens, AResizeWhileTypingTheDescriptionKeepsItsFocusItsCursorAndThePlace) {
    // A short window makes the form taller than the view, so it can scroll.
    window.resize(window.width(), 360);
    NewReportViewController* form = openReportForm();
    ASSERT_NE(form, nullptr);
    typeDescription(form, QStringLiteral("楼道灯不亮"));
    // The cursor is moved back one character, so the two "a" keys land before the last character:
    // "楼道灯不" + "aa" + "亮".
    form->descTv()->moveCursor(QTextCursor::Left);
    QScrollBar* bar = form->tableView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10) << "the form scrolls in a short window";
    const int scrolled = bar->maximum() / 2;
    bar->setValue(scrolled);
    // Both widths come from the original width, since the list is evaluated once: first 160 wider,
    // then 100 narrower.
    for (const int width : {window.width() + 160, window.width() - 100}) {
        window.resize(width, window.height());
        pumpPending();
        ASSERT_EQ(QApplication::focusWidget(), form->descTv()) << width;
        EXPECT_EQ(bar->value(), scrolled) << width;
        // The description follows the new layout at the content width minus 20.
        EXPECT_EQ(form->descTv()->width(), form->tableView()->widget()->width() - 20) << width;
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
    }
    EXPECT_EQ(form->descTv()->toPlainText(), QStringLiteral("楼道灯不aa亮"));
    saveScreenshot(&window, QStringLiteral("report-form-resized"));
}

TEST_F(MatterFormScreens, OnAWideWindowEveryPhotosDeleteButtonCanBeReached) {
    // A fixed width of 414 gives the strip its wide layout for the checks below.
    window.setFixedSize(414, 736);
    pumpPending();
    NewReportViewController* form = openReportForm();
    ASSERT_NE(form, nullptr);
    for (const char* name : {"red.jpg", "green.jpg", "blue.jpg"}) {
        pickPhoto(form, name);
    }
    // Finds the visible delete button whose "tag" property is the photo's index.
    const auto deleteButton = [&](int index) -> QAbstractButton* {
        for (auto* button : form->photoStrip()->findChildren<QAbstractButton*>(QStringLiteral("deletePhoto"))) {
            if (button->property("tag").toInt() == index && button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    };
    for (int i = 0; i < 3; ++i) {
        QAbstractButton* button = deleteButton(i);
        ASSERT_NE(button, nullptr) << i;
        const QPoint centre = button->mapTo(&window, button->rect().center());
        // The widget at the button's centre must be the button itself, so no other widget overlaps
        // it.
        EXPECT_EQ(window.childAt(centre), button) << "nothing covers the delete button of photo " << i;
    }
    saveScreenshot(&window, QStringLiteral("report-form-wide-photos"));
    QTest::mouseClick(deleteButton(0), Qt::LeftButton);
    pumpPending();
    ASSERT_EQ(form->form().photos().size(), 2u);
    // The remaining first photo is the 30×30 green one, which shows that the red photo at index 0
    // was removed.
    EXPECT_EQ(form->form().photos()[0].size(), QSize(30, 30)) << "the first photo went";
    auto* add = find(form->photoStrip(), "addPhoto");
    ASSERT_NE(add, nullptr) << "the add button is back";
    // With two photos held, the add button returns at the third slot, two strip steps from the
    // left.
    EXPECT_EQ(add->x(), 2 * PhotoStripView::stepOf(414));
}

TEST_F(MatterFormScreens, TheDatePickerGoesAwayWithItsFormAndStopsAtTheFormsOpening) {
    NewReportViewController* form = openReportForm();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(find(form->tableView()->widget(), "timeRow"), Qt::LeftButton);
    // A `QPointer` goes null when the picker is destroyed, which is how its removal is observed
    // below.
    QPointer<DatePickerView> picker = form->datePickerView();
    ASSERT_TRUE(form->isShowDatePickerView());
    // A time a year back must be clamped to the picker's minimum, which is no earlier than an hour
    // before now.
    picker->datePicker()->setDateTime(QDateTime::currentDateTime().addYears(-1));
    EXPECT_GE(picker->datePicker()->dateTime(), picker->datePicker()->minimumDateTime());
    EXPECT_GT(picker->datePicker()->dateTime(), QDateTime::currentDateTime().addSecs(-3600));
    // The short wait lets the picker finish showing before the screenshot is taken.
    QTest::qWait(250);
    saveScreenshot(&window, QStringLiteral("report-form-date-picker"));
    navigation->popToRootViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return picker.isNull(); })) << "the picker went with its form";
}

TEST_F(MatterFormScreens, AComplaintAboutAStaffMemberArrivesWithTheEmployeeAndItsPhoto) {
    NewComplainViewController* form = openComplaintForm();
    ASSERT_NE(form, nullptr);
    // Before a type is chosen, the form has no choice row; the address row is present for
    // complaints.
    EXPECT_EQ(rowNames(form),
              (QStringList{"typeRow", "photoRow", "descriptionRow", "nameRow", "telRow", "addressRow", "footer"}));
    // The account's lines: its name, phone and address, none of them editable.
    EXPECT_EQ(form->nameTf()->text(), QStringLiteral("张伟"));
    EXPECT_EQ(form->telTf()->text(), QStringLiteral("13800000001"));
    EXPECT_TRUE(pumpUntil([&] { return form->addressTf()->text() == QStringLiteral("1栋1单元101"); }));
    EXPECT_TRUE(form->addressTf()->isVisible());
    EXPECT_TRUE(form->addressTf()->isReadOnly());
    saveScreenshot(&window, QStringLiteral("complaint-form-empty"));
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(alertMessage(), QStringLiteral("请选择类型"));
    dismissAlert();

    // Row 3 of the complaint dictionary is the staff type; its label is the one named
    // `visitTimeLab`.
    chooseComplaintType(form, 3);
    EXPECT_EQ(find<QLabel>(form, "visitTimeLab")->text(), QStringLiteral("员工投诉"));
    // Choosing a type inserts the choice row right after the type row.
    EXPECT_EQ(rowNames(form).value(1), QStringLiteral("workerRow")) << "the choice row comes second";
    EXPECT_EQ(find<QLabel>(form, "workerLab")->text(), QStringLiteral("请选择人"));

    QTest::mouseClick(find(form->tableView()->widget(), "workerRow"), Qt::LeftButton);
    auto* staff = waitForTopScreen<SelecteEmployeeViewController>(navigation);
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->titleLabel()->text(), QStringLiteral("我要投诉"));
    QPushButton* chosen = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        // The employee rows load asynchronously, so this keeps polling until a visible button for
        // E03 appears.
        for (auto* button : staff->tableView()->findChildren<QPushButton*>(QStringLiteral("employee"))) {
            if (button->property("employeeId").toString() == QLatin1String("E03") && button->isVisible()) {
                chosen = button;
            }
        }
        return chosen != nullptr;
    }));
    // The staff photos are waited for so that the screenshot shows them.
    ASSERT_TRUE(waitForPictures(server, {"garden.png", "pool.png", "lobby.png", "library.png"}));  // the staff
    saveScreenshot(&window, QStringLiteral("complaint-staff-picker"));
    QTest::mouseClick(chosen, Qt::LeftButton);
    ASSERT_EQ(waitForTopScreen<NewComplainViewController>(navigation), form);
    EXPECT_EQ(find<QLabel>(form, "workerLab")->text(), QStringLiteral("陈静"));

    pickPhoto(form, "green.jpg");
    typeDescription(form, QStringLiteral("保安态度恶劣"));
    saveScreenshot(&window, QStringLiteral("complaint-form-staff"));
    submit(form);
    EXPECT_EQ(alertMessage(), QStringLiteral("提交成功"));
    dismissAlert();
    const auto filings = server.requestsTo(kStaffComplaint);
    ASSERT_EQ(filings.size(), 1u);
    EXPECT_EQ(filings[0].field("complainDepartId"), "100000");
    EXPECT_EQ(filings[0].field("complianEmployId"), "E03");
    EXPECT_EQ(filings[0].field("complainDetail"), "保安态度恶劣");
    EXPECT_EQ(filings[0].field("contactPhone"), kDemoOwner);
    const auto ids = split(filings[0].field("fileIds").value_or(""));
    ASSERT_EQ(ids.size(), 1u);
    // Complaint photos are uploaded with file type 1002.
    EXPECT_EQ(upload(ids[0]).value("fileType", ""), "1002");
    // A staff complaint goes only to its own endpoint, never to the place complaint endpoint.
    EXPECT_EQ(server.countOf(kPlaceComplaint), 0u);
    const Dict complaint = server.data()["complaints"].back();
    EXPECT_EQ(complaint["employeeInfo"].value("complianEmployeeName", ""), "陈静");
}

// No login brings the account's address: the complaint form shows the one the owner's certified
// houses give (the default house's), and keeps it while their list cannot be had.
TEST_F(MatterFormScreens, TheComplaintFormShowsTheAddressOfTheOwnersDefaultHouse) {
    // The stored account has no address, so the address shown must come from the owner's houses.
    ASSERT_FALSE(business.systemAccountManager().systemAccountWithUserID(std::string(kDemoOwner))->address());
    NewComplainViewController* form = openComplaintForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return form->addressTf()->text() == QStringLiteral("1栋1单元101"); }));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("complaint-form-address"));

    navigation->popToRootViewController(false);
    settle();
    // From now on the house list fails with a 500 error.
    server.scriptReply("/ws/completeInfo/findAreadlyCheckedHouseList", {500, "Internal Server Error"});
    form = openComplaintForm();
    ASSERT_NE(form, nullptr);
    settle();
    // One request is made per opening of the form. Despite the failure, the address from the
    // earlier success is still shown.
    EXPECT_EQ(server.countOf("/ws/completeInfo/findAreadlyCheckedHouseList"), 2u);
    EXPECT_EQ(form->addressTf()->text(), QStringLiteral("1栋1单元101"));
}

TEST_F(MatterFormScreens, AComplaintAboutAPlaceArrivesWithThePlaceChosenInTheCascade) {
    NewComplainViewController* form = openComplaintForm();
    ASSERT_NE(form, nullptr);
    chooseComplaintType(form, 0);
    EXPECT_EQ(find<QLabel>(form, "workerLab")->text(), QStringLiteral("请选择地址"));
    QTest::mouseClick(find(form->tableView()->widget(), "workerRow"), Qt::LeftButton);
    auto* places = waitForTopScreen<PublicAddressListSelectViewController>(navigation);
    ASSERT_NE(places, nullptr);
    EXPECT_EQ(places->titleLabel()->text(), QStringLiteral("请选择地址"));
    // Waits until level 0 of the cascade has its three rows.
    ASSERT_TRUE(pumpUntil([&] { return places->tree().count(0) == 3; }));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("complaint-address-picker"));
    uikit::ViewAnimation::setAnimationsEnabled(false);
    const auto tap = [&](int level, int row) {
        QTest::mouseClick(places->multiTablesView()->tableViewAtIndex(level)->rowWidget({0, row}), Qt::LeftButton);
        pumpPending();
    };
    tap(0, 0);  // 楼栋
    // Tapping the leading buildings entry only opens the buildings, so the picker stays on top.
    ASSERT_EQ(navigation->topViewController(), places) << "楼栋 chooses nothing";
    tap(1, 0);  // 1栋, with its units
    // In the demo data, building 1 has one unit.
    ASSERT_EQ(places->tree().count(2), 1);
    saveScreenshot(&window, QStringLiteral("complaint-address-units"));
    tap(2, 0);  // 1单元
    uikit::ViewAnimation::setAnimationsEnabled(true);
    ASSERT_EQ(waitForTopScreen<NewComplainViewController>(navigation), form);
    EXPECT_EQ(find<QLabel>(form, "workerLab")->text(), QStringLiteral("1单元"));

    typeDescription(form, QStringLiteral("单元门禁坏了"));
    saveScreenshot(&window, QStringLiteral("complaint-form-place"));
    submit(form);
    EXPECT_EQ(alertMessage(), QStringLiteral("提交成功"));
    const auto filings = server.requestsTo(kPlaceComplaint);
    ASSERT_EQ(filings.size(), 1u);
    // Exactly these four fields are sent: no other place key, and no `fileIds`, since no photo was
    // added.
    EXPECT_EQ(filings[0].fieldNames(), (std::vector<std::string>{"contactPhone", "eventDetail", "matterType", "unitId"}));
    EXPECT_EQ(filings[0].field("unitId"), "U1");
    EXPECT_EQ(filings[0].field("matterType"), "01");
    // The server stores the chosen place's name as the complaint's address.
    EXPECT_EQ(server.data()["complaints"].back().value("applyAddr", ""), "1单元");
}

}  // namespace
}  // namespace briarton::test
