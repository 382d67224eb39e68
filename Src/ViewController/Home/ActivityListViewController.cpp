#include "ViewController/Home/ActivityListViewController.h"

#include <QLabel>

#include "Business/Announcements/ActivityAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/HomePictures.h"
#include "ViewController/Home/ModuleLinkDispatch.h"
#include "ViewController/Home/ModuleLinkSource.h"

namespace briarton {

namespace {

constexpr const char* kListUI = ActivityAnnouncements::kList.ui();
constexpr const char* kMoreListUI = ActivityAnnouncements::kMoreList.ui();

ActivityEntityManager* activities() {
    return BusinessManager::hasSharedManager() ? &BusinessManager::sharedManager().activityEntityManager() : nullptr;
}

bool succeeded(const Notification& notification) {
    return notification.userInfo && textForKey(*notification.userInfo, "ResultCode") == "0";
}

QLabel* label(QWidget* row, QRect frame, int points, const QString& style, Qt::Alignment alignment) {
    auto* text = new uikit::Label(row);
    text->setGeometry(frame);
    text->setFont(uikit::systemFontOfSize(points));
    text->setAlignment(alignment | Qt::AlignVCenter);
    text->setStyleSheet(style);
    return text;
}

}  // namespace

ActivityListViewController::ActivityListViewController(QWidget* parent) : BaseViewController(parent) {
    setObjectName("ActivityListViewController");
}

void ActivityListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    tableView_ = new uikit::TableView(this);
    tableView_->setObjectName("tableView");
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setBackgroundColor(Qt::white);
    tableView_->setRowHeight(kRowHeight);
    tableView_->setRefreshEnabled(true);
    tableView_->setLoadMoreEnabled(true);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    readRows();
    tableView_->reloadData();
    NotificationCenter& center = defaultNotificationCenter();
    listObservation_ = center.addObserver(kListUI, [this](const Notification& n) { onList(n); });
    moreObservation_ = center.addObserver(kMoreListUI, [this](const Notification& n) { onMoreList(n); });
}

void ActivityListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    refresh();
}

void ActivityListViewController::refresh() {
    ActivityEntityManager* manager = activities();
    if (!manager) {
        return;
    }
    if (objectArray_.empty()) {
        manager->requestActivityList();
    } else {
        manager->requestRefreshActivityList();
    }
}

void ActivityListViewController::tableViewDidTriggerRefresh(uikit::TableView*) { refresh(); }

void ActivityListViewController::tableViewDidTriggerLoadMore(uikit::TableView* tableView) {
    ActivityEntityManager* manager = activities();
    if (objectArray_.empty() || !manager) {
        tableView->endLoadingMore();
        return;
    }
    manager->requestMoreActivityList();
}

void ActivityListViewController::onList(const Notification& notification) {
    tableView_->endRefreshing();
    if (succeeded(notification)) {
        readRows();
        tableView_->reloadData();
    }
}

void ActivityListViewController::onMoreList(const Notification& notification) {
    if (succeeded(notification)) {
        readRows();
        tableView_->reloadData();
    }
    tableView_->endLoadingMore();
}

void ActivityListViewController::readRows() {
    ActivityEntityManager* manager = activities();
    objectArray_ = manager ? manager->allActivityEntitys() : ActivityEntityManager::Records{};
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

void ActivityListViewController::resizeEvent(QResizeEvent*) {
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

void ActivityListViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                         const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, false);
    const int row = indexPath.row;
    if (row >= static_cast<int>(objectArray_.size()) || !navigationController() ||
        navigationController()->topViewController() != this) {
        return;
    }
    const ModuleLinkSource& source = moduleLinkSource();
    const std::string token = BusinessManager::hasSharedManager()
                                  ? BusinessManager::sharedManager().systemAccountManager().curLoginAccountToken()
                                  : std::string();
    auto* page = new WebViewController;
    page->setTitle(QStringLiteral("活动详情"));
    page->setHidesBottomBarWhenPushed(true);
    page->setWebURL(QString::fromStdString(
        addressWithToken(objectArray_[row]->detailUrl().value_or(""), token, source.mayReceiveToken)));
    navigationController()->pushViewController(page, true);
}

}  // namespace briarton
