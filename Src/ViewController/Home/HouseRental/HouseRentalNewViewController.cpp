/*
 * Builds the form for publishing a new rental listing or editing an existing one, as a table whose
 * rows depend on whether the place is let whole or shared. Each input writes into `form_` as it
 * changes, and each picker writes its choice into `form_` and reloads the table, which rebuilds
 * every cell from `form_`. Photos sit in `photos_` under serial numbers; in edit mode the
 * listing's pictures are first downloaded into loading placeholders, and submission waits until
 * none is loading. `isEdit_`, `editDic_` and `rentInfoId_` must be set before `viewDidLoad`, which
 * builds the table, the picker sheet and the photo intake, and asks for the facilities dictionary,
 * the commission text and, when editing, the certified house list.
 */
#include "ViewController/Home/HouseRental/HouseRentalNewViewController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/BusinessManager/HouseRentalManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/BottomSheet.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/SegmentedControl.h"
#include "Platform/Qt/UIKit/WidthFollowingView.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/DictionaryEntries.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/HouseRental/RentalTexts.h"
#include "ViewController/Home/ServiceAppointment/MatterForm.h"
#include "ViewController/Home/ServiceAppointment/PhotoStripView.h"
#include "ViewController/Routing/ModuleLinkSource.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

using Row = HouseRentalNewViewController::Row;
using RentType = HouseRentalForm::RentType;

namespace {

// Tag put on the picker sheet when it shows the sex question; `didDoneClicked` acts on the choice
// only when this tag is found.
constexpr int kSexQuestion = 0;
// How far inside its frame a line edit starts its text.
constexpr int kLineEditInset = 2;
// The text views fill their 100-point rows but for 10 points above and below: the remark's prompt
// takes three lines, which 64 points cut.
constexpr int kTextViewHeight = 80;
// Shown in the house row while no house has been picked.
const char* const kHousePrompt = "请选择房下账号登记的房产";
// The row at index i stands for the sex code "0" followed by i, so the order here must match the
// codes `openPicker` and `didDoneClicked` convert.
const QStringList kSexRows{QStringLiteral("不限"), QStringLiteral("男"), QStringLiteral("女")};

// A multi-line input that shows its placeholder while empty; a line break ends the editing.
class FormTextView : public QPlainTextEdit {
public:
    // Called after the base class has taken the focus; `addTextView` uses it to turn an unset text
    // into an empty one.
    std::function<void()> onFocus;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        if (onFocus) {
            onFocus();
        }
    }
    // Return and Enter are consumed and only drop the focus, so the keyboard cannot put a line
    // break into the text.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            clearFocus();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

QFont inputFont() {
    QFont font(QStringLiteral("Helvetica"), 16);
    // The pixel size replaces the point size given above, so the text is 16 pixels whatever the
    // screen's density.
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

LabelStyle unitStyle() { return {.color = kDarkTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter}; }

// A band row opens a new group: it gets a 10-point gap band above instead of a 1-point rule, and
// its default height is 54 instead of 44. Rent starts a group only when the place is let whole,
// where it follows House directly.
bool isBandRow(Row row, RentType type) {
    switch (row) {
    case Row::House:
    case Row::Sex:
    case Row::Area:
    case Row::Contact: return true;
    case Row::Rent: return type == RentType::Whole;
    default: return false;
    }
}

// The padding spaces spread the short titles over about the width of the four-character ones in
// the 70-point title label. Rows without a title, such as Photos, get an empty string.
const char* titleOf(Row row) {
    switch (row) {
    case Row::House: return "选择房产";
    case Row::Sex: return "性别要求";
    case Row::RoomExplain: return "房间说明";
    case Row::Rent: return "租       金";
    case Row::Deposit: return "押金方式";
    case Row::Layout: return "户       型";
    case Row::Area: return "面       积";
    case Row::Floor: return "楼       层";
    case Row::Towards: return "朝       向";
    case Row::HouseType: return "房屋类型";
    case Row::Fitment: return "装修情况";
    case Row::Facilities: return "配套设施";
    case Row::Remark: return "备注信息";
    case Row::Contact: return "联  系  人";
    case Row::Phone: return "联系电话";
    default: return "";
    }
}

// A row whose value is picked from a server dictionary: the dictionary type the picker asks for,
// the picker's title, and the object name of the label that shows the picked value.
struct DictionaryRow {
    Row row;
    const char* type;
    const char* title;
    const char* label;
};
constexpr DictionaryRow kDictionaryRows[] = {
    {Row::Deposit, HouseRentalForm::kDepositType, "请选择押金方式", "depositTypeLab"},
    {Row::Towards, HouseRentalForm::kTowardsType, "请选择朝向", "towardsLab"},
    {Row::HouseType, HouseRentalForm::kHouseType, "请选择房屋类型", "houseTypeLab"},
    {Row::Fitment, HouseRentalForm::kFitmentType, "请选择装修情况", "fitmentLab"},
};

// Gives null for rows that have no entry; `openPicker` then opens nothing and `addDictionaryValue`
// adds nothing.
const DictionaryRow* dictionaryRow(Row row) {
    for (const DictionaryRow& entry : kDictionaryRows) {
        if (entry.row == row) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

HouseRentalNewViewController::HouseRentalNewViewController(QWidget* parent) : BaseViewController(parent) {
    setObjectName(QStringLiteral("HouseRentalNewViewController"));
}

HouseRentalNewViewController::~HouseRentalNewViewController() = default;

// Every table callback maps a row index through this list, which is rebuilt on each call. Shared
// rent adds Sex and RoomExplain after House, so changing the rent type shifts every later index,
// and the table must be reloaded at once.
std::vector<Row> HouseRentalNewViewController::rows() const {
    if (form_.rentType == RentType::Shared) {
        return {Row::Photos,  Row::House,   Row::Sex,     Row::RoomExplain, Row::Rent,      Row::Deposit,
                Row::Layout,  Row::Area,    Row::Floor,   Row::Towards,     Row::HouseType, Row::Fitment,
                Row::Facilities, Row::Remark, Row::Contact, Row::Phone};
    }
    return {Row::Photos,  Row::House,     Row::Rent,       Row::Deposit, Row::Layout,  Row::Area,  Row::Floor,
            Row::Towards, Row::HouseType, Row::Fitment,    Row::Facilities, Row::Remark, Row::Contact, Row::Phone};
}

void HouseRentalNewViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("我要发布"));
    showCustomNavigationBackButton();
    // The right button saves in edit mode and opens the notice page otherwise;
    // `onNavigationRightButtonClicked` branches on the same flag.
    showCustomNavigationRightButtonWithTitle(isEdit_ ? QStringLiteral("保存") : QStringLiteral("须知"), QString(),
                                             QString());
    if (isEdit_) {
        // The form is filled before the table is built, so the first cells already show the
        // listing's values, and the pictures get their loading placeholders before the photo row
        // is drawn.
        form_.fillFromDetail(editDic_);
        form_.rentInfoId = rentInfoId_;
        fetchPictures();
    }
    // The facilities stored from an earlier dictionary reply give the buttons at once; a newer
    // reply may replace them later through `onRequestDictionaryResponse_UI`.
    form_.buildFacilities(storedDictionaryEntries(std::string(HouseRentalForm::kFacilitiesType)));

    tableView_ = new uikit::TableView(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setBackgroundColor(kFormBandColor);
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setSelectionColor(Qt::transparent);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setRowsFollowWidth(true);
    tableView_->setGeometry(rect());
    tableView_->setTableHeaderView(makeHeader());
    // Only a new listing gets the footer, so in edit mode `commissionLabel_` stays null and saving
    // goes through the right button.
    if (!isEdit_) {
        tableView_->setTableFooterView(makeFooter());
    }
    tableView_->show();

    // The input being edited stays in view (there is no on-screen keyboard to make room for).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && tableView_ && tableView_->widget() && tableView_->widget()->isAncestorOf(now)) {
            // Keeps 20 points of margin above and below the focused widget, and none at the sides.
            tableView_->ensureWidgetVisible(now, 0, 20);
        }
    });

    photoIntake_ = new PhotoIntake(this);
    photoIntake_->prepareOnceShown();
    // A picked photo goes through `addPhoto`, which drops null images and any past the photo
    // limit.
    connect(photoIntake_, &PhotoIntake::picked, this, [this](const QImage& photo) { addPhoto(photo); });

    pickerView_ = new CommonPickerView(this);
    pickerView_->setObjectName(QStringLiteral("pickerView"));
    pickerView_->setDelegate(this);
    pickerView_->hide();

    // The reply handlers are registered here, before the requests below are asked.
    observe(HouseRentalAnnouncements::kIssue, &HouseRentalNewViewController::onRequestIssueHouseRentalResponse_UI);
    observe(HouseRentalAnnouncements::kCommission, &HouseRentalNewViewController::onRequestGetRentCommissionSettingResponse_UI);
    observe(ConfigAnnouncements::kDictionary, &HouseRentalNewViewController::onRequestDictionaryResponse_UI);
    ask(ConfigAnnouncements::kDictionary, [](BusinessManager& managers) {
        managers.systemConfigManager().requestDictionaryWithType(std::string(HouseRentalForm::kFacilitiesType));
    });
    ask(HouseRentalAnnouncements::kCommission,
        [](BusinessManager& managers) { managers.houseRentalManager().requestGetRentCommissionSetting(std::string("01")); });
    if (isEdit_) {
        // The listing's reply names its community only; the house's own name is the certified one.
        replies().listen(AccountAnnouncements::kRegisterHouseList, [this](const Notification& n) {
            // Reloads only when the certified list changed the house's name.
            if (form_.nameHouseFromCertified(replyOf(n))) {
                reloadTable();
            }
        });
        ask(AccountAnnouncements::kRegisterHouseList,
            [](BusinessManager& managers) { managers.systemAccountManager().requestRegisterHouseList(); });
    }
    reloadTable();
}

void HouseRentalNewViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The rows, the header and the footer follow the width by themselves: the field being typed in
    // keeps its focus, its cursor and its place.
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

// The width the header, the footer and each cell are built at; they then follow the table's width
// by themselves.
int HouseRentalNewViewController::width320() const { return rowWidthIn(tableView_, 2000); }

QWidget* HouseRentalNewViewController::makeHeader() {
    auto* header = new uikit::WidthFollowingView(width320());
    header->setFixedHeight(44);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, kGapBandColor);
    header->setPalette(palette);
    rentTypeSwitch_ = new uikit::SegmentedControl({QStringLiteral("整租"), QStringLiteral("合租")}, 75, header);
    rentTypeSwitch_->setObjectName(QStringLiteral("rentTypeSwitch"));
    // Over the light band the chosen segment is filled and the other outlined, both in the tint.
    for (auto* segment : rentTypeSwitch_->findChildren<QToolButton*>()) {
        segment->setStyleSheet(QStringLiteral(
            "QToolButton { color: %1; background: white; border: 1px solid %1;"
            " font-size: 13px; } QToolButton:checked { color: white; background: %1; }").arg(css(kHighlightColor)));
    }
    // The 151 by 29 switch is centred across the width and sits 7 points down the 44-point header.
    // Example: at w = 375 it starts at x = 112.
    header->place(rentTypeSwitch_, [](int w) { return QRect((w - 151) / 2, 7, 151, 29); });
    // The segment index is taken as the rent type's value: index 1 is Shared, matching the handler
    // below, which maps 1 to Shared and anything else to Whole.
    rentTypeSwitch_->setSelectedSegmentIndex(static_cast<int>(form_.rentType));
    connect(rentTypeSwitch_, &uikit::SegmentedControl::valueChanged, this,
            [this](int index) { setRentType(index == 1 ? RentType::Shared : RentType::Whole); });
    return header;
}

QWidget* HouseRentalNewViewController::makeFooter() {
    auto* footer = new uikit::WidthFollowingView(width320());
    footer->setFixedHeight(100);
    // Starts with whatever commission text is already held; the commission reply sets the label's
    // text again when it arrives.
    commissionLabel_ = footer->place(addLabel(footer, QRect(), commission_,
                                              {.color = kHighlightColor, .alignment = Qt::AlignCenter, .shrinkToFit = true}),
                                     [](int w) { return QRect(0, 20, w, 15); });
    commissionLabel_->setObjectName(QStringLiteral("commissionLabel"));
    auto* submit = addFormButton(footer, QStringLiteral("submitButton"), QStringLiteral("确认发布"), 15, Qt::white,
                                 QStringLiteral("Login_button.svg"));
    // A 204-point button centred across the width, 50 points down the 100-point footer.
    footer->place(submit, [](int w) { return QRect((w - 204) / 2, 50, 204, 32); });
    submit->setCursor(Qt::PointingHandCursor);
    connect(submit, &QAbstractButton::clicked, this, [this] { submitData(); });
    return footer;
}

void HouseRentalNewViewController::reloadTable() {
    if (tableView_) {
        tableView_->reloadData();
    }
}

void HouseRentalNewViewController::setRentType(RentType type) {
    // The focused field loses its focus before the reload replaces every cell. Its text is already
    // in `form_`.
    hideKeyboard();
    form_.rentType = type;
    // When the switch itself called this, its index already matches, so it is not set again.
    if (rentTypeSwitch_ && rentTypeSwitch_->selectedSegmentIndex() != static_cast<int>(type)) {
        rentTypeSwitch_->setSelectedSegmentIndex(static_cast<int>(type));
    }
    reloadTable();
}

void HouseRentalNewViewController::hideKeyboard() {
    // Every input writes its state as it changes, so ending the editing only drops the focus.
    if (QWidget* focused = focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

// --- rows ---

int HouseRentalNewViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(rows().size());
}

// Facility buttons are 20 high, one line of four every 25 points, 5 points from the top. Fewer
// than four give 30. Otherwise the line count is rounded up: n = 6 gives 25 * 2 + 5 = 55, and n =
// 4 gives 30.
int HouseRentalNewViewController::facilitiesHeight() const {
    const int n = static_cast<int>(form_.facilities().size());
    return n < 4 ? 30 : 25 * ((n + 3) / 4) + 5;
}

int HouseRentalNewViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const Row row = rows()[static_cast<std::size_t>(indexPath.row)];
    switch (row) {
    // The strip's photo side for the current width, plus 10 points above and below.
    case Row::Photos: return PhotoStripView::photoSize(width320()) + 20;
    case Row::RoomExplain:
    case Row::Remark: return 100;
    // At least 44; six facilities give 55 + 10 = 65.
    case Row::Facilities: return std::max(44, facilitiesHeight() + 10);
    case Row::Phone: return 54;
    default: return isBandRow(row, form_.rentType) ? 54 : 44;
    }
}

QWidget* HouseRentalNewViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const Row row = rows()[static_cast<std::size_t>(indexPath.row)];
    // Each reload builds all cells anew. The inputs keep pointers into `form_`, which is a member
    // and outlives them.
    auto* cell = new Cell(width320());
    cell->setObjectName(QStringLiteral("row"));
    cell->setAutoFillBackground(true);
    QPalette palette = cell->palette();
    // The house row takes the band's colour; every other row is white.
    palette.setColor(QPalette::Window, row == Row::House ? kFormBandColor : QColor(Qt::white));
    cell->setPalette(palette);
    if (row == Row::Photos) {
        addPhotoStrip(cell);
        return cell;
    }
    const int top = addRowTitle(cell, row);
    switch (row) {
    case Row::House:
        addPickedValue(cell, top, "houseLab", form_.houseDic ? screenText(*form_.houseDic, "houseDetail") : QString(),
                       QString::fromUtf8(kHousePrompt));
        break;
    case Row::Sex:
        addPickedValue(cell, top, "sex", QString::fromStdString(RentalTexts::sexText(form_.sexStr)), QString());
        break;
    case Row::RoomExplain:
        addTextView(cell, top, &form_.roomExplainStr, "roomExplainText", "请输入合租类型及出租间的面积等相关信息...");
        break;
    case Row::Rent: addFieldWithUnit(cell, top, &form_.rentStr, "rentField", QStringLiteral("元/月")); break;
    case Row::Area: addFieldWithUnit(cell, top, &form_.areaStr, "areaField", QStringLiteral("㎡")); break;
    case Row::Layout: addLayoutFields(cell, top); break;
    case Row::Floor: addFloorFields(cell, top); break;
    case Row::Facilities: addFacilityButtons(cell, top); break;
    case Row::Remark:
        addTextView(cell, top, &form_.descStr, "descText", "不超过200子，可包括看房时间，付款方式，交通配置等等...");
        break;
    case Row::Contact:
        addField(cell, [top](int w) { return QRect(90, top, w - 100, 44); }, &form_.contactStr, "contactField", false,
                 "请输入...");
        break;
    case Row::Phone:
        addField(cell, [top](int w) { return QRect(90, top + 5, w - 100, 44); }, &form_.telStr, "telField", true,
                 "请输入...");
        break;
    // Reached by Deposit, Towards, HouseType and Fitment, the rows listed in `kDictionaryRows`.
    default: addDictionaryValue(cell, top, row); break;
    }
    return cell;
}

void HouseRentalNewViewController::addPhotoStrip(Cell* cell) {
    auto* strip = new PhotoStripView(cell);
    cell->place(strip, [](int w) {
        const int side = PhotoStripView::photoSize(w);
        // The strip starts `kInset` above the 10-point margin and is `kInset` taller, so the
        // photos themselves still begin 10 points down.
        return QRect(15, 10 - PhotoStripView::kInset, w - 30, side + 20 + PhotoStripView::kInset);
    });
    // The photos are laid out for the width: again when it changes.
    const auto layOut = [this, strip](int w) {
        const QList<QImage> images = workArray();
        // The images include the empty placeholders of pictures still downloading. The add tile
        // shows only while fewer than `kMostPhotos` photos are held.
        strip->setPhotos(std::vector<QImage>(images.begin(), images.end()),
                         static_cast<int>(photos_.size()) < HouseRentalForm::kMostPhotos, w);
    };
    layOut(cell->width());
    cell->whenWidthChanges(layOut);
    connect(strip, &PhotoStripView::addClicked, this, [this] { addPhotoButton(); });
    connect(strip, &PhotoStripView::deleteClicked, this, [this](int index) { delPhotoButton(index); });
}

// The band or rule above the row, its title and the divider after the title; gives the top of the
// row's content.
int HouseRentalNewViewController::addRowTitle(Cell* cell, Row row) {
    // A band row's content starts 10 points down, below the band; any other row's content starts
    // at 0, under a 1-point rule.
    int top = 0;
    if (isBandRow(row, form_.rentType)) {
        cell->place(addFill(cell, QRect(), kGapBandColor), [](int w) { return QRect(0, 0, w, 10); });
        top = 10;
    } else {
        cell->place(addFill(cell, QRect(), kFormRuleColor), [](int w) { return QRect(0, 0, w, 1); });
    }
    const bool tall = row == Row::RoomExplain || row == Row::Remark;
    // The divider after the title spans the content's height less 2 points at each end. The
    // facilities row uses the same height as `heightForRowAtIndexPath` minus any band.
    const int contentHeight = row == Row::Facilities ? std::max(44, facilitiesHeight() + 10) : (tall ? 80 : 44);
    // The title is 80 points high beside the text views and 44 elsewhere, so in the facilities row
    // it stays level with the first line of buttons.
    addLabel(cell, QRect(15, top, 70, tall ? 80 : 44), QString::fromUtf8(titleOf(row)), {.color = kDarkTextColor});
    addFill(cell, QRect(85, top + 2, 1, contentHeight - 4), kFormRuleColor);
    return top;
}

void HouseRentalNewViewController::addField(Cell* cell, std::function<QRect(int)> frame, HouseRentalForm::Text* state,
                                            const char* name, bool number, const char* placeholder) {
    auto* edit = new QLineEdit(cell);
    edit->setObjectName(QString::fromLatin1(name));
    // The frame is where the text goes, as on the phone: the narrow fields show "请输入" whole.
    // The narrow number fields keep their room for the digits.
    edit->setClearButtonEnabled(frame(cell->width()).width() > 60);
    // Widened by the inset on each side, so the text itself starts at the frame's edge.
    cell->place(edit, [frame](int w) { return frame(w).adjusted(-kLineEditInset, 0, kLineEditInset, 0); });
    edit->setFont(inputFont());
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(css(kPlaceholderColor)));
    edit->setPlaceholderText(QString::fromUtf8(placeholder));
    if (number) {
        // Accepts only digits or nothing, so number fields never hold other characters.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    // An unset value shows as an empty field.
    edit->setText(QString::fromStdString(state->value_or("")));
    // Each change is stored at once. Emptying the field stores an empty string, not an unset
    // value.
    connect(edit, &QLineEdit::textChanged, this, [state](const QString& text) { *state = text.toStdString(); });
    connect(edit, &QLineEdit::returnPressed, edit, [edit] { edit->clearFocus(); });
}

void HouseRentalNewViewController::addFieldWithUnit(Cell* cell, int top, HouseRentalForm::Text* state, const char* name,
                                                    const QString& unit) {
    addField(cell, [top](int w) { return QRect(90, top, w - 175, 44); }, state, name, true, "请输入...");
    cell->place(addLabel(cell, QRect(), unit, unitStyle()), [top](int w) { return QRect(w - 85, top, 70, 44); });
}

void HouseRentalNewViewController::addTextView(Cell* cell, int top, HouseRentalForm::Text* state, const char* name,
                                               const char* placeholder) {
    auto* view = new FormTextView;
    view->setParent(cell);
    view->setObjectName(QString::fromLatin1(name));
    // Placed 10 points below the content's top, inside the 100-point tall row.
    cell->place(view, [top](int w) { return QRect(90, top + 10, w - 100, kTextViewHeight); });
    view->setFont(inputFont());
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }").arg(css(kPlaceholderColor)));
    view->setPlaceholderText(QString::fromUtf8(placeholder));
    view->setPlainText(QString::fromStdString(state->value_or("")));
    // Focusing a view whose text is unset makes it an empty string, even if nothing is typed.
    view->onFocus = [state] {
        if (!state->has_value()) {
            *state = std::string();
        }
    };
    connect(view, &QPlainTextEdit::textChanged, this, [state, view] { *state = view->toPlainText().toStdString(); });
}

// A row that opens a picker: what was picked (or the prompt) and the arrow.
void HouseRentalNewViewController::addPickedValue(Cell* cell, int top, const char* name, const QString& text,
                                                  const QString& prompt) {
    // With no value, the prompt is shown instead; the sex and dictionary rows pass an empty
    // prompt, so they show nothing.
    cell->place(addLabel(cell, QRect(), text.isEmpty() ? prompt : text, {.color = kSecondaryTextColor, .shrinkToFit = true}),
                [top](int w) { return QRect(90, top, w - 120, 44); })
        ->setObjectName(QString::fromLatin1(name));
    cell->place(addLabel(cell, QRect(), QStringLiteral("›"), {.fontSize = 20, .color = kSecondaryTextColor}),
                [top](int w) { return QRect(w - 25, top, 15, 44); });
}

void HouseRentalNewViewController::addDictionaryValue(Cell* cell, int top, Row row) {
    const DictionaryRow* entry = dictionaryRow(row);
    if (!entry) {
        return;
    }
    // A non-null entry means the row is one of the four dictionary rows, so the last branch can
    // only be Fitment.
    const HouseRentalForm::Record* record = row == Row::Deposit     ? &form_.depositDic
                                            : row == Row::Towards   ? &form_.towardsDic
                                            : row == Row::HouseType ? &form_.houseTypeDic
                                                                    : &form_.fitmentDic;
    addPickedValue(cell, top, entry->label, *record ? screenText(**record, "value") : QString(), QString());
}

void HouseRentalNewViewController::addLayoutFields(Cell* cell, int top) {
    const std::pair<HouseRentalForm::Text*, const char*> parts[] = {
        {&form_.roomStr, "roomField"}, {&form_.hallStr, "hallField"}, {&form_.defendStr, "defendField"}};
    const char* units[] = {"室", "厅", "卫"};
    // Three fixed 50-point fields, 70 points apart at x = 90, 160 and 230, each followed by a
    // 20-point unit label at x = 140, 210 and 280. Their places ignore the width.
    for (int i = 0; i < 3; ++i) {
        addField(cell, [top, i](int) { return QRect(90 + 70 * i, top, 50, 44); }, parts[i].first, parts[i].second,
                 true, "请输入");
        addLabel(cell, QRect(140 + 70 * i, top, 20, 44), QString::fromUtf8(units[i]), unitStyle());
    }
}

void HouseRentalNewViewController::addFloorFields(Cell* cell, int top) {
    // Fixed places as well: the label, the current floor field, the label, the total floor field
    // and the label run from x = 90 to 290.
    addLabel(cell, QRect(90, top, 20, 44), QStringLiteral("第"), unitStyle());
    addField(cell, [top](int) { return QRect(110, top, 50, 44); }, &form_.numOfFloorStr, "numOfFloor", true, "请输入");
    addLabel(cell, QRect(160, top, 60, 44), QStringLiteral("层，共"), unitStyle());
    addField(cell, [top](int) { return QRect(220, top, 50, 44); }, &form_.totalOfFloorStr, "totalOfFloor", true,
             "请输入");
    addLabel(cell, QRect(270, top, 20, 44), QStringLiteral("层"), unitStyle());
}

// Four facility buttons to a line, each ticked or not, sharing the width after the title.
void HouseRentalNewViewController::addFacilityButtons(Cell* cell, int top) {
    int index = 0;
    for (const Dict& facility : form_.facilities()) {
        const bool ticked = HouseRentalForm::isTicked(facility);
        auto* button = new uikit::ImageButton(cell);
        button->setObjectName(QStringLiteral("facilityButton"));
        cell->place(button, [top, index](int w) {
            // The four buttons share the width after the 90-point title area and a 25-point right
            // margin, with 5 points between them. Example: at w = 375, bw = 65, and facility 5
            // goes to x = 160 on the second line, 30 points below `top`.
            const int bw = (w - 115) / 4;
            return QRect(90 + (index % 4) * (bw + 5), top + 5 + 25 * (index / 4), bw, 20);
        });
        button->setBackgroundImage(
            uikit::imageNamed(ticked ? QStringLiteral("Login_button.png") : QStringLiteral("button_peitao-.png")));
        button->setText(screenText(facility, "value"));
        button->setTitleColor(ticked ? QColor(Qt::white) : kDarkTextColor);
        button->setFont(uikit::systemFontOfSize(13));
        button->setCursor(Qt::PointingHandCursor);
        // Keeps the button's ticked state on the button, as a property named `isSelect`.
        button->setProperty("isSelect", ticked);
        const std::string code = HouseRentalForm::facilityCode(facility);
        // The facility code is captured by value, since the button is rebuilt on each reload;
        // toggling reloads the table and redraws the ticks.
        connect(button, &QAbstractButton::clicked, this, [this, code] { selectButton(code); });
        ++index;
    }
}

void HouseRentalNewViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                           const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath);
    hideKeyboard();
    // Rows without a picker, the text and number rows, do nothing here after the focus is dropped.
    openPicker(rows()[static_cast<std::size_t>(indexPath.row)]);
}

// --- pickers ---

void HouseRentalNewViewController::openPicker(Row row) {
    if (row == Row::Sex) {
        // Converts the stored code back to the row index, so "01" becomes 1 and "02" becomes 2.
        // Any other code, including an unset one, selects row 0.
        const int current = form_.sexStr == "01" ? 1 : form_.sexStr == "02" ? 2 : 0;
        pickerView_->setProperty("tag", kSexQuestion);
        pickerView_->configContentArray(kSexRows, current, 1);
        showPickerView();
        return;
    }
    if (row == Row::House) {
        // The pushed house list hands its choice back through `selectHouse`.
        auto* picker = new AccountListRootViewController;
        picker->setHidesBottomBarWhenPushed(true);
        picker->setIsSelectHouse(true);
        picker->setAccountListRootViewDelegate(this);
        navigationController()->pushViewController(picker, true);
        return;
    }
    if (const DictionaryRow* entry = dictionaryRow(row)) {
        // The pushed dictionary picker hands its choice back through `selectType`.
        auto* picker = new MultiTablesViewController;
        picker->setHidesBottomBarWhenPushed(true);
        picker->setSelectTypeDelegate(this);
        picker->setDicType(std::string(entry->type));
        picker->setTitle(QString::fromUtf8(entry->title));
        navigationController()->pushViewController(picker, true);
    }
}

void HouseRentalNewViewController::showPickerView() {
    // Presenting only when not already shown keeps a repeated tap from presenting the sheet twice.
    if (!uikit::BottomSheet::isPresented(pickerView_)) {
        uikit::BottomSheet::present(pickerView_, this);
    }
}

void HouseRentalNewViewController::hidePickerView() {
    if (uikit::BottomSheet::isPresented(pickerView_)) {
        uikit::BottomSheet::dismiss(pickerView_);
    }
}

void HouseRentalNewViewController::didCancelClicked(CommonPickerView*) { hidePickerView(); }

void HouseRentalNewViewController::didDoneClicked(CommonPickerView* view) {
    if (view->property("tag").toInt() == kSexQuestion) {
        // The row index becomes the code: row 2 gives "02" and row 0 gives "00".
        form_.sexStr = "0" + std::to_string(view->selectedValue());
        reloadTable();
    }
    hidePickerView();
}

void HouseRentalNewViewController::selectType(const Dict& picked) {
    // `form_.selectType` reports whether the choice was taken, and only then is the table
    // reloaded.
    if (form_.selectType(picked)) {
        reloadTable();
    }
}

void HouseRentalNewViewController::selectHouse(const Dict& house) {
    form_.houseDic = house;
    reloadTable();
}

void HouseRentalNewViewController::selectButton(const std::string& facilityCode) {
    form_.toggleFacility(facilityCode);
    reloadTable();
}

// --- photos ---

QList<QImage> HouseRentalNewViewController::workArray() const {
    // Follows the order of `photos_`, so the strip's indexes are the ones `delPhotoButton` gets
    // back.
    QList<QImage> images;
    for (const Photo& photo : photos_) {
        images.push_back(photo.image);
    }
    return images;
}

bool HouseRentalNewViewController::picturesPending() const {
    return std::any_of(photos_.begin(), photos_.end(), [](const Photo& photo) { return photo.loading; });
}

void HouseRentalNewViewController::addPhotoButton() { photoIntake_->offer(); }

void HouseRentalNewViewController::addPhoto(const QImage& image) {
    // Null images and any photo past `kMostPhotos` are dropped without a message.
    if (image.isNull() || static_cast<int>(photos_.size()) >= HouseRentalForm::kMostPhotos) {
        return;
    }
    // The serial is new for each photo, so a download reply can still find its own placeholder
    // after others have been deleted.
    photos_.push_back({nextSerial_++, image, false});
    reloadTable();
}

void HouseRentalNewViewController::delPhotoButton(int index) {
    if (index < 0 || index >= static_cast<int>(photos_.size())) {
        return;
    }
    photos_.erase(photos_.begin() + index);
    reloadTable();
}

void HouseRentalNewViewController::fetchPictures() {
    const auto pics = editDic_.find("pics");
    if (pics == editDic_.end() || !pics->is_array()) {
        return;
    }
    int position = 0;
    for (const Dict& picture : *pics) {
        // The 1-based position of the picture in the listing, used only in the message about a
        // failed download.
        ++position;
        const QString url = decodedPictureUrl(textForKey(picture, "smallPicUrl"));
        ImageDownloader* downloader = ImageDownloader::shared();
        const int serial = nextSerial_++;
        // The placeholder goes in at once, so the photos keep the listing's order whatever order
        // the downloads finish in.
        photos_.push_back({serial, QImage(), true});
        // Only web pictures: an address of a local file would be uploaded with the listing.
        if (!downloader || !ImageDownloader::isLoadable(url)) {
            // Queued, so the failure runs only after this loop and `viewDidLoad` have finished;
            // its `reloadTable` then finds the table built.
            QMetaObject::invokeMethod(
                this, [this, serial, position] { pictureArrived(serial, QImage(), position); }, Qt::QueuedConnection);
            continue;
        }
        downloader->load(url, this, [this, serial, position](const QImage& image, bool) {
            pictureArrived(serial, image, position);
        });
    }
}

void HouseRentalNewViewController::pictureArrived(int serial, const QImage& image, int position) {
    // The photo is found by serial, not by index, because deletions shift indexes. If the user
    // deleted the placeholder meanwhile, the result is dropped.
    const auto slot = std::find_if(photos_.begin(), photos_.end(), [serial](const Photo& photo) { return photo.serial == serial; });
    if (slot == photos_.end()) {
        return;
    }
    // A failed download removes the placeholder and names its position. Example: a failure of the
    // third picture names 3.
    if (image.isNull()) {
        photos_.erase(slot);
        showMessage(QStringLiteral("第%1张图片无法下载，保存后房源将不再有这张图片").arg(position));
    } else {
        slot->image = image;
        slot->loading = false;
    }
    reloadTable();
}

// --- submission ---

void HouseRentalNewViewController::submitData() {
    // A second tap while a request is out does nothing.
    if (isSubmitting()) {
        return;
    }
    hideKeyboard();
    // Only the form's first failure is shown, and nothing is sent.
    if (const auto failure = form_.firstFailure()) {
        showMessage(QString::fromStdString(*failure));
        return;
    }
    // Placeholders still downloading have no image to upload, so saving waits until all have
    // arrived or been removed.
    if (picturesPending()) {
        showMessage(QStringLiteral("房源图片正在下载，请稍候再保存"));
        return;
    }
    Dict pictures = Dict::array();
    for (const Photo& photo : photos_) {
        pictures.push_back(MatterForm::pictureOf(photo.image));
    }
    // In edit mode there is no footer, so the lookup of the submit button gives null.
    askSubmitting(findChild<QWidget*>(QStringLiteral("submitButton")), HouseRentalAnnouncements::kIssue,
                  [this, &pictures](BusinessManager& managers) {
                      managers.houseRentalManager().requestIssueHouseRental(form_.request(pictures));
                  });
}

void HouseRentalNewViewController::onRequestIssueHouseRentalResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // Success is judged by the reply's `createResult`; the sheet is closed before this screen is
    // popped.
    if (replySucceeded(reply, "createResult")) {
        showMessage(QStringLiteral("提交成功"));
        hidePickerView();
        navigationController()->popViewController(true);
        return;
    }
    showMessage(resultText(reply));
}

void HouseRentalNewViewController::onRequestGetRentCommissionSettingResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply)) {
        return;
    }
    // Stored even when the label does not exist, in edit mode or before the footer is built.
    commission_ = screenText(reply, "content");
    if (commissionLabel_) {
        commissionLabel_->setText(commission_);
    }
}

void HouseRentalNewViewController::onRequestDictionaryResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // Only replies marked as new data are taken; a failed reply or one not marked new leaves the
    // form as it is.
    if (!replySucceeded(reply) || textForKey(reply, "isNew") != "1") {
        return;
    }
    const auto type = textForKey(reply, "dataType");
    // `onDictionaryReply` reports whether the form's entries changed, and only then is the table
    // reloaded.
    if (form_.onDictionaryReply(type, storedDictionaryEntries(type))) {
        reloadTable();
    }
}

// --- navigation ---

void HouseRentalNewViewController::onNavigationLeftButtonClicked(QObject* sender) {
    // The sheet is dismissed before leaving, so it is not left on screen once this screen is gone.
    hidePickerView();
    BaseViewController::onNavigationLeftButtonClicked(sender);
}

void HouseRentalNewViewController::onNavigationRightButtonClicked(QObject*) {
    if (isEdit_) {
        submitData();
        return;
    }
    BusinessManager* managers = businessManager();
    // The notice page's address joins the server base, the tips path and the login token as a
    // query parameter. With no business manager the token is empty.
    const QString address = QStringLiteral("%1%2?token=%3")
                                .arg(QString::fromStdString(moduleLinkSource().serverBase), QString::fromLatin1(kTipsPath),
                                     QString::fromStdString(managers ? managers->systemAccountManager().curLoginAccountToken() : std::string()));
    auto* page = new WebViewController;
    page->setHidesBottomBarWhenPushed(true);
    page->setTitle(QStringLiteral("须知"));
    page->setWebURL(address);
    navigationController()->pushViewController(page, true);
}

}  // namespace briarton
