/*
 * Lists the houses the account is certified for, in a table that this controller feeds as both
 * data source and delegate. The list lives in objectArray_. It is set by the opener or by a
 * successful register-house-list reply, and each appearance asks again while it is still unset. In
 * select mode a tapped row hands its house to the delegate and pops the screen.
 */
#include "ViewController/Account/AccountListRootViewController.h"

#include <string>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/CertifiedHouse.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

namespace {

constexpr int kRowHeight = 44;

}  // namespace

void AccountListRootViewController::setObjectArray(const Dict& houses) {
    // A value that is not an array becomes an empty list; the list is then set, so later
    // appearances ask no more.
    objectArray_ = houses.is_array() ? houses : Dict::array();
    if (tableView_) {
        tableView_->reloadData();
    }
}

AccountListRootViewDelegate* AccountListRootViewController::accountListRootViewDelegate() const {
    // A QObject delegate is given only while delegateObject_ still holds it; a plain delegate is
    // given as set.
    return delegateIsObject_ && !delegateObject_ ? nullptr : delegate_;
}

void AccountListRootViewController::setAccountListRootViewDelegate(AccountListRootViewDelegate* delegate) {
    delegate_ = delegate;
    delegateObject_ = dynamic_cast<QObject*>(delegate);
    // A null delegate counts as no object and is given back as null.
    delegateIsObject_ = delegateObject_ != nullptr;
}

void AccountListRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("已认证房产"));
    showCustomNavigationBackButton();

    tableView_ = new uikit::TableView(this);
    tableView_->setBackgroundColor(Qt::transparent);
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setRowHeight(kRowHeight);
    tableView_->setGeometry(rect());
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->show();

    observe(AccountAnnouncements::kRegisterHouseList, &AccountListRootViewController::requestRegisterHouseListResponse_UI);
    // With no list yet, numberOfRows is 0 and the table loads empty.
    tableView_->reloadData();
}

void AccountListRootViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Asked until one answer succeeds; a list given by the opener is shown as it is.
    if (!objectArray_) {
        ask(AccountAnnouncements::kRegisterHouseList,
            [](BusinessManager& managers) { managers.systemAccountManager().requestRegisterHouseList(); });
    }
}

void AccountListRootViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

void AccountListRootViewController::requestRegisterHouseListResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply)) {
        return;
    }
    // A success without objectArray shows an empty list and stops further asks.
    const auto houses = reply.find("objectArray");
    setObjectArray(houses != reply.end() ? *houses : Dict::array());
}

int AccountListRootViewController::numberOfRows() const {
    return objectArray_ ? static_cast<int>(objectArray_->size()) : 0;
}

void AccountListRootViewController::didSelectRow(int row) {
    // Outside select mode a tap does nothing, and rows out of range are ignored.
    if (!isSelectHouse_ || row < 0 || row >= numberOfRows()) {
        return;
    }
    const Dict house = objectArray_->at(row);
    if (AccountListRootViewDelegate* delegate = accountListRootViewDelegate()) {
        // The delegate gets the house before the pop, while this screen is still on the stack.
        delegate->selectHouse(house);
    }
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

int AccountListRootViewController::numberOfRowsInSection(uikit::TableView*, int) { return numberOfRows(); }

void AccountListRootViewController::deselectRowDelay() {
    if (tableView_) {
        tableView_->deselectSelectedRow(true);
    }
}

void AccountListRootViewController::didSelectRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    didSelectRow(indexPath.row);
}

QWidget* AccountListRootViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // The width is measured against the table's full content height, rows × 44; five rows give
    // 220.
    const int w = rowWidthIn(tableView_, numberOfRows() * kRowHeight);
    // objectArray_ is read without a check, so this relies on the row being below numberOfRows.
    const Dict& house = objectArray_->at(indexPath.row);
    auto* cell = new QWidget;
    cell->resize(w, kRowHeight);
    addLabel(cell, QRect(10, 0, 200, kRowHeight), screenText(house, "houseDetail"))
        ->setObjectName(QStringLiteral("houseDetail"));
    // At w 320 the identity label spans 170 to 260 and the status label spans 265 to 310.
    addLabel(cell, QRect(w - 60 - 90, 0, 90, kRowHeight), identityTextOfCheckType(screenText(house, "checkType")),
             {.alignment = Qt::AlignRight | Qt::AlignVCenter, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("checkType"));
    const BindingState state = bindingStateOf(screenText(house, "certificateStatus"));
    addLabel(cell, QRect(w - 10 - 45, 0, 45, kRowHeight), state.text,
             {.fontSize = 10, .color = state.color, .alignment = Qt::AlignRight | Qt::AlignVCenter, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("certificateStatus"));
    addFill(cell, QRect(10, kRowHeight - 1, w - 20, 1), kSeparatorColor);
    letMouseThrough(cell);
    return cell;
}

}  // namespace briarton
