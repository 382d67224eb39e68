/*
 * Runs the repair-report screen around a NewReportForm. One date picker is kept in a bottom sheet
 * for the visit time, and pickers are pushed for the type and the house. The certified-house list
 * is requested at load, and each reply of it updates the form's houses. Every change goes into the
 * form and is followed by reloadData, which rebuilds the rows from the form through rows(); send
 * then builds the request from the form.
 */
#include "ViewController/Home/ServiceAppointment/NewReportViewController.h"

#include <QDateTime>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/Announcements/ReportAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/BottomSheet.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

namespace {

// Draws the row's arrow at its right edge. Mouse events pass through it, so a tap on the arrow
// still reaches the row.
void addArrow(QWidget* row, int width) {
    addImage(row, QRectF(width - 18 - 8, 14.5, 8, 15), QStringLiteral("arrow_icon.png"))
        ->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

NewReportViewController::NewReportViewController() : MatterFormViewController(form_, ReportAnnouncements::kSubmit) {}

NewReportViewController::~NewReportViewController() = default;

void NewReportViewController::viewDidLoad() {
    MatterFormViewController::viewDidLoad();
    setTitle(QStringLiteral("个人报修"));

    // The earliest visit is the moment the form opened; it is not moved on later.
    datePickerView_ = new DatePickerView(this);
    datePickerView_->hide();
    const QDateTime now = QDateTime::currentDateTime();
    // The minimum and the starting value are both the moment of loading, so no earlier visit time
    // can be picked.
    datePickerView_->datePicker()->setMinimumDateTime(now);
    datePickerView_->datePicker()->setDateTime(now);
    datePickerView_->datePicker()->setDatePickerMode(DatePicker::Mode::DateAndTime);
    datePickerView_->setDelegate(this);

    // The observer is registered before the request goes out, so a reply that comes back quickly
    // is not missed.
    observe(AccountAnnouncements::kRegisterHouseList, &NewReportViewController::requestRegisterHouseListResponse_UI);
    ask(AccountAnnouncements::kRegisterHouseList,
        [](BusinessManager& managers) { managers.systemAccountManager().requestRegisterHouseList(); });
    reloadData();
}

std::vector<MatterFormViewController::FormRow> NewReportViewController::rows(int) {
    // The texts are worked out once per rebuild and captured by value, so each row shows the form
    // as it was at that reload.
    const QString time = form_.startTime().isEmpty() ? QStringLiteral("请选择上门时段") : form_.startTime();
    const QString type = form_.typeDic() ? screenText(*form_.typeDic(), "value") : QStringLiteral("请选择报修类型");
    // With no house chosen the house label is empty, since no prompt is shown for it.
    const QString house = form_.houseDic() ? screenText(*form_.houseDic(), "houseDetail") : QString();
    return {
        {"timeRow", 44,
         [this, time](QWidget* row, int w) {
             placeLabel(row, "startTimeLab", time, QRect(15, 0, 250, 44));
             addArrow(row, w);
             addLine(row, 43, w);
         },
         [this] { selectTimeTap(); }},
        {"typeRow", 54,
         [this, type](QWidget* row, int w) {
             placeLabel(row, "typeLab", type, QRect(15, 0, 250, 44));
             addArrow(row, w);
             addBand(row, 44, w);
         },
         [this] { selectTypeTap(); }},
        photoRow(),
        descriptionRow(),
        nameRow(),
        telRow(),
        {"houseRow", 44,
         [this, house](QWidget* row, int w) {
             // The label width is capped to keep it clear of the arrow: a 280-wide row gives
             // min(250, 235) = 235.
             placeLabel(row, "house", house, QRect(15, 0, std::min(250, w - 45), 44))
                 ->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(kDarkTextColor)));
             addArrow(row, w);
             addLine(row, 43, w);
         },
         [this] { selectHouseTap(); }},
    };
}

bool NewReportViewController::isShowDatePickerView() const {
    // The sheet counts as shown only when the picker exists and the bottom sheet reports it
    // presented.
    return datePickerView_ && uikit::BottomSheet::isPresented(datePickerView_);
}

void NewReportViewController::selectTimeTap() {
    endEditing();
    showDatePicker();
}

void NewReportViewController::showDatePicker() {
    // This guard keeps a second tap from presenting the sheet twice; the mode is set again on each
    // showing.
    if (datePickerView_ && !isShowDatePickerView()) {
        datePickerView_->datePicker()->setDatePickerMode(DatePicker::Mode::DateAndTime);
        uikit::BottomSheet::present(datePickerView_, this);
    }
}

void NewReportViewController::hideDatePicker() {
    if (isShowDatePickerView()) {
        uikit::BottomSheet::dismiss(datePickerView_);
    }
}

void NewReportViewController::didDatePickerViewCancelClicked(DatePickerView*) { hideDatePicker(); }

void NewReportViewController::didDatePickerViewDoneClicked(DatePickerView* view) {
    // The time is written in kTimeFormat so that endTimeOf can parse it back when the request is
    // built.
    form_.setStartTime(view->selectDate().toString(QString::fromLatin1(NewReportForm::kTimeFormat)));
    hideDatePicker();
    reloadData();
}

void NewReportViewController::selectTypeTap() {
    endEditing();
    auto* picker = new MultiTablesViewController;
    picker->setDicType(std::string("10012"));
    picker->setTitle(QStringLiteral("请选择类型"));
    picker->setSelectTypeDelegate(this);
    push(picker);
}

void NewReportViewController::selectHouseTap() {
    endEditing();
    auto* picker = new AccountListRootViewController;
    picker->setIsSelectHouse(true);
    // The form's house list is passed only when a reply has filled it; otherwise the picker gets
    // none from here.
    if (!form_.houseArray().empty()) {
        picker->setObjectArray(form_.houseArray());
    }
    picker->setAccountListRootViewDelegate(this);
    push(picker);
}

void NewReportViewController::selectType(const Dict& picked) {
    form_.selectType(picked);
    reloadData();
}

void NewReportViewController::selectHouse(const Dict& house) {
    form_.selectHouse(house);
    reloadData();
}

void NewReportViewController::requestRegisterHouseListResponse_UI(const Notification& notification) {
    // Replies to a request made by any screen arrive here and update the form's houses too.
    form_.onHouseList(replyOf(notification));
    reloadData();
}

void NewReportViewController::onNavigationLeftButtonClicked(QObject* sender) {
    // The sheet is dismissed before the screen is left, so it cannot stay over the screen beneath.
    hideDatePicker();
    MatterFormViewController::onNavigationLeftButtonClicked(sender);
}

void NewReportViewController::send(BusinessManager& managers) {
    // The form supplies every value, and currentUserId is sent as the contact phone.
    const NewReportForm::Request request = form_.request(currentUserId());
    managers.reportEntityManager().requestSubmitReportInfo(request.expireSolveStart, request.expireSolveEnd,
                                                           request.eventDetail, request.matterType,
                                                           request.contactPhone, request.houseId, request.fileIds);
}

}  // namespace briarton
