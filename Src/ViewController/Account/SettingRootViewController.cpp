/*
 * Shows the settings as a fixed table of four rows with a logout button in its footer. Row 0 holds
 * the push switch, the other rows open password change, feedback and the about page. A change of
 * the switch is sent to the server, and the reply updates and saves the current account's
 * `canPush`; each rebuild of the table redraws the switch from that stored value, which is why the
 * reply handler reloads in every case. Logout asks for confirmation and then only posts kLogoutUI.
 */
#include "ViewController/Account/SettingRootViewController.h"

#include <QCheckBox>
#include <QPushButton>
#include <spdlog/spdlog.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/ModifyPasswordViewController.h"
#include "ViewController/Account/OperatorPages.h"
#include "ViewController/Account/SuggestionViewController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/WebViewController.h"

namespace briarton {

namespace {

// Room for the 40-high logout button placed at y 30, ending at 70.
constexpr int kSettingFooterHeight = 80;

const char* const kRowTitles[] = {"推送通知", "密码修改", "意见反馈", "关于我们"};
// Must equal the number of titles above: cellForRowAtIndexPath indexes kRowTitles by row without a
// check.
constexpr int kRowCount = 4;

}  // namespace

void SettingRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("设置"));
    showCustomNavigationBackButton();

    tableView_ = new uikit::TableView(this);
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setBackgroundColor(Qt::transparent);
    tableView_->setSelectionColor(Qt::transparent);
    tableView_->setGeometry(rect());

    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("tableFooter"));
    footer->resize(width(), kSettingFooterHeight);
    auto* logout = new QPushButton(QStringLiteral("退出当前登陆"), footer);
    logout->setObjectName(QStringLiteral("logoutButton"));
    QFont font = uikit::systemFontOfSize(18);
    font.setBold(true);
    logout->setFont(font);
    logout->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border-image: url(:/images/close_button.svg); }"
        "QPushButton:pressed { border-image: url(:/images/close_button_down.svg); }"));
    // Centred horizontally, e.g. width 375 puts the 200-wide button at x 87; resizeEvent repeats
    // this.
    logout->setGeometry((width() - 200) / 2, 30, 200, 40);
    connect(logout, &QPushButton::clicked, this, &SettingRootViewController::onLogoutButtonClicked);
    tableView_->setTableFooterView(footer);

    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->reloadData();

    // The reply to a change of the push switch comes back here.
    observe(AccountAnnouncements::kPushMessage, &SettingRootViewController::requestIsPushMessageRespone_UI);
}

void SettingRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (!tableView_) {
        return;
    }
    // The cells take their width from the table, so after resizing the footer button is centred
    // again and the rows are rebuilt.
    tableView_->setGeometry(rect());
    if (QWidget* footer = tableView_->tableFooterView()) {
        footer->resize(width(), kSettingFooterHeight);
        if (auto* logout = footer->findChild<QPushButton*>(QStringLiteral("logoutButton"))) {
            logout->setGeometry((width() - 200) / 2, 30, 200, 40);
        }
    }
    tableView_->reloadData();
}

// Each section asked for gets all four rows.
int SettingRootViewController::numberOfRowsInSection(uikit::TableView*, int) { return kRowCount; }

int SettingRootViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // Row 0 holds the push switch and is taller than the plain rows.
    return indexPath.row == 0 ? 54 : 44;
}

QWidget* SettingRootViewController::cellForRowAtIndexPath(uikit::TableView* tableView,
                                                          const uikit::IndexPath& indexPath) {
    const int row = indexPath.row;
    const int height = heightForRowAtIndexPath(tableView, indexPath);
    const int width = tableView->width();
    auto* cell = new QWidget;
    cell->resize(width, height);
    uikit::Label* label =
        addLabel(cell, QRect(15, 0, 100, height), QString::fromUtf8(kRowTitles[row]), {.color = kHeadingTextColor});
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // A rule along the bottom of each row, starting 10 in from the left.
    addFill(cell, QRect(10, height - 1, width - 10, 1), kRowRuleColor);
    if (row == 0) {
        auto* toggle = new QCheckBox(cell);
        toggle->setObjectName(QStringLiteral("pushSwitch"));
        toggle->setStyleSheet(QStringLiteral(
            "QCheckBox::indicator { width: 51px; height: 31px; }"
            "QCheckBox::indicator:unchecked { image: url(:/images/switch_off.svg); }"
            "QCheckBox::indicator:checked { image: url(:/images/switch_on.svg); }"));
        // Set 15 from the right edge, e.g. x 309 at width 375, and at y 11, which centres the
        // 31-high switch in the 54-high row with one pixel lost to rounding.
        toggle->setGeometry(width - 51 - 15, 11, 51, 31);
        toggle->setChecked(storedCanPush());
        // Only the user's changes ask the server; drawing the stored value asks nothing.
        connect(toggle, &QCheckBox::clicked, this, &SettingRootViewController::pushSwitchChanged);
    } else {
        addImage(cell, QRectF(width - 8.5 - 15, 15, 8.5, 13), QStringLiteral("icon_jingping_.png"));
    }
    return cell;
}

QCheckBox* SettingRootViewController::pushSwitch() const {
    // The switch is found by its object name, so this is null before the table is built or while
    // row 0 has no cell.
    return tableView_ ? tableView_->findChild<QCheckBox*>(QStringLiteral("pushSwitch")) : nullptr;
}

bool SettingRootViewController::storedCanPush() const {
    const auto account = currentAccount();
    // Only "Y" counts as on; no account or any other value shows the switch off.
    return account && account->canPush() == "Y";
}

void SettingRootViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                       const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath);
    didSelectRow(indexPath.row);
}

void SettingRootViewController::didSelectRow(int row) {
    // Row 0 has no case; its switch acts on its own, and any row past 3 does nothing.
    switch (row) {
        case 1:
            pushHidingBottomBar(this, new ModifyPasswordViewController);
            break;
        case 2:
            pushHidingBottomBar(this, new SuggestionViewController);
            break;
        case 3: {
            auto* page = new WebViewController;
            page->setTitle(QStringLiteral("关于我们"));
            page->setWebURL(operatorPage(kAboutUsPage));
            pushHidingBottomBar(this, page);
            break;
        }
        default:
            break;
    }
}


void SettingRootViewController::pushSwitchChanged(bool on) {
    // The click has already flipped the check box, so the new state is what gets sent, as "Y" or
    // "N".
    if (!askSubmitting(pushSwitch(), AccountAnnouncements::kPushMessage, [on](BusinessManager& managers) {
            managers.systemAccountManager().requestIsPushMessage(on ? "Y" : "N");
        })) {
        // Nothing was asked: the switch goes back to what is stored.
        if (QCheckBox* toggle = pushSwitch()) {
            toggle->setChecked(storedCanPush());
        }
    }
}

void SettingRootViewController::requestIsPushMessageRespone_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // A failure of the request itself shows its result text; a request that succeeded but whose
    // update was refused shows the reply's `updateDescript`.
    if (!replySucceeded(reply, "updateResult")) {
        showMessage(replySucceeded(reply) ? screenText(textForKey(reply, "updateDescript")) : resultText(reply));
    } else if (BusinessManager* managers = businessManager()) {
        if (const auto account = currentAccount(*managers)) {
            // The value comes from the reply; a missing `canPush` stores an empty text, which
            // storedCanPush reads as off.
            account->setCanPush(textForKey(reply, "canPush").value_or(""));
            if (!managers->systemAccountManager().save()) {
                // The server holds the choice and the next login reply brings it again; until then
                // the switch shows it from the unsaved record.
                spdlog::warn("the push setting {} was not stored on this phone", account->canPush().value_or(""));
            }
        }
    }
    // Also after a refusal: the switch shows what is stored, not what the server refused.
    tableView_->reloadData();
}

void SettingRootViewController::onLogoutButtonClicked() {
    // After confirmation the screen only posts kLogoutUI and leaves the rest to its observers.
    confirm(QStringLiteral("您确定退出吗？"), [] { defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI); },
            this);
}

}  // namespace briarton
