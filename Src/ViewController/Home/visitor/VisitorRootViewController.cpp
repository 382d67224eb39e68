/*
 * Builds and drives the resident's visitor-pass screen. It holds a form of house, inviter, first
 * and last day and number of uses, sends the invitation request, and shows the resulting pass with
 * a QR code that can be shared as an image. viewDidLoad seeds a VisitorPassForm from the logged-in
 * account and today's date, then builds a scroll area whose single header widget holds both the
 * form and the pass area. Field edits, picked days and picked houses are written back into form_;
 * initHeaderView then rebuilds the whole header from form_ on load, on a width change and after a
 * successful invitation reply. The header may only be built once form_ exists, which viewDidLoad
 * ensures.
 */
#include "ViewController/Home/visitor/VisitorRootViewController.h"

#include <functional>
#include <utility>

#include <QDate>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/Announcements/VistorAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/VistorEntityManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/ImageShareSheet.h"
#include "Platform/Qt/UIKit/BottomSheet.h"
#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Home/visitor/Logic/QRCodeGenerator.h"
#include "ViewController/Home/visitor/VisitorHistoryListViewController.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

// Rows are 35 high and start 36 apart, leaving 1 pixel for the separator drawn at y + 35. The
// seven rows therefore start at 0, 36, …, 216, and the last ends at 251.
constexpr int kVisitorRowHeight = 35;
constexpr int kVisitorRowStep = 36;
constexpr int kCaptionWidth = 80;
constexpr int kValueX = 100;
// The day format used both for the form's stored days and for parsing them back into the picker,
// so the two must stay the same.
const QString kDay = QStringLiteral("yyyy-MM-dd");

// Converts text kept in std::string (UTF-8) to QString for the labels.
QString qtext(const std::string& text) { return QString::fromStdString(text); }

// The texts of the form and the pass: 13-point captions and values, 12-point lines of the pass.
const LabelStyle kFormCaption{.fontSize = 13, .color = kDarkTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter};
const LabelStyle kFormValue{.fontSize = 13, .color = kSecondaryTextColor};
const LabelStyle kPassLine{.fontSize = 12, .color = kDarkTextColor};

// Draws a 1-pixel separator across the full width at y.
void addLine(QWidget* parent, int y, int width) { addFill(parent, QRect(0, y, width, 1), kSeparatorColor); }

// A form row that answers a tap.
class FormRowTapArea : public QWidget {
public:
    FormRowTapArea(QWidget* parent, QRect frame, std::function<void()> tapped) : QWidget(parent), tapped_(std::move(tapped)) {
        setGeometry(frame);
        setCursor(Qt::PointingHandCursor);
        show();
    }

protected:
    // Fires only when the release lands inside the area, so a press that is dragged off the row
    // does not count as a tap.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint()) && tapped_) {
            tapped_();
        }
    }

private:
    std::function<void()> tapped_;
};

// A form field that says when editing begins.
class FormField : public QLineEdit {
public:
    FormField(const QString& text, QWidget* parent, std::function<void()> began)
        : QLineEdit(text, parent), began_(std::move(began)) {}

protected:
    // Runs the base handler first so the field has focus before the callback acts.
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (began_) {
            began_();
        }
    }

private:
    std::function<void()> began_;
};

QPushButton* makeVisitorButton(QWidget* parent, const QString& name, const QString& title, QRect frame, int points,
                        const QColor& titleColour) {
    auto* button = addFormButton(parent, name, title, points, titleColour, QStringLiteral("Login_button.svg"));
    button->setGeometry(frame);
    button->show();
    return button;
}

// Copies the generator's row-major pixels, side × side of them, into a QImage; the index y * side
// + x is computed in size_t.
QImage toQImage(const QRImage& image) {
    QImage out(image.side, image.side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.side; ++x) {
            line[x] = image.pixels[static_cast<std::size_t>(y) * image.side + x];
        }
    }
    return out;
}

}  // namespace

VisitorRootViewController::VisitorRootViewController(QWidget* parent) : BaseViewController(parent) {}

// Order matters: form_ must be in place before initHeaderView, which builds nothing without it.
void VisitorRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The form's starting day comes from today.
    const QString today = QDate::currentDate().toString(kDay);
    VisitorPassForm::Account account;
    // Without a business manager, the account stays default-built. Missing account values become
    // empty strings rather than being left unset.
    if (BusinessManager* managers = businessManager()) {
        SystemAccountManager& accounts = managers->systemAccountManager();
        account.userID = accounts.curLoginAccountUserID().value_or("");
        if (const auto row = currentAccount(*managers)) {
            account.communityName = row->communityName().value_or("");
            account.accountName = row->accountName().value_or("");
            account.username = row->username().value_or("");
            account.nickName = row->nickName().value_or("");
        }
    }
    form_.emplace(std::move(account), today.toStdString());

    tableView_ = new QScrollArea(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    tableView_->setGeometry(rect());
    uikit::DragFollower::follow(tableView_);
    tableView_->show();

    datePickerView_ = new DatePickerView(this);
    datePickerView_->setObjectName(QStringLiteral("datePickerView"));
    datePickerView_->setDelegate(this);
    datePickerView_->datePicker()->setDatePickerMode(DatePicker::Mode::Date);
    // Days before today cannot be picked.
    datePickerView_->datePicker()->setMinimumDate(QDate::currentDate());
    datePickerView_->datePicker()->setDate(QDate::currentDate());
    datePickerView_->hide();

    showCustomNavigationBackButton();
    showCustomNavigationRightButtonWithTitle(QStringLiteral("历史"), QString(), QString());
    // Invitation replies and house-list replies arrive as announcements; both handlers update
    // form_ and then parts of the header.
    observe(VistorAnnouncements::kInvitation, &VisitorRootViewController::onRequestVistorInvitationResponse_UI);
    observe(AccountAnnouncements::kRegisterHouseList, &VisitorRootViewController::requestRegisterHouseListResponse_UI);
    // The registered houses are asked for once on load; the reply may give the form its first
    // house (see requestRegisterHouseListResponse_UI).
    ask(AccountAnnouncements::kRegisterHouseList,
        [](BusinessManager& managers) { managers.systemAccountManager().requestRegisterHouseList(); });
    initHeaderView();
}

// The header has a fixed size, so it is rebuilt only when the width it should have differs from
// the one it was built with.
void VisitorRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        if (header_ && header_->width() != headerWidth()) {
            initHeaderView();
        }
    }
}

// The width the form takes: the scroll area's, less its scroll bar when the form is taller. Worked
// out from the scroll area itself, whose viewport follows its size only once it is laid out.
int VisitorRootViewController::headerWidth() const {
    // Falls back to the controller's own width while the scroll area still reports zero width.
    const int width = tableView_->width() > 0 ? tableView_->width() : this->width();
    // No vertical scroll bar is needed when the 514-high header fits. For example, in a 375 × 600
    // area the form is 375 wide, but in a 375 × 480 area it is 375 less the scroll bar's room.
    if (kHeaderHeight <= tableView_->height()) {
        return width;
    }
    return width - scrollBarRoom(tableView_);
}

void VisitorRootViewController::initHeaderView() {
    // Before viewDidLoad there is neither a scroll area nor a form to build from.
    if (!tableView_ || !form_) {
        return;
    }
    const int width = headerWidth();
    // Has no parent until setWidget gives it to the scroll area.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("headerView"));
    header->setFixedSize(width, kHeaderHeight);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);
    // A tap outside the fields ends the editing.
    new FormRowTapArea(header, QRect(0, 0, width, kHeaderHeight), [this] { hideKeyboard(); });
    buildForm(header, width);
    buildPassArea(header, width);
    tableView_->setWidget(header);  // deletes the previous header
    header_ = header;
}

// Lays out the seven captioned rows from form_, the two editable fields over the inviter and uses
// rows, the house arrow and the produce button. It then draws the grey band that ends at kPassTop
// (326 + 10 = 336).
void VisitorRootViewController::buildForm(QWidget* header, int width) {
    const VisitorPassForm& form = *form_;
    // Values start at x = 100 and keep a 10-pixel right margin, so they get width − 110.
    const int valueWidth = width - 110;
    struct Row {
        const char* caption;
        const char* name;
        QString value;
        std::function<void()> tap;
        bool copyable = false;
    };
    // The inviter and uses rows have a null value and no tap, so only their captions are drawn
    // here; their text fields are placed over them below. The house row shows a prompt until the
    // form has a house.
    const Row rows[] = {
        {"小区名称", "communityLabel", qtext(form.account().communityName), nullptr},
        {"楼栋房号", "houseLabel", form.houseDic() ? qtext(form.houseDetail()) : QStringLiteral("请选择房产..."),
         [this] { selectHouseTap(); }},
        {"住户电话", "phoneLabel", qtext(form.account().accountName), nullptr, true},
        {"邀请人", "inviteRow", QString(), nullptr},
        {"有效期起", "startTimeLab", qtext(form.startTimeLab()), [this] { selectStartTimeTap(); }},
        {"有效期止", "endTimeLab", qtext(form.endTimeLab()), [this] { selectEndTimeTap(); }},
        {"使用次数", "numberRow", QString(), nullptr},
    };
    int y = 0;
    for (const Row& row : rows) {
        addLabel(header, QRect(0, y, kCaptionWidth, kVisitorRowHeight), QString::fromUtf8(row.caption), kFormCaption)
            ->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("Caption"));
        // A null value with no tap gives no value label, which leaves room for the fields added
        // later.
        if (!row.value.isNull() || row.tap) {
            LabelStyle value = kFormValue;
            value.copyable = row.copyable;
            addLabel(header, QRect(kValueX, y, valueWidth, kVisitorRowHeight), row.value, value)
                ->setObjectName(QString::fromLatin1(row.name));
        }
        // Over the row's texts, so that a tap anywhere on the row reaches it.
        if (row.tap) {
            new FormRowTapArea(header, QRect(0, y, width, kVisitorRowHeight), row.tap);
        }
        // Every row gets its separator, including the last.
        addLine(header, y + kVisitorRowHeight, width);
        y += kVisitorRowStep;
    }
    auto* arrow = new QLabel(header);
    arrow->setObjectName(QStringLiteral("houseArrow"));
    arrow->setPixmap(uikit::imageNamed(QStringLiteral("arrow_icon.png")));
    arrow->setScaledContents(true);
    // Sits on the house row (row 1) and is centred in it: y = 36 + (35 − 15) / 2 = 46.
    arrow->setGeometry(width - 18, kVisitorRowStep + (kVisitorRowHeight - 15) / 2, 8, 15);
    // Lets taps pass through to the house row's tap area below.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->show();

    // Places a field on a row by its index: row 3 is at y = 108 and row 6 at y = 216.
    auto makeField = [&](const char* name, int row, const QString& text) {
        // Beginning to edit a field hides the date picker.
        auto* field = new FormField(text, header, [this] { hideDatePickerView(); });
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(kValueX, row * kVisitorRowStep, valueWidth, kVisitorRowHeight);
        field->setPlaceholderText(QStringLiteral("必填"));
        field->setClearButtonEnabled(true);
        field->setFrame(false);
        field->setFont(uikit::systemFontOfSize(13));
        field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; }").arg(css(kDarkTextColor)));
        // Return only ends editing; nothing is submitted from here.
        connect(field, &QLineEdit::returnPressed, field, &QLineEdit::clearFocus);
        field->show();
        return field;
    };
    // The field starts with the stored text, and the write-back is connected only afterwards, so
    // building the header does not write into form_.
    inviteField_ = makeField("inviteField", 3, qtext(form.inviteStr()));
    connect(inviteField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        form_->setInviteStr(text.toStdString());
    });
    numberField_ = makeField("numberField", 6, qtext(form.numberStr()));
    // Restricts typed input to whole numbers from 0 to 9999.
    numberField_->setValidator(new QIntValidator(0, 9999, numberField_));
    connect(numberField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        form_->setNumberStr(text.toStdString());
    });

    // Centred horizontally: for a 375-wide header, x = (375 − 150) / 2 = 112.
    auto* produce = makeVisitorButton(header, QStringLiteral("produceButton"), QStringLiteral("生成二维码"),
                               QRect((width - 150) / 2, 273, 150, 33), 15, Qt::white);
    connect(produce, &QPushButton::clicked, this, &VisitorRootViewController::produceBtn);
    addFill(header, QRect(0, 326, width, 10), kSeparatorColor);
}

// Builds the pass area as one child widget spanning header y 336 to 514 (178 high), so that
// getImage can grab it alone.
void VisitorRootViewController::buildPassArea(QWidget* header, int width) {
    const VisitorPassForm& form = *form_;
    auto* pass = new QWidget(header);
    pass->setObjectName(QStringLiteral("passArea"));
    pass->setGeometry(0, kPassTop, width, kHeaderHeight - kPassTop);
    pass->setAutoFillBackground(true);
    pass->show();
    // Until the form holds a pass, the QR view stays empty and the pass texts are blank.
    const bool filled = form.hasPass();
    auto filledText = [&](const QString& text) { return filled ? text : QString(); };
    // Places within the pass area, which starts at kPassTop of the header.
    auto at = [](int x, int y, int w, int h) { return QRect(x, y - kPassTop, w, h); };

    addLabel(pass, at(10, 336, 80, 35), QStringLiteral("通行二维码"), {.fontSize = 13, .color = kDarkTextColor})
        ->setObjectName(QStringLiteral("passTitle"));
    // Positions are given in header coordinates; `at` converts them, so 336 becomes 0 and 382
    // becomes 46 inside the pass area.
    addLabel(pass, at(100, 336, width - 110, 35), filledText(QStringLiteral("有效日期 : %1").arg(qtext(form.endTimeLab()))),
             {.fontSize = 12, .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter})
        ->setObjectName(QStringLiteral("passValidity"));
    addLine(pass, 371 - kPassTop, width);

    auto* qrView = new QLabel(pass);
    qrView->setObjectName(QStringLiteral("qrImageView"));
    qrView->setGeometry(at(10, 382, kQRSide, kQRSide));
    // If the form has no pass text, or the generator returns nothing, the QR view is left empty.
    if (const auto text = form.passText()) {
        if (const auto image = QRCodeGenerator::qrImageForString(*text, kQRSide)) {
            qrView->setPixmap(QPixmap::fromImage(toQImage(*image)));
        }
    }
    qrView->show();

    const QString lines[] = {qtext(form.account().communityName), qtext(form.houseDetail()), qtext(form.inviteStr()),
                             qtext(form.account().userID)};
    const char* names[] = {"passCommunity", "passHouse", "passInviter", "passPhone"};
    // Four copyable lines, 17 apart, at header y 387, 404, 421 and 438.
    for (int i = 0; i < 4; ++i) {
        LabelStyle line = kPassLine;
        line.copyable = true;
        addLabel(pass, at(120, 387 + 17 * i, width - 130, 12), filledText(lines[i]), line)
            ->setObjectName(QString::fromLatin1(names[i]));
    }
    // Sits at header y 438, level with the fourth pass line.
    auto* share = makeVisitorButton(pass, QStringLiteral("shareButton"), QStringLiteral("分享"), at(width - 80, 438, 60, 33), 12,
                             kDarkTextColor);
    connect(share, &QPushButton::clicked, this, &VisitorRootViewController::shareBtn);
    addLabel(pass, at(120, 455, 100, 12), filledText(QStringLiteral("可通行次数:%1次").arg(qtext(form.numberStr()))),
             kPassLine)
        ->setObjectName(QStringLiteral("passUses"));
    auto* note = addLabel(pass, at(10, 482, width - 20, 10),
                          QStringLiteral("注:请填写以上信息分享给访客，访客出示通行证给小区保安验证放行！"),
                          {.fontSize = 10, .color = kWarningTextColor});
    note->setObjectName(QStringLiteral("passNote"));
    // Overrides the style's 10-point size with a 9-pixel font.
    QFont noteFont = note->font();
    noteFont.setPixelSize(9);
    note->setFont(noteFont);
}

bool VisitorRootViewController::datePickerShown() const {
    return datePickerView_ && uikit::BottomSheet::isPresented(datePickerView_);
}

// Hides the keyboard before presenting the picker, and does not present it a second time when it
// is already shown.
void VisitorRootViewController::showDatePickerView() {
    hideKeyboard();
    if (datePickerShown()) {
        return;
    }
    uikit::BottomSheet::present(datePickerView_, this);
}

void VisitorRootViewController::hideDatePickerView() {
    if (datePickerShown()) {
        uikit::BottomSheet::dismiss(datePickerView_);
    }
}

// Records which day is being picked for the Done handler. It preselects that day if its stored
// text parses as yyyy-MM-dd; otherwise the picker keeps whatever date it last showed.
void VisitorRootViewController::showDayPicker(bool isStart) {
    isStart_ = isStart;
    isEnd_ = !isStart;
    datePickerView_->datePicker()->setDatePickerMode(DatePicker::Mode::Date);
    const QDate shown = QDate::fromString(qtext(isStart ? form_->startTimeLab() : form_->endTimeLab()), kDay);
    if (shown.isValid()) {
        datePickerView_->datePicker()->setDate(shown);
    }
    showDatePickerView();
}

void VisitorRootViewController::selectStartTimeTap() { showDayPicker(true); }

void VisitorRootViewController::selectEndTimeTap() { showDayPicker(false); }

void VisitorRootViewController::didDatePickerViewCancelClicked(DatePickerView*) { hideDatePickerView(); }

// The form decides whether the day is accepted. On refusal the message is shown and the picker
// stays open; on acceptance only the matching day label is updated in place, without a rebuild.
void VisitorRootViewController::didDatePickerViewDoneClicked(DatePickerView* view) {
    const std::string candidate = view->selectDate().date().toString(kDay).toStdString();
    if (const auto refusal = form_->pickDay(isStart_, candidate)) {
        showMessage(qtext(*refusal));
        return;
    }
    if (auto* label = header_ ? header_->findChild<QLabel*>(isStart_ ? QStringLiteral("startTimeLab")
                                                                      : QStringLiteral("endTimeLab"))
                              : nullptr) {
        label->setText(qtext(candidate));
    }
    hideDatePickerView();
}

void VisitorRootViewController::onNavigationLeftButtonClicked(QObject* sender) {
    hideDatePickerView();
    BaseViewController::onNavigationLeftButtonClicked(sender);
}

// Opens the history list; if there is no navigation controller to take ownership, the new
// controller is scheduled for deletion.
void VisitorRootViewController::onNavigationRightButtonClicked(QObject*) {
    auto* history = new VisitorHistoryListViewController;
    history->setTitle(QStringLiteral("查看历史"));
    history->setHidesBottomBarWhenPushed(true);
    if (navigationController()) {
        navigationController()->pushViewController(history, true);
    } else {
        history->deleteLater();
    }
}

void VisitorRootViewController::hideKeyboard() {
    // The pointers become null when a header rebuild deletes the old fields, so each one is
    // checked first.
    for (QLineEdit* field : {inviteField_.data(), numberField_.data()}) {
        if (field) {
            field->clearFocus();
        }
    }
}

void VisitorRootViewController::selectHouseTap() {
    // Without a navigation controller the picker cannot be pushed, so the tap does nothing.
    if (!navigationController()) {
        return;
    }
    hideKeyboard();
    auto* picker = new AccountListRootViewController;
    picker->setHidesBottomBarWhenPushed(true);
    picker->setIsSelectHouse(true);
    picker->setAccountListRootViewDelegate(this);
    if (!form_->houseArray().empty()) {
        picker->setObjectArray(form_->houseArray());  // the houses already answered: nothing is asked again
    }
    navigationController()->pushViewController(picker, true);
}

// Only the house label is refreshed here; the pass area keeps its texts until the header is next
// rebuilt.
void VisitorRootViewController::selectHouse(const Dict& house) {
    form_->selectHouse(house);
    if (auto* label = header_ ? header_->findChild<QLabel*>(QStringLiteral("houseLabel")) : nullptr) {
        label->setText(qtext(form_->houseDetail()));
    }
}

bool VisitorRootViewController::checkLegal() {
    if (const auto refusal = form_->checkLegal()) {
        showMessage(qtext(*refusal));
        return false;
    }
    return true;
}

// Returns without sending while a request is in flight or while the form check shows an alert.
void VisitorRootViewController::produceBtn() {
    if (!form_ || isSubmitting() || !checkLegal()) {
        return;
    }
    hideKeyboard();
    // The request is built from form_ when the ask runs, so it carries the values as they stand at
    // that moment.
    askSubmitting(header_ ? header_->findChild<QWidget*>(QStringLiteral("produceButton")) : nullptr,
                  VistorAnnouncements::kInvitation, [this](BusinessManager& managers) {
        managers.vistorEntityManager().requestVistorInvitation(form_->invitationRequest());
    });
}

// A returned message means the reply was refused or failed, and it is shown to the user. Otherwise
// the header is rebuilt, so the pass area shows the new QR code and pass texts.
void VisitorRootViewController::onRequestVistorInvitationResponse_UI(const Notification& notification) {
    if (const auto shown = form_->invitationReply(replyOf(notification))) {
        showMessage(qtext(*shown));
        return;
    }
    initHeaderView();
}

// Only when this reply gives the form its first house is the house label updated through
// selectHouse; a house already chosen is left alone.
void VisitorRootViewController::requestRegisterHouseListResponse_UI(const Notification& notification) {
    const bool hadHouse = form_->houseDic().has_value();
    form_->houseListReply(replyOf(notification));
    if (!hadHouse && form_->houseDic()) {
        selectHouse(*form_->houseDic());
    }
}

// Grabs the pass area as currently drawn, or returns an empty image if the header has none.
QImage VisitorRootViewController::getImage() const {
    auto* pass = header_ ? header_->findChild<QWidget*>(QStringLiteral("passArea")) : nullptr;
    return pass ? pass->grab().toImage() : QImage();
}

// Sharing is refused until the form holds a pass.
void VisitorRootViewController::shareBtn() {
    if (!form_ || !form_->passText()) {
        showMessage(QString::fromUtf8(VisitorPassForm::kShareFirst));
        return;
    }
    ImageShareSheet::show(this, getImage(), QStringLiteral("栖梧"),
                          [](ImageShareSheet::State state, const QString& error) { showShareResult(state, error); });
}

}  // namespace briarton
