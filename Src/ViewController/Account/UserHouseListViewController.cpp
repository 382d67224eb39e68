/*
 * Lists the houses bound to the account. Each house is a section whose header names the community
 * and the house, and whose rows are the accounts under it. The list is requested on every
 * appearance and after each successful deletion. Rows are built from the cached objectArray_
 * through the shared binding-row helpers. Accounts are added through a footer button when there is
 * exactly one house, or through a button in each header when there are several. Swiping a row
 * offers deletion, which is refused for the logged-in account itself.
 */
#include "ViewController/Account/UserHouseListViewController.h"

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountDetailViewController.h"
#include "ViewController/Account/BindingRows.h"
#include "ViewController/Account/NewRelevanceHouseViewController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/CMTButtonValue.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

// The row height is passed to the binding-row helpers. The header is 60 px of white plus a 1 px
// separator, which is why heightForHeaderInSection returns 61.
constexpr int kHouseRowHeight = 39;
constexpr int kHouseHeaderHeight = 60;

}  // namespace

void UserHouseListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("房下账号"));
    showCustomNavigationBackButton();
    tableView_ = addPlainTableView(this);

    observe(AccountAnnouncements::kRelevanceMyHouseList, &UserHouseListViewController::onRelevanceMyHouseListResponse_UI);
    // Each deletion's answer counts, also when a second row was deleted before the first answered.
    observe(AccountAnnouncements::kDeleteRelevanceHouse, &UserHouseListViewController::onDeleteRelevanceHouseResponse_UI,
            Take::Each);
}

void UserHouseListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The list is fetched again on each appearance, so changes made on pushed screens show on
    // return.
    requestList();
}

void UserHouseListViewController::requestList() {
    ask(AccountAnnouncements::kRelevanceMyHouseList,
        [](BusinessManager& managers) { managers.systemAccountManager().requestRelevanceMyHouseList(); });
}

void UserHouseListViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        // The footer is rebuilt at the new width, but only once it has been set.
        if (tableView_->tableFooterView()) {
            setOneHouseFooter();
        }
    }
}

void UserHouseListViewController::onRelevanceMyHouseListResponse_UI(const Notification& notification) {
    overlay_.hide();
    const Dict reply = replyOf(notification);
    if (!replySucceeded(reply)) {
        return;
    }
    const auto houses = reply.find("objectArray");
    // Anything but an array under objectArray is read as no houses.
    objectArray_ = houses != reply.end() && houses->is_array() ? *houses : Dict::array();
    // Once set, the footer stays for the life of the screen; its button acts only with one house.
    if (objectArray_.size() == 1) {
        setOneHouseFooter();
    }
    tableView_->reloadData();
}

void UserHouseListViewController::setOneHouseFooter() {
    auto* footer = new QWidget;
    // The footer is 70 px tall, with its 247 px button centred 15 px from the top.
    footer->resize(tableView_->viewport()->width(), 70);
    auto* add = addFormButton(footer, QStringLiteral("addAccountButton"), QStringLiteral("添加账号"), 17);
    add->setGeometry((footer->width() - 247) / 2, 15, 247, 40);
    connect(add, &QAbstractButton::clicked, this, [this] {
        if (objectArray_.size() == 1) {
            addAccount(screenText(objectArray_.at(0), "houseId"));
        }
    });
    tableView_->setTableFooterView(footer);
}

void UserHouseListViewController::addAccount(const QString& houseId) {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto* add = new NewRelevanceHouseViewController;
    add->setHouseId(houseId);
    add->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(add, true);
}

int UserHouseListViewController::accountCount(int section) const {
    // Accounts are read from each house's objectArray2.
    return bindingCountIn(objectArray_, section, "objectArray2");
}

const Dict* UserHouseListViewController::accountAt(const uikit::IndexPath& indexPath) const {
    return bindingIn(objectArray_, indexPath.section, indexPath.row, "objectArray2");
}

int UserHouseListViewController::numberOfSectionsInTableView(uikit::TableView*) { return int(objectArray_.size()); }

int UserHouseListViewController::numberOfRowsInSection(uikit::TableView*, int section) {
    return accountCount(section);
}

int UserHouseListViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // The last row of a section gets its own height from bindingRowHeight.
    return bindingRowHeight(kHouseRowHeight, indexPath.row == accountCount(indexPath.section) - 1);
}

QWidget* UserHouseListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const Dict& account = *accountAt(indexPath);
    return makeBindingRow(tableView_->viewport()->width(), kHouseRowHeight,
                          indexPath.row == accountCount(indexPath.section) - 1, screenText(account, "userAccount"),
                          screenText(account, "checkType"), screenText(account, "certificateStatus"));
}

int UserHouseListViewController::heightForHeaderInSection(uikit::TableView*, int) { return kHouseHeaderHeight + 1; }

QWidget* UserHouseListViewController::viewForHeaderInSection(uikit::TableView*, int section) {
    const Dict& house = objectArray_.at(section);
    const int w = tableView_->viewport()->width();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("houseHeader"));
    header->resize(w, kHouseHeaderHeight + 1);
    addFill(header, QRect(0, 0, w, kHouseHeaderHeight), Qt::white);
    // Two leading spaces indent the names. The labels shrink to fit the width left after the 85 px
    // reserved on the right for the button.
    addLabel(header, QRect(10, 10, w - 85, 15), QStringLiteral("  ") + screenText(house, "communityName"),
             {.shrinkToFit = true})
        ->setObjectName(QStringLiteral("communityName"));
    addLabel(header, QRect(10, 35, w - 85, 15), QStringLiteral("  ") + screenText(house, "houseName"),
             {.shrinkToFit = true})
        ->setObjectName(QStringLiteral("houseName"));
    addFill(header, QRect(10, kHouseHeaderHeight, w - 20, 1), kSeparatorColor);
    // With a single house, the footer button adds accounts instead of a header button.
    if (objectArray_.size() > 1) {
        auto* add = addImageButton(header, QRect(w - 80, 16, 70, 28), QStringLiteral("添加账号"),
                                   QStringLiteral("button_down.png"), 13, kDarkTextColor);
        add->setObjectName(QStringLiteral("addAccountButton"));
        // The house id travels on the button as a std::any holding a QString, which the click
        // handler unpacks.
        add->setMyValue(screenText(house, "houseId"));
        connect(add, &QAbstractButton::clicked, this,
                [this, add] { addAccount(std::any_cast<QString>(add->myValue())); });
    }
    return header;
}

void UserHouseListViewController::deselectRowDelay() {
    if (tableView_) {
        tableView_->deselectSelectedRow(true);
    }
}

void UserHouseListViewController::didSelectRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const Dict* account = accountAt(indexPath);
    uikit::NavigationController* navigation = navigationController();
    // Only accounts whose certificateStatus is "02" open the review screen; a tap on any other row
    // does nothing.
    if (!account || !navigation || textForKey(*account, "certificateStatus") != "02") {
        return;
    }
    auto* review = new AccountDetailViewController;
    review->setADic(*account);
    review->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(review, true);
}

QStringList UserHouseListViewController::editActionsForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath&) {
    return {QStringLiteral("删除")};
}

void UserHouseListViewController::commitEditActionForRowAtIndexPath(uikit::TableView*, int,
                                                                     const uikit::IndexPath& indexPath) {
    deleteRow(indexPath);
}

void UserHouseListViewController::deleteRow(const uikit::IndexPath& indexPath) {
    const Dict* account = accountAt(indexPath);
    BusinessManager* installed = businessManager();
    if (!account || !installed) {
        return;
    }
    // The row of the logged-in account cannot be deleted.
    if (textForKey(*account, "userAccount") == installed->systemAccountManager().curLoginAccountUserID()) {
        showMessage(QStringLiteral("亲，不能删除自己喔！"));
        return;
    }
    const auto checkId = textForKey(*account, "checkId");
    // A missing checkId becomes an empty key for askSubmitting, and no button is passed because
    // the action comes from a swipe.
    askSubmitting(checkId.value_or(""), nullptr, AccountAnnouncements::kDeleteRelevanceHouse,
                  [&checkId](BusinessManager& managers) { managers.systemAccountManager().requestDeleteRelevanceMyHouse(checkId); });
}

void UserHouseListViewController::onDeleteRelevanceHouseResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // On success, the whole list is fetched again instead of the row being removed locally.
    if (replySucceeded(reply, "deleteResult")) {
        // The overlay stays until the list reply.
        overlay_.show(this);
        requestList();
        return;
    }
    // A failed deletion leaves the list as it was and shows the server's text.
    showMessage(resultText(reply));
}

}  // namespace briarton
