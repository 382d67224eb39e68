#include "ViewController/Home/ActivityListViewController.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/TableRow.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/HomePictures.h"
#include "ViewController/Home/ModuleLinkDispatch.h"
#include "ViewController/Home/ModuleLinkSource.h"

namespace briarton {

namespace {

constexpr const char* kListUI = "REQUEST_ACTIVITY_LIST_RESPONSE_UI";
constexpr const char* kMoreListUI = "REQUEST_ACTIVITY_MORELIST_RESPONSE_UI";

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
    setFocusPolicy(Qt::StrongFocus);
    tableView_ = new QScrollArea(this);
    tableView_->setObjectName("tableView");
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableContent_ = new QWidget;
    tableContent_->setStyleSheet("background: white;");
    tableView_->setWidget(tableContent_);
    footer_ = new QLabel(QStringLiteral("…"), tableContent_);
    footer_->setObjectName("footerIndicator");
    footer_->hide();
    connect(tableView_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        QScrollBar* bar = tableView_->verticalScrollBar();
        if (bar->maximum() > 0 && value >= bar->maximum()) {
            loadMore();
        }
    });
    readRows();
    reloadTable();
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

void ActivityListViewController::loadMore() {
    ActivityEntityManager* manager = activities();
    if (loadingMore_ || objectArray_.empty() || !manager) {
        return;
    }
    loadingMore_ = true;
    footer_->show();
    manager->requestMoreActivityList();
}

void ActivityListViewController::onList(const Notification& notification) {
    if (succeeded(notification)) {
        readRows();
        reloadTable();
    }
}

void ActivityListViewController::onMoreList(const Notification& notification) {
    if (succeeded(notification)) {
        readRows();
        reloadTable();
    }
    loadingMore_ = false;
    footer_->hide();
}

void ActivityListViewController::readRows() {
    ActivityEntityManager* manager = activities();
    objectArray_ = manager ? manager->allActivityEntitys() : ActivityEntityManager::Records{};
}

void ActivityListViewController::reloadTable() {
    qDeleteAll(rows_);
    rows_.clear();
    const int width = tableView_->viewport()->width() > 0 ? tableView_->viewport()->width() : this->width();
    const DateFormatter format(DateFormatter::Zone::Local, "yyyy-MM-dd HH:mm:ss");
    for (int index = 0; index < static_cast<int>(objectArray_.size()); ++index) {
        const auto& activity = objectArray_[index];
        auto* row = new uikit::TableRow(tableContent_, [this, index] { didSelectRow(index); });
        row->setObjectName("activityRow");
        row->setGeometry(0, index * kRowHeight, width, kRowHeight);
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
        row->show();
        rows_.append(row);
    }
    const int height = static_cast<int>(objectArray_.size()) * kRowHeight;
    footer_->setGeometry((width - 30) / 2, height, 30, 30);
    tableContent_->resize(width, height + 30);
}

void ActivityListViewController::resizeEvent(QResizeEvent*) {
    if (tableView_) {
        tableView_->setGeometry(rect());
        reloadTable();
    }
}

void ActivityListViewController::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
        refresh();
        return;
    }
    BaseViewController::keyPressEvent(event);
}

void ActivityListViewController::didSelectRow(int row) {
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
