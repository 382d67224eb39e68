/*
 * Shows the user's house bindings grouped by community in a plain table, with a footer holding the
 * add button, notes for a review that takes long and the property's service number. Each
 * appearance asks for the list and for the call-center numbers; their replies replace the table
 * data and rebuild the footer. A swipe's "删除" sends a delete for the binding's checkId, and a
 * successful answer keeps the overlay up and asks for the list again, whose reply hides it. The
 * footer is laid out from the table's width, so it is built again on every resize and whenever the
 * number changes.
 */
#include "ViewController/Account/UserPermissonRootViewController.h"

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/BindingRows.h"
#include "ViewController/CommonView/FormButtons.h"
#include "ViewController/Account/UserAuthenticationViewController.h"
#include "ViewController/Base/PhoneCall.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/CMTButtonValue.h"

namespace briarton {

namespace {

// Base height handed to bindingRowHeight and makeBindingRow; whether a row is the last of its
// section is passed to them separately.
constexpr int kPermissionRowHeight = 40;
const LabelStyle kNote{.fontSize = 10, .color = kSecondaryTextColor};

}  // namespace

void UserPermissonRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("用户认证"));
    showCustomNavigationBackButton();
    // The table must exist before buildFooter, which reads its viewport width.
    tableView_ = addPlainTableView(this);
    buildFooter();

    observe(AccountAnnouncements::kAuthentificationHouseList,
            &UserPermissonRootViewController::onAuthentificationListResponse_UI);
    // Each deletion's answer counts, also when a second row was deleted before the first answered.
    observe(AccountAnnouncements::kDeleteRegisterHouse, &UserPermissonRootViewController::onDeleteRegisterHouseResponse_UI,
            Take::Each);
    observe(AccountAnnouncements::kCallCenterList, &UserPermissonRootViewController::onCallCenterListResponse_UI);
}

void UserPermissonRootViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Both requests run on every appearance, so a binding added on the pushed form shows once this
    // screen is back on top.
    requestList();
    ask(AccountAnnouncements::kCallCenterList,
        [](BusinessManager& managers) { managers.systemAccountManager().requestCallCenterList(); });
}

void UserPermissonRootViewController::requestList() {
    ask(AccountAnnouncements::kAuthentificationHouseList,
        [](BusinessManager& managers) { managers.systemAccountManager().requestUserAuthentificationList(); });
}

void UserPermissonRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // Guards against a resize that comes before viewDidLoad has made the table.
    if (tableView_) {
        tableView_->setGeometry(rect());
        // The footer's widths and the number's placement depend on the width, so it is built
        // again.
        buildFooter();
    }
}

void UserPermissonRootViewController::buildFooter() {
    // Everything is placed from the viewport width: with w = 375 the add button sits at x = (375 −
    // 247) / 2 = 64 and each note is 355 wide.
    const int w = tableView_->viewport()->width();
    // A number counts only once the call-center reply gave a non-empty one; until then the footer
    // has no number button.
    const bool hasNumber = telNumber_ && !telNumber_->isEmpty();
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    auto* add = addFormButton(footer, QStringLiteral("addAuthenticationButton"), QStringLiteral("添加用户认证"), 17);
    add->setGeometry((w - 247) / 2, 15, 247, 40);
    connect(add, &QAbstractButton::clicked, this, &UserPermissonRootViewController::addAuthentication);
    addLabel(footer, QRect(10, 70, w - 20, 10), QStringLiteral("说明：若长时间处于待审核状态。"),
             {.fontSize = 10, .color = kSecondaryTextColor, .shrinkToFit = true});

    QString owner = QStringLiteral("业主：登录手机号是否同物业处留的电话一致，并请致电物业修改或指导操作");
    // Without a number the owner's note ends with the ';' itself; with one, the ';' follows the
    // number instead.
    if (!hasNumber) {
        owner += QLatin1Char(';');
    }
    const int ownerHeight = heightOfText(owner, 10, w - 20);
    addLabel(footer, QRect(10, 82, w - 20, ownerHeight), owner, {.fontSize = 10, .color = kSecondaryTextColor, .multiLine = true})
        ->setObjectName(QStringLiteral("ownerNote"));
    // Where the family note starts unless the number takes a line of its own: 2 below the owner's
    // note.
    int below = 82 + ownerHeight + 2;
    if (hasNumber) {
        // On narrow screens the number follows the end of the owner's text on its second line.
        const bool ownLine = w > 320;
        // E.g. w = 375 and an owner's note 24 high: the number sits at y = 82 + 24 + 5 = 111 and
        // the family note at 82 + 24 + 20 = 126; at w = 320 the number sits at the fixed (50, 96)
        // and the family note stays at 82 + 24 + 2 = 108.
        const QRect frame = ownLine ? QRect(10, 82 + ownerHeight + 5, 100, 10) : QRect(50, 96, 100, 10);
        auto* number = new CMTButtonValue(footer);
        number->setObjectName(QStringLiteral("telButton"));
        number->setGeometry(frame);
        number->setText(*telNumber_ + QLatin1Char(';'));
        number->setFont(uikit::systemFontOfSize(10));
        number->setTitleColor(kSecondaryTextColor);
        number->setContentHorizontalAlignment(Qt::AlignLeft);
        number->setCursor(Qt::PointingHandCursor);
        // The lambda reads telNumber_ at tap time, so it dials whatever number the member holds
        // then.
        connect(number, &QAbstractButton::clicked, this, [this] { callPhoneNumber(this, *telNumber_); });
        if (ownLine) {
            below = 82 + ownerHeight + 20;
        }
    }
    const QString family = QStringLiteral("业主家属或租户：麻烦请让业主进行通过审核，或致电物业协助解决。");
    const int familyHeight = heightOfText(family, 10, w - 20);
    addLabel(footer, QRect(10, below, w - 20, familyHeight), family,
             {.fontSize = 10, .color = kSecondaryTextColor, .multiLine = true});
    // The footer ends 15 below the family note.
    footer->resize(w, below + familyHeight + 15);
    tableView_->setTableFooterView(footer);
}

void UserPermissonRootViewController::addAuthentication() {
    uikit::NavigationController* navigation = navigationController();
    // Without a navigation controller there is nowhere to push the form, so the button does
    // nothing.
    if (!navigation) {
        return;
    }
    auto* form = new UserAuthenticationViewController;
    // The form gets the stack position right after this screen; if this screen were not on the
    // stack, indexOf's -1 would make it 0.
    form->setJumpToindex(int(navigation->viewControllers().indexOf(this)) + 1);
    form->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(form, true);
}

void UserPermissonRootViewController::onAuthentificationListResponse_UI(const Notification& notification) {
    // Hidden on every answer, failed ones too, so the overlay shown after a delete does not stay
    // up.
    overlay_.hide();
    const Dict reply = replyOf(notification);
    // A failed reply keeps the previous list on screen.
    if (!replySucceeded(reply)) {
        return;
    }
    const auto groups = reply.find("communityList");
    // A missing or non-array communityList empties the table rather than keeping the old rows.
    objectArray_ = groups != reply.end() && groups->is_array() ? *groups : Dict::array();
    tableView_->reloadData();
}

void UserPermissonRootViewController::onCallCenterListResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    const auto phones = reply.find("objectArray");
    // The number comes from the second entry, so a failed reply or fewer than two entries leave
    // the current number and footer as they are.
    if (!replySucceeded(reply) || phones == reply.end() || !phones->is_array() || phones->size() < 2) {
        return;
    }
    telNumber_ = screenText(phones->at(1), "phoneNo");
    // Built again so the number button appears or changes at once.
    buildFooter();
}

int UserPermissonRootViewController::bindingCount(int section) const {
    return bindingCountIn(objectArray_, section, "matchList");
}

// deleteRow treats a null result as nothing to delete; cellForRowAtIndexPath dereferences it,
// relying on the table asking only for rows that numberOfRowsInSection counted.
const Dict* UserPermissonRootViewController::bindingAt(const uikit::IndexPath& indexPath) const {
    return bindingIn(objectArray_, indexPath.section, indexPath.row, "matchList");
}

int UserPermissonRootViewController::numberOfSectionsInTableView(uikit::TableView*) { return int(objectArray_.size()); }

int UserPermissonRootViewController::numberOfRowsInSection(uikit::TableView*, int section) {
    return bindingCount(section);
}

int UserPermissonRootViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // Only the last row of each section is flagged: for a section of 3 bindings, row 2 gets
    // bindingRowHeight's last-row height.
    return bindingRowHeight(kPermissionRowHeight, indexPath.row == bindingCount(indexPath.section) - 1);
}

QWidget* UserPermissonRootViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const Dict& binding = *bindingAt(indexPath);
    return makeBindingRow(tableView_->viewport()->width(), kPermissionRowHeight,
                          indexPath.row == bindingCount(indexPath.section) - 1, screenText(binding, "houseDetail"),
                          screenText(binding, "checkType"), screenText(binding, "certificateStatus"));
}

int UserPermissonRootViewController::heightForHeaderInSection(uikit::TableView*, int) { return 44; }

QWidget* UserPermissonRootViewController::viewForHeaderInSection(uikit::TableView*, int section) {
    const int w = tableView_->viewport()->width();
    auto* header = new QWidget;
    header->resize(w, 44);
    // The community name is indented by two spaces inside the 10-pixel margin.
    addLabel(header, QRect(10, 0, w - 20, 44), QStringLiteral("  ") + screenText(objectArray_.at(section), "communityName"),
             {.color = kHighlightColor, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("communityName"));
    return header;
}

QStringList UserPermissonRootViewController::editActionsForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath&) {
    return {QStringLiteral("删除")};
}

void UserPermissonRootViewController::commitEditActionForRowAtIndexPath(uikit::TableView*, int,
                                                                         const uikit::IndexPath& indexPath) {
    // With a single action offered, its index is not looked at.
    deleteRow(indexPath);
}

void UserPermissonRootViewController::deleteRow(const uikit::IndexPath& indexPath) {
    const Dict* binding = bindingAt(indexPath);
    // A stale index or a missing business manager sends nothing.
    if (!binding || !businessManager()) {
        return;
    }
    const auto checkId = textForKey(*binding, "checkId");
    // The checkId, or an empty text if the binding has none, is passed first to askSubmitting and
    // sent as the id; the call captures checkId by reference, so it has to run before deleteRow
    // returns.
    askSubmitting(checkId.value_or(""), nullptr, AccountAnnouncements::kDeleteRegisterHouse,
                  [&checkId](BusinessManager& managers) { managers.systemAccountManager().requestDeleteRegisterHouse(checkId); });
}

void UserPermissonRootViewController::onDeleteRegisterHouseResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // Success is read under the deleteResult key; anything else shows the reply's result text and
    // leaves the list as it is.
    if (replySucceeded(reply, "deleteResult")) {
        // The row goes with the next list; the overlay stays until it arrives.
        overlay_.show(this);
        requestList();
        return;
    }
    showMessage(resultText(reply));
}

}  // namespace briarton
