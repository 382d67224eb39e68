#include "ViewController/Home/visitor/VisitorHistoryListViewController.h"

#include <QLabel>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/VistorEntityManager.h"
#include "Business/Announcements/VistorAnnouncements.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Home/visitor/Logic/VisitorPassState.h"

namespace briarton {

namespace {

bool succeeded(const Notification& notification) {
    return notification.userInfo && textForKey(*notification.userInfo, "ResultCode") == "0";
}

QLabel* rowLabel(QWidget* parent, const QString& name, const QString& text, QRect frame, const QColor& colour) {
    auto* label = new uikit::Label(text, parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(uikit::systemFontOfSize(13));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

VisitorHistoryListViewController::~VisitorHistoryListViewController() = default;

void VisitorHistoryListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    tableView_ = new uikit::TableView(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setBackgroundColor(Qt::white);
    tableView_->setRowHeight(kRowHeight);
    tableView_->setRefreshEnabled(true);
    tableView_->setLoadMoreEnabled(true);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setGeometry(rect());
    tableView_->show();

    showCustomNavigationBackButton();
    readStoredPasses();
    NotificationCenter& center = defaultNotificationCenter();
    listObservation_ = center.addObserver(VistorAnnouncements::kList.ui(),
                                          [this](const Notification& n) { onRequesVistorListResponse_UI(n); });
    moreObservation_ = center.addObserver(VistorAnnouncements::kMoreList.ui(),
                                          [this](const Notification& n) { onRequestMoreVistorListResponse_UI(n); });
    tableView_->reloadData();
}

void VisitorHistoryListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    requestNewest();
}

void VisitorHistoryListViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

void VisitorHistoryListViewController::requestNewest() {
    if (!BusinessManager::hasSharedManager()) {
        return;
    }
    VistorEntityManager& manager = BusinessManager::sharedManager().vistorEntityManager();
    if (objectArray_.empty()) {
        manager.requestVistorList();
    } else {
        manager.requestRefreshVistorList();
    }
}

void VisitorHistoryListViewController::readStoredPasses() {
    objectArray_.clear();
    if (!BusinessManager::hasSharedManager()) {
        return;
    }
    for (const auto& pass : BusinessManager::sharedManager().vistorEntityManager().vistorEntitys()) {
        objectArray_.push_back({pass->propertyName().value_or(""), pass->startDate().value_or(""),
                                pass->endDate().value_or(""), pass->canUsedTimes().value_or(""), pass->isEffect()});
    }
}

int VisitorHistoryListViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(objectArray_.size());
}

QWidget* VisitorHistoryListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const Row& pass = objectArray_.at(static_cast<std::size_t>(indexPath.row));
    auto* cell = new QWidget;
    const int width = tableView_->viewport()->width();
    const struct {
        const char* caption;
        const char* name;
        std::string value;
    } lines[] = {
        {"访问地址 : ", "propertyName", pass.propertyName},
        {"有效期起 : ", "startDate", pass.startDate},
        {"有效期止 : ", "endDate", pass.endDate},
        {"有效次数 : ", "canUsedTimes", pass.canUsedTimes},
        {"是否关闭 : ", "isEffect", visitorPassClosedText(pass.isEffect)},
    };
    int y = 20;
    for (const auto& line : lines) {
        rowLabel(cell, QString::fromLatin1(line.name) + QStringLiteral("Caption"), QString::fromUtf8(line.caption),
                 QRect(10, y, 80, 20), QColor(153, 153, 153));
        rowLabel(cell, QString::fromLatin1(line.name), QString::fromStdString(line.value),
                 QRect(95, y, width - 95, 20), QColor(83, 83, 83));
        y += 33;
    }
    auto* band = new QWidget(cell);
    band->setGeometry(0, 185, width, 10);
    band->setStyleSheet(QStringLiteral("background: rgb(227, 227, 227);"));
    return cell;
}

void VisitorHistoryListViewController::tableViewDidTriggerRefresh(uikit::TableView*) {
    isRequestNewNews_ = true;
    requestNewest();
}

void VisitorHistoryListViewController::tableViewDidTriggerLoadMore(uikit::TableView* tableView) {
    if (isLoadingHistory_ || objectArray_.empty()) {
        if (!isLoadingHistory_) {
            tableView->endLoadingMore();
        }
        return;
    }
    isLoadingHistory_ = true;
    loadHistoryNews();
}

void VisitorHistoryListViewController::loadHistoryNews() {
    if (BusinessManager::hasSharedManager()) {
        BusinessManager::sharedManager().vistorEntityManager().requestMoreVistorList();
    }
    isLoadingHistory_ = true;
}

void VisitorHistoryListViewController::onRequesVistorListResponse_UI(const Notification& notification) {
    if (isRequestNewNews_) {
        isRequestNewNews_ = false;
        tableView_->endRefreshing();
    }
    if (succeeded(notification)) {
        readStoredPasses();
        tableView_->reloadData();
    }
}

void VisitorHistoryListViewController::onRequestMoreVistorListResponse_UI(const Notification& notification) {
    if (succeeded(notification)) {
        readStoredPasses();
        tableView_->reloadData();
    }
    tableView_->endLoadingMore();
    isLoadingHistory_ = false;
}

}  // namespace briarton
