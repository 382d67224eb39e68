/*
 * Shows the stored community activities in a table, built on StoredRowsListViewController.
 * viewDidLoad adds the table and hands the base the manager's three requests and the two
 * announcements. readRows copies the manager's records into objectArray_, and the table callbacks
 * draw and open rows from that copy. Each 192-high row has a 135-high picture with a right-aligned
 * status over it, the title and the local creation time. A tap pushes a web page on the activity's
 * detail address, with the login token added.
 */
#include "ViewController/Home/ActivityListViewController.h"

#include <QLabel>

#include "Business/Announcements/ActivityAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Foundation/DateFormatter.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ReplyDesk.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/CommonView/ListRowTap.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Routing/ModuleLinkDispatch.h"
#include "ViewController/Routing/ModuleLinkSource.h"

namespace briarton {

ActivityListViewController::ActivityListViewController(QWidget* parent) : StoredRowsListViewController(parent) {
    setObjectName("ActivityListViewController");
}

ActivityListViewController::~ActivityListViewController() = default;

void ActivityListViewController::viewDidLoad() {
    StoredRowsListViewController::viewDidLoad();
    showCustomNavigationBackButton();
    uikit::TableView* table = addListTable();
    table->setBackgroundColor(Qt::white);
    table->setRowHeight(kRowHeight);
    // The three requests are for the first page, a refresh and the next page; the base picks among
    // them and listens for the list and more-list announcements.
    startList(StoredRowsList::Requests::of(&BusinessManager::activityEntityManager,
                                           &ActivityEntityManager::requestActivityList,
                                           &ActivityEntityManager::requestRefreshActivityList,
                                           &ActivityEntityManager::requestMoreActivityList),
              ActivityAnnouncements::kList, ActivityAnnouncements::kMoreList);
}

void ActivityListViewController::readRows() {
    BusinessManager* managers = businessManager();
    // With no business manager the list empties rather than keeping the rows it had.
    objectArray_ = managers ? managers->activityEntityManager().allActivityEntitys() : ActivityEntityManager::Records{};
}

int ActivityListViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(objectArray_.size());
}

QWidget* ActivityListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int width = this->width();
    // The formatter is made once per cell and gives the creation time in the local zone as
    // year-month-day hours:minutes:seconds.
    const DateFormatter format(DateFormatter::Zone::Local, "yyyy-MM-dd HH:mm:ss");
    const auto& activity = objectArray_[indexPath.row];
    auto* row = new QWidget;
    row->setObjectName("activityRow");
    auto* picture = new QLabel(row);
    picture->setGeometry(0, 0, width, 135);
    picture->setScaledContents(true);
    showPicture(picture, activity->smallPicUrl(), "pic.png");
    // A missing status or title gives an empty label rather than no label, so every row has the
    // same three labels at the same places.
    addLabel(row, {0, 20, width - 10, 13}, QString::fromStdString(activity->statusDesc().value_or("")),
             {.fontSize = 13, .color = Qt::white, .alignment = Qt::AlignRight | Qt::AlignVCenter});
    addLabel(row, {10, 145, width - 20, 15}, QString::fromStdString(activity->title().value_or("")),
             {.color = kHeadingTextColor});
    // A missing creation time leaves the time label empty.
    const auto created = activity->createTime();
    addLabel(row, {10, 170, width - 20, 12},
             created ? QString::fromStdString(format.stringFromDate(*created)) : QString(),
             {.fontSize = 12, .color = kSecondaryTextColor});
    return row;
}

void ActivityListViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                         const uikit::IndexPath& indexPath) {
    // The row is deselected without animation, so no highlight lingers once the page is pushed.
    tableView->deselectRowAtIndexPath(indexPath, false);
    // objectArray_ is indexed below only after this returns a navigation controller; when it
    // returns none, the tap does nothing.
    uikit::NavigationController* navigation = navigationForRowTap(*this, indexPath.row, objectArray_.size());
    if (!navigation) {
        return;
    }
    auto* page = new WebViewController;
    page->setTitle(QStringLiteral("活动详情"));
    page->setHidesBottomBarWhenPushed(true);
    // An absent detail address gives an empty one, and the token is added only as far as the
    // module link source's mayReceiveToken allows.
    page->setWebURL(QString::fromStdString(addressWithToken(objectArray_[indexPath.row]->detailUrl().value_or(""),
                                                            currentLoginToken(), moduleLinkSource().mayReceiveToken)));
    navigation->pushViewController(page, true);
}

}  // namespace briarton
