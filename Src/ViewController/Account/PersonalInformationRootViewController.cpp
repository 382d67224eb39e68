/*
 * Shows the profile as a nine-row table driven by kRows, where each entry pairs a caption with a
 * SystemAccount getter, an edit hint and the server's field name. Taps go by row: the portrait to
 * PhotoIntake, whose picked picture is uploaded at once; the number to ModifyTelViewController;
 * sex and birthday to bottom-sheet pickers that send only a changed value; the other texts to
 * ModifyInformationViewController. Each change this screen sends is answered in takeChangeReply,
 * which on success asks for the profile again. That reply re-reads the account into account_ and
 * reloads the table, so rows show the stored record, not the value that was sent.
 */
#include "ViewController/Account/PersonalInformationRootViewController.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QLabel>
#include <QRegion>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/Image/Picture.h"
#include "Platform/Qt/UIKit/BottomSheet.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/ModifyInformationViewController.h"
#include "ViewController/Account/ModifyTelViewController.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "Platform/Qt/PictureImage.h"

namespace briarton {

namespace {

// Height of the grey band drawn above the portrait and e-mail rows; it is part of those rows'
// heights, and their content starts below it.
constexpr int kBandHeight = 10;
// Side of the square portrait label; the elliptic mask of the same size makes the picture round.
constexpr int kPortraitSize = 55;
// Used both to write a birthday the picker chose and to read the stored one, so a date this screen
// sent reads back the same way.
const char* const kBirthdayFormat = "yyyy-MM-dd HH:mm:ss";

// What each row shows and how it is changed.
struct ProfileRow {
    // Empty for the portrait row, which shows a picture instead of a caption.
    const char* caption;
    // Getter called on account_ by valueOfRow and openEditScreen to fetch the row's current value.
    std::optional<std::string> (SystemAccount::*value)() const;
    const char* hint;   // the edit screen's placeholder; none: not edited there
    const char* field;  // the server's name of the field
};

// Entry order is row order, and the row constants below index into it, so reordering means
// updating those constants.
const ProfileRow kRows[PersonalInformationRootViewController::kRowCount] = {
    {"", &SystemAccount::portraitServerPath, nullptr, nullptr},
    {"昵称", &SystemAccount::nickName, "请输入昵称", "nickName"},
    {"电话", &SystemAccount::accountName, nullptr, nullptr},
    {"姓名", &SystemAccount::username, "请输入姓名", "name"},
    {"邮箱", &SystemAccount::email, "请输入邮箱", "email"},
    {"性别", &SystemAccount::sex, nullptr, "sex"},
    {"爱好", &SystemAccount::hobby, "请输入爱好", "favorite"},
    {"出生年月", &SystemAccount::birthday, nullptr, "birthday"},
    {"个性签名", &SystemAccount::signature, "请输入个性签名", "personalMark"},
};

constexpr int kPortraitRow = 0;
constexpr int kPhoneRow = 2;
constexpr int kEmailRow = 4;
constexpr int kSexRow = 5;
constexpr int kBirthdayRow = 7;

// The bands split the table into two groups: portrait to phone and name, then e-mail to signature.
bool startsWithBand(int row) { return row == kPortraitRow || row == kEmailRow; }

// The stored birthday as a local date and time: the server keeps it as kBirthdayFormat, or as the
// date alone; invalid when there is none or it reads as neither.
QDateTime storedBirthday(const std::optional<std::string>& stored) {
    const QString text = screenText(stored).trimmed();
    QDateTime when = QDateTime::fromString(text, QString::fromLatin1(kBirthdayFormat));
    if (!when.isValid()) {
        // Fallback for a date alone: "2001-05-03" becomes local midnight of that day.
        when = QDate::fromString(text, Qt::ISODate).startOfDay();
    }
    return when;
}

// The picture as the business layer takes it: 8-bit RGB rows, top to bottom.
}  // namespace

void PersonalInformationRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();

    // Fills the screen; resizeEvent keeps it that size afterwards.
    tableView_ = new uikit::TableView(this);
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setBackgroundColor(Qt::transparent);
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setGeometry(rect());
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);

    photoIntake_ = new PhotoIntake(this);
    photoIntake_->prepareOnceShown();
    connect(photoIntake_, &PhotoIntake::picked, this, &PersonalInformationRootViewController::didFinishPickingImage);

    sexPicker_ = new CommonPickerView(this);
    sexPicker_->setObjectName(QStringLiteral("sexPicker"));
    sexPicker_->setDelegate(this);
    sexPicker_->hide();
    datePicker_ = new DatePickerView(this);
    datePicker_->setObjectName(QStringLiteral("datePicker"));
    datePicker_->datePicker()->setDatePickerMode(DatePicker::Mode::Date);
    // Only a starting value: showDatePicker sets the stored birthday before each opening.
    datePicker_->datePicker()->setDateTime(QDateTime::currentDateTime());
    datePicker_->setDelegate(this);
    datePicker_->hide();

    observe(AccountAnnouncements::kPersonalInformation, &PersonalInformationRootViewController::onPersonalInformationRespone_UI);
    observe(AccountAnnouncements::kUploadPortrait, &PersonalInformationRootViewController::onUploadPortraitRespone_UI);
    // The edit screen answers its own changes; this screen only those of its pickers.
    observe(AccountAnnouncements::kModifyPersonalInformation,
            &PersonalInformationRootViewController::onModifyPersonalInformationRespone_UI);
}

void PersonalInformationRootViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Reads the account held locally first, so the rows have values at once; the server's reply to
    // the request below reloads them.
    lookUpAccount();
    tableView_->reloadData();
    requestPersonalInformation();
}

void PersonalInformationRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

void PersonalInformationRootViewController::lookUpAccount() {
    BusinessManager* managers = businessManager();
    if (!managers) {
        return;
    }
    // Without a manager, account_ keeps its earlier value.
    account_ = currentAccount(*managers);
}

void PersonalInformationRootViewController::requestPersonalInformation() {
    ask(AccountAnnouncements::kPersonalInformation,
        [](BusinessManager& managers) { managers.systemAccountManager().requestPersonalInformation(); });
}

QString PersonalInformationRootViewController::valueOfRow(int row) const {
    // An out-of-range row or no account gives an empty string, so the cell shows no value.
    if (row < 0 || row >= kRowCount || !account_) {
        return {};
    }
    const QString value = screenText(((*account_).*kRows[row].value)());
    if (row == kSexRow) {
        // Server codes: "01" shows 男 and "02" shows 女; any other value, empty included, shows
        // nothing.
        return value == QLatin1String("01") ? QStringLiteral("男") : value == QLatin1String("02") ? QStringLiteral("女")
                                                                                                  : QString();
    }
    return value;
}

int PersonalInformationRootViewController::numberOfRowsInSection(uikit::TableView*, int) { return kRowCount; }

int PersonalInformationRootViewController::heightForRowAtIndexPath(uikit::TableView*,
                                                                   const uikit::IndexPath& indexPath) {
    // E-mail is 45 of content plus the 10 band; the portrait row is 75 = 10 band + 65 for the 55
    // portrait placed at y 15.
    return indexPath.row == kPortraitRow ? 75 : indexPath.row == kEmailRow ? 55 : 45;
}

QWidget* PersonalInformationRootViewController::cellForRowAtIndexPath(uikit::TableView* tableView,
                                                                      const uikit::IndexPath& indexPath) {
    const int row = indexPath.row;
    const int height = heightForRowAtIndexPath(tableView, indexPath);
    const int width = tableView->width();
    const int top = startsWithBand(row) ? kBandHeight : 0;
    auto* cell = new QWidget;
    cell->resize(width, height);
    cell->setAutoFillBackground(true);
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Window, Qt::white);
    cell->setPalette(palette);
    if (top > 0) {
        addFill(cell, QRect(0, 0, width, kBandHeight), kFormBandColor);
    }
    if (row == kPortraitRow) {
        auto* portrait = new QLabel(cell);
        portrait->setObjectName(QStringLiteral("portraitView"));
        portrait->setGeometry(30, 15, kPortraitSize, kPortraitSize);
        portrait->setScaledContents(true);
        portrait->setMask(QRegion(0, 0, kPortraitSize, kPortraitSize, QRegion::Ellipse));
        showPicture(portrait, account_ ? account_->portraitServerPath() : std::nullopt, "Login_top_pic.png");
    } else {
        addLabel(cell, QRect(0, top, 80, 45), QString::fromUtf8(kRows[row].caption),
                 {.color = kHeadingTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter});
        // Right-aligned in a box ending 40 from the right edge, which leaves room for the arrow at
        // width − 28.5.
        addLabel(cell, QRect(width - 240, top, 200, 45), valueOfRow(row),
                 {.fontSize = 13, .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter})
            ->setObjectName(QStringLiteral("valueLabel"));
    }
    const int contentHeight = height - top;
    // The arrow is centred in the part below the band: for the e-mail row, top 10 and content 45
    // put it at y 10 + 16 = 26.
    addImage(cell, QRectF(width - 20 - 8.5, top + (contentHeight - 13) / 2.0, 8.5, 13),
             QStringLiteral("icon_jingping_.png"));
    // One-pixel rule at the bottom, inset 10 on each side.
    addFill(cell, QRect(10, height - 1, width - 20, 1), kRowRuleColor);
    return cell;
}

void PersonalInformationRootViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                                    const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath);
    didSelectRow(indexPath.row);
}

void PersonalInformationRootViewController::didSelectRow(int row) {
    if (row == kPortraitRow) {
        showPhotoSource();
    } else if (row == kPhoneRow) {
        auto* screen = new ModifyTelViewController;
        screen->setTitle(QStringLiteral("修改号码"));
        screen->setHidesBottomBarWhenPushed(true);
        if (uikit::NavigationController* navigation = navigationController()) {
            navigation->pushViewController(screen, true);
        } else {
            // With no navigation controller to take the screen, it is deleted here.
            delete screen;
        }
    } else if (row == kSexRow) {
        showSexPicker();
    } else if (row == kBirthdayRow) {
        showDatePicker();
    } else if (row > 0 && row < kRowCount) {
        openEditScreen(row);
    }
}

void PersonalInformationRootViewController::openEditScreen(int row) {
    Dict info = Dict::object();
    // Tells the edit screen which server field to submit.
    info["submitValue"] = kRows[row].field;
    const QString current = account_ ? screenText(((*account_).*kRows[row].value)()) : QString();
    // Set only when there is a value, so an empty field opens showing just the hint.
    if (!current.isEmpty()) {
        info["realValue"] = current.toStdString();
    }
    info["hintValue"] = kRows[row].hint;
    auto* screen = new ModifyInformationViewController;
    screen->setTitle(QString::fromUtf8(kRows[row].caption));
    screen->setDicInfo(std::move(info));
    screen->setHidesBottomBarWhenPushed(true);
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(screen, true);
    } else {
        delete screen;
    }
}

// ---- the portrait

void PersonalInformationRootViewController::showPhotoSource() { photoIntake_->offer(); }

void PersonalInformationRootViewController::didFinishPickingImage(const QImage& image) {
    // A picture chosen while a change is on its way is dropped, as a second tap is.
    if (image.isNull() || !businessManager() || isSubmitting()) {
        return;
    }
    // Only this pick goes up: the upload answers once per picture it carries, and the overlay
    // waits for the first answer alone, so a picture kept from an earlier pick would be sent again
    // behind the answer shown.
    const std::vector<Picture> picked{pictureOf(image)};
    askSubmitting(nullptr, AccountAnnouncements::kUploadPortrait, [&picked](BusinessManager& managers) {
        managers.systemAccountManager().requestUploadImage(picked, kPortraitFileType);
    });
    // The new portrait appears only after the upload succeeds and the profile is fetched again.
    tableView_->reloadData();
}

void PersonalInformationRootViewController::onUploadPortraitRespone_UI(const Notification& notification) {
    // An upload the server refused still answers ResultCode "0": only uploadResult "0" stored it.
    takeChangeReply(notification, "uploadResult");
}

// ---- sex and birthday

void PersonalInformationRootViewController::showSexPicker() {
    // Any stored value other than "01", none included, preselects 女 at index 1.
    const bool male = account_ && account_->sex() == "01";
    sexPicker_->configContentArray({QStringLiteral("男"), QStringLiteral("女")}, male ? 0 : 1, 0);
    // The choices are reset on every tap, but the sheet is presented only when it is not already
    // up.
    if (!isSexPickerShowing()) {
        uikit::BottomSheet::present(sexPicker_, this);
    }
}

void PersonalInformationRootViewController::showDatePicker() {
    datePicker_->datePicker()->setDatePickerMode(DatePicker::Mode::Date);
    // While the sheet is open, the date is left alone, so a second tap keeps the user's scrolling.
    if (!isDatePickerShowing()) {
        // It opens on the stored birthday; without one, on today.
        const QDateTime stored = storedBirthday(account_ ? account_->birthday() : std::nullopt);
        datePicker_->datePicker()->setDateTime(stored.isValid() ? stored : QDateTime::currentDateTime());
        uikit::BottomSheet::present(datePicker_, this);
    }
}

void PersonalInformationRootViewController::hideSexPicker() {
    if (isSexPickerShowing()) {
        uikit::BottomSheet::dismiss(sexPicker_);
    }
}

void PersonalInformationRootViewController::hideDatePicker() {
    if (isDatePickerShowing()) {
        uikit::BottomSheet::dismiss(datePicker_);
    }
}

void PersonalInformationRootViewController::didDoneClicked(CommonPickerView* view) {
    // Index 0 gives "01" and index 1 gives "02", the same codes valueOfRow reads.
    const QString value = QStringLiteral("0%1").arg(view->selectedValue() + 1);
    // An unchanged choice sends nothing and just closes the picker.
    if (value != screenText(account_ ? account_->sex() : std::nullopt)) {
        sendChange("sex", value);
    }
    hideSexPicker();
}

void PersonalInformationRootViewController::didCancelClicked(CommonPickerView*) { hideSexPicker(); }

void PersonalInformationRootViewController::didDatePickerViewDoneClicked(DatePickerView* view) {
    const QString format = QString::fromLatin1(kBirthdayFormat);
    // Written in kBirthdayFormat and in local time, the form storedBirthday reads first.
    const QString value = view->selectDate().toLocalTime().toString(format);
    const std::optional<std::string> storedText = account_ ? account_->birthday() : std::nullopt;
    const QDateTime stored = storedBirthday(storedText);
    // The stored value is put in the same format before the comparison, so a stored date alone
    // compares as midnight; stored text that reads as neither form is compared as it stands.
    if (value != (stored.isValid() ? stored.toString(format) : screenText(storedText))) {
        sendChange("birthday", value);
    }
    hideDatePicker();
}

void PersonalInformationRootViewController::didDatePickerViewCancelClicked(DatePickerView*) { hideDatePicker(); }

void PersonalInformationRootViewController::sendChange(const char* field, const QString& value) {
    askSubmitting(nullptr, AccountAnnouncements::kModifyPersonalInformation, [field, &value](BusinessManager& managers) {
        // Only the one changed field goes to the server.
        managers.systemAccountManager().requestModifyPersonalInformation(Dict{{field, value.toStdString()}});
    });
}

// ---- replies

void PersonalInformationRootViewController::onPersonalInformationRespone_UI(const Notification& notification) {
    if (replySucceeded(notification)) {
        // Success re-reads the account from the business layer rather than from the reply.
        lookUpAccount();
        tableView_->reloadData();
        return;
    }
    // Only the screen on top speaks: a profile refused behind the edit screen waits for the return.
    if (isVisible()) {
        showMessage(resultText(notification));
    }
}

void PersonalInformationRootViewController::onModifyPersonalInformationRespone_UI(const Notification& notification) {
    takeChangeReply(notification, "updateResult");
}

void PersonalInformationRootViewController::takeChangeReply(const Notification& notification, const char* resultKey) {
    const Dict reply = replyOf(notification);
    // The key depends on the request: "uploadResult" for the portrait, "updateResult" for the
    // pickers.
    if (replySucceeded(reply, resultKey)) {
        requestPersonalInformation();
        return;
    }
    showMessage(resultText(reply));
}

void PersonalInformationRootViewController::onNavigationLeftButtonClicked(QObject* sender) {
    // Closes any open picker sheet before the screen goes back.
    hideSexPicker();
    hideDatePicker();
    BaseViewController::onNavigationLeftButtonClicked(sender);
}

bool PersonalInformationRootViewController::isSexPickerShowing() const {
    // The null check covers calls made before viewDidLoad has created the picker.
    return sexPicker_ && uikit::BottomSheet::isPresented(sexPicker_);
}

bool PersonalInformationRootViewController::isDatePickerShowing() const {
    return datePicker_ && uikit::BottomSheet::isPresented(datePicker_);
}


}  // namespace briarton
