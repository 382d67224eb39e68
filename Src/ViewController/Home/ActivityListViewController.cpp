#include "ViewController/Home/ActivityListViewController.h"

#include <QLabel>

#include "Business/Announcements/ActivityAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Foundation/DateFormatter.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/CommonView/ListRowTap.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Routing/ModuleLinkDispatch.h"
#include "ViewController/Routing/ModuleLinkSource.h"

namespace briarton {

namespace {

QLabel* label(QWidget* row, QRect frame, int points, const QString& style, Qt::Alignment alignment) {
    auto* text = new uikit::Label(row);
    text->setGeometry(frame);
    text->setFont(uikit::systemFontOfSize(points));
    text->setAlignment(alignment | Qt::AlignVCenter);
    text->setStyleSheet(style);
    return text;
}

}  // namespace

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
    startList(StoredRowsList::Requests::of(&BusinessManager::activityEntityManager,
                                           &ActivityEntityManager::requestActivityList,
                                           &ActivityEntityManager::requestRefreshActivityList,
                                           &ActivityEntityManager::requestMoreActivityList),
              ActivityAnnouncements::kList.ui(), ActivityAnnouncements::kMoreList.ui());
}

void ActivityListViewController::readRows() {
    objectArray_ = BusinessManager::hasSharedManager()
                       ? BusinessManager::sharedManager().activityEntityManager().allActivityEntitys()
                       : ActivityEntityManager::Records{};
}

int ActivityListViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(objectArray_.size());
}

QWidget* ActivityListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int width = this->width();
    const DateFormatter format(DateFormatter::Zone::Local, "yyyy-MM-dd HH:mm:ss");
    const auto& activity = objectArray_[indexPath.row];
    auto* row = new QWidget;
    row->setObjectName("activityRow");
    auto* picture = new QLabel(row);
    picture->setGeometry(0, 0, width, 135);
    picture->setScaledContents(true);
    showPicture(picture, activity->smallPicUrl(), "pic.png");
    label(row, {0, 20, width - 10, 13}, 13, "color: white; background: transparent;", Qt::AlignRight)
        ->setText(QString::fromStdString(activity->statusDesc().value_or("")));
    label(row, {10, 145, width - 20, 15}, 15, "color: rgb(53, 50, 53); background: transparent;", Qt::AlignLeft)
        ->setText(QString::fromStdString(activity->title().value_or("")));
    const auto created = activity->createTime();
    label(row, {10, 170, width - 20, 12}, 12, "color: rgb(153, 153, 153); background: transparent;", Qt::AlignLeft)
        ->setText(created ? QString::fromStdString(format.stringFromDate(*created)) : QString());
    return row;
}

void ActivityListViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                         const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, false);
    uikit::NavigationController* navigation = navigationForRowTap(*this, indexPath.row, objectArray_.size());
    if (!navigation) {
        return;
    }
    auto* page = new WebViewController;
    page->setTitle(QStringLiteral("活动详情"));
    page->setHidesBottomBarWhenPushed(true);
    page->setWebURL(QString::fromStdString(addressWithToken(objectArray_[indexPath.row]->detailUrl().value_or(""),
                                                            currentLoginToken(), moduleLinkSource().mayReceiveToken)));
    navigation->pushViewController(page, true);
}

}  // namespace briarton
