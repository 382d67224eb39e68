/*
 * A scrolling header built from a BillQuery makes up the bill screen: house and month choice rows,
 * a query button, totals and the bill's item lines. The house comes from the account list screen
 * and the month from a sheet; the house list and bill replies arrive as notifications. Every
 * change rebuilds the whole header from the query's state. A failed bill reply puts back the
 * previous house and month, so the month sheet is set back to match.
 */
#include "ViewController/Tenement/Bill/BillRootViewController.h"

#include <QDate>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/Announcements/BillAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/BillManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/TapArea.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Tenement/Bill/MonthPickerSheet.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

// Item lines start below the second heading's separator at y = 334, one line every kItemStep
// points.
constexpr int kItemsTop = 345;
constexpr int kItemStep = 23;

const LabelStyle kTitle13{.fontSize = 13, .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter};
const LabelStyle kDark13{.fontSize = 13, .color = kDarkTextColor};

QString monthText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM")); }

}  // namespace

// Starts on the current month; viewDidLoad then replaces it with the sheet's own date.
BillRootViewController::BillRootViewController() : query_(monthText(QDate::currentDate())) {}

BillRootViewController::~BillRootViewController() {
    // The sheet stands over the window while shown; it goes with its screen.
    delete monthPicker_;
}

void BillRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    tableView_ = addTableView(this, Qt::white);

    monthPicker_ = new MonthPickerSheet(this);
    connect(monthPicker_, &MonthPickerSheet::cancelled, this, [this] { hideMonthPicker(); });
    connect(monthPicker_, &MonthPickerSheet::confirmed, this, [this](const QDate& month) {
        // Each confirmed month replaces the query's month and redraws the row that shows it.
        query_.setQueryTime(monthText(month));
        hideMonthPicker();
        rebuildHeader();
    });
    query_.setQueryTime(monthText(monthPicker_->date()));
    rebuildHeader();

    // Both observers are registered before the house list is asked for, so the reply has a handler
    // when it arrives.
    observe(AccountAnnouncements::kRegisterHouseList, &BillRootViewController::requestRegisterHouseListResponse_UI);
    observe(BillAnnouncements::kBillList, &BillRootViewController::onRequestBillListResponse_UI);
    ask(AccountAnnouncements::kRegisterHouseList,
        [](BusinessManager& managers) { managers.systemAccountManager().requestRegisterHouseList(); });
}

void BillRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        // Every size change rebuilds the header, since all of its widths come from the row width.
        tableView_->setGeometry(rect());
        rebuildHeader();
    }
}

void BillRootViewController::requestRegisterHouseListResponse_UI(const Notification& notification) {
    query_.onHouseList(replyOf(notification));
    rebuildHeader();
}

void BillRootViewController::selectHouse(const Dict& house) {
    query_.selectHouse(house);
    rebuildHeader();
}

void BillRootViewController::selectHouseTap() {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto* picker = new AccountListRootViewController;
    picker->setHidesBottomBarWhenPushed(true);
    picker->setIsSelectHouse(true);
    picker->setAccountListRootViewDelegate(this);
    navigation->pushViewController(picker, true);
}

void BillRootViewController::selectMonthTap() {
    // Ignored while the sheet is up, so repeated taps do not show it twice.
    if (monthPicker_ && !monthPicker_->isShown()) {
        monthPicker_->showSheet();
    }
}

void BillRootViewController::hideMonthPicker() {
    if (monthPicker_) {
        monthPicker_->hideSheet();
    }
}

void BillRootViewController::onNavigationLeftButtonClicked(QObject* sender) {
    // The sheet stands over the window, so it is hidden before the screen is left.
    hideMonthPicker();
    BaseViewController::onNavigationLeftButtonClicked(sender);
}

QString BillRootViewController::formatDate(const QDate& date) {
    return QLocale().toString(date, QStringLiteral("MMMM y"));
}

void BillRootViewController::queryBtn() {
    // Taps made while a request is running are dropped.
    if (isSubmitting()) {
        return;
    }
    if (const auto alert = query_.validate()) {
        showMessage(*alert);
        return;
    }
    // Looked up by object name because the header, and the button with it, is rebuilt after every
    // change.
    QWidget* button = tableView_->widget()->findChild<QWidget*>(QStringLiteral("queryButton"));
    askSubmitting(button, BillAnnouncements::kBillList, [this](BusinessManager& managers) {
        managers.billManager().requestBillList(query_.houseId().toStdString(), query_.queryTime().toStdString());
    });
}

void BillRootViewController::onRequestBillListResponse_UI(const Notification& notification) {
    const auto alert = query_.onBill(replyOf(notification));
    // After a failure the query has gone back to the shown bill's month; the sheet follows so it
    // opens on that month next time.
    if (alert && monthPicker_) {
        monthPicker_->setDate(QDate::fromString(query_.queryTime(), QStringLiteral("yyyy-MM")));
    }
    // Rebuilt before the alert so the rows behind it already show the restored choices.
    rebuildHeader();
    if (alert) {
        showMessage(*alert);
    }
}

void BillRootViewController::rebuildHeader(int width) {
    // A negative width leaves the choice to the table: the first build measures the row width as
    // if the content had no height.
    const int w = width >= 0 ? width : rowWidthIn(tableView_, 0);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("tableHeader"));

    // Each choice row is 44 points high: a right-aligned title, a thin separator at x = 90, and a
    // tappable area from x = 100 to the edge that holds the value and an arrow.
    const auto choiceRow = [&](int top, const QString& title, const QString& value, const char* name, auto tapped) {
        addLabel(header, QRect(0, top, 80, 44), title, {.fontSize = 13, .color = kDarkTextColor,
                                                        .alignment = Qt::AlignRight | Qt::AlignVCenter});
        addFill(header, QRect(90, top + 5, 1, 34), kSeparatorColor);
        auto* row = new TapArea(header, tapped);
        row->setObjectName(QString::fromLatin1(name));
        row->setGeometry(100, top, w - 100, 44);
        row->setCursor(Qt::PointingHandCursor);
        auto* label = addLabel(row, QRect(0, 0, w - 110, 44), value, {.fontSize = 13, .color = kSecondaryTextColor});
        label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
        // The label and the arrow let mouse events through, so every tap on the row reaches the
        // TapArea.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        addImage(row, QRectF(w - 118, 14.5, 8, 15), QStringLiteral("arrow_icon.png"))
            ->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->show();
        addFill(header, QRect(0, top + 44, w, 1), kSeparatorColor);
    };
    const QString house = query_.houseDic() ? screenText(*query_.houseDic(), "houseDetail") : QStringLiteral("请选择房产...");
    choiceRow(0, QStringLiteral("本小区房产"), house, "house", [this] { selectHouseTap(); });
    choiceRow(45, QStringLiteral("月份"), query_.queryTime(), "month", [this] { selectMonthTap(); });

    auto* button = addFormButton(header, QStringLiteral("queryButton"), QStringLiteral("查询"), 15, kDarkTextColor);
    // Centred: at w = 375 the 150-point button starts at x = 112.
    button->setGeometry((w - 150) / 2, 110, 150, 33);
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &BillRootViewController::queryBtn);

    addFill(header, QRect(0, 163, w, 10), kSeparatorColor);
    addLabel(header, QRect(20, 183, 80, 13), QStringLiteral("缴费总计"), {.fontSize = 13, .color = kHeadingTextColor});
    addFill(header, QRect(15, 201, w - 30, 1), kSeparatorColor);
    const struct {
        int y;
        const char* title;
        QString value;
        const char* name;
    } totals[] = {{212, "上月留存  :", query_.amountText("wyfy"), "wyfy"},
                  {240, "本月总数  :", query_.amountText("byfy"), "byfy"},
                  {268, "实际缴费  :", query_.paidText(), "byfyhj"}};
    // The three totals sit 28 points apart from y = 212; each value label takes its reply key as
    // its object name.
    for (const auto& total : totals) {
        addLabel(header, QRect(0, total.y, 80, 13), QString::fromUtf8(total.title), kTitle13);
        // Value labels are capped at 250 points wide: at w = 320 they get 225.
        addLabel(header, QRect(85, total.y, std::min(250, w - 95), 13), total.value, kDark13)
            ->setObjectName(QString::fromLatin1(total.name));
    }
    addFill(header, QRect(0, 296, w, 10), kSeparatorColor);
    addLabel(header, QRect(20, 316, 80, 13), QStringLiteral("缴费总计"), {.fontSize = 13, .color = kHeadingTextColor});
    addFill(header, QRect(15, 334, w - 30, 1), kSeparatorColor);
    int y = kItemsTop;
    for (const auto& [title, value] : query_.items()) {
        addLabel(header, QRect(0, y, 80, 13), title, kTitle13)->setObjectName(QStringLiteral("itemTitle"));
        addLabel(header, QRect(85, y, std::min(250, w - 95), 13), value, kDark13)->setObjectName(QStringLiteral("itemValue"));
        y += kItemStep;
    }
    // The height follows the item count: three items give 345 + 3 * 23 = 414.
    header->resize(w, y);
    // Built as wide as the screen and, when that is taller than the screen, again beside the scroll bar.
    if (width < 0 && rowWidthIn(tableView_, y) != w) {
        // Only the measured build runs this check; the second call passes its width, so there is
        // at most one rebuild.
        delete header;
        rebuildHeader(rowWidthIn(tableView_, y));
        return;
    }
    // The old header is deleted only once the new one is ready; takeWidget hands its ownership
    // back to the caller.
    delete tableView_->takeWidget();
    tableView_->setWidget(header);
    header->show();
}

}  // namespace briarton
