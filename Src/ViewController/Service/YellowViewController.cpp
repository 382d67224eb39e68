#include "ViewController/Service/YellowViewController.h"

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "ViewController/Base/PhoneCall.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Account/AccountScreenSupport.h"

namespace briarton {

namespace {

}  // namespace

std::string YellowViewController::sortId() const { return screenText(dataDic_, "sortId").toStdString(); }

void YellowViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    tableView_ = new uikit::TableView(this);
    tableView_->setBackgroundColor(Qt::white);
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setRefreshEnabled(true);
    tableView_->setLoadMoreEnabled(true);
    tableView_->setGeometry(rect());
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->show();

    if (SystemConfigManager* manager = configManager()) {
        manager->requestYellowPageList(sortId(), "1");
    }
    NotificationCenter& center = defaultNotificationCenter();
    listObservation_ = center.addObserver(ConfigAnnouncements::kYellowPageList.ui(),
                                          [this](const Notification& n) { onRequestYellowPageListResponse_UI(n); });
    moreObservation_ = center.addObserver(ConfigAnnouncements::kYellowPageMore.ui(),
                                          [this](const Notification& n) { onRequestMoreYellowPageListResponse_UI(n); });
    tableView_->reloadData();
}

void YellowViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        tableView_->reloadData();
    }
}

void YellowViewController::tableViewDidTriggerRefresh(uikit::TableView*) {
    isRequestNewNews_ = true;
    if (SystemConfigManager* manager = configManager()) {
        manager->requestYellowPageList(sortId(), YellowPageList::refreshPage());
    }
}

void YellowViewController::tableViewDidTriggerLoadMore(uikit::TableView*) {
    const auto page = list_.startLoadingMore();
    if (!page) {
        tableView_->endLoadingMore();
        return;
    }
    if (SystemConfigManager* manager = configManager()) {
        manager->requestYellowPageMore(sortId(), *page);
    }
}

void YellowViewController::onRequestYellowPageListResponse_UI(const Notification& notification) {
    if (std::exchange(isRequestNewNews_, false)) {
        tableView_->endRefreshing();
    }
    const Dict reply = notification.userInfo ? *notification.userInfo : Dict::object();
    const std::size_t before = list_.objectArray().size();
    list_.onListReply(reply);
    if (textForKey(reply, "ResultCode") == "0" || list_.objectArray().size() != before) {
        tableView_->reloadData();
    }
}

void YellowViewController::onRequestMoreYellowPageListResponse_UI(const Notification& notification) {
    const Dict reply = notification.userInfo ? *notification.userInfo : Dict::object();
    const int lastBefore = static_cast<int>(list_.objectArray().size()) - 1;
    list_.onMoreReply(reply);
    tableView_->endLoadingMore();
    tableView_->reloadData();
    // The first new business shows under the last one seen before.
    if (lastBefore >= 0 && lastBefore + 1 < static_cast<int>(list_.objectArray().size())) {
        tableView_->scrollToRowAtIndexPath({0, lastBefore + 1});
    }
}

void YellowViewController::telButton(int row) {
    const Dict& rows = list_.objectArray();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    const Dict& business = rows[static_cast<std::size_t>(row)];
    callPhoneNumber(this, screenText(business, "contactPhone"));
    if (SystemConfigManager* manager = configManager()) {
        manager->requestPhoneDialOut(screenText(business, "yellowPageId").toStdString());
    }
}

int YellowViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(list_.objectArray().size());
}

namespace {
// Every row is at least 139 high.
constexpr int kLeastRowHeight = 139;
QString addressText(const Dict& business) { return QStringLiteral("地址 : %1").arg(screenText(business, "addr")); }
}  // namespace

int YellowViewController::addressHeight(std::size_t row) const {
    const int w = rowWidthIn(tableView_, static_cast<int>(list_.objectArray().size()) * kLeastRowHeight);
    return heightOfText(addressText(list_.objectArray()[row]), 15, w - 100);
}

int YellowViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    return addressHeight(static_cast<std::size_t>(indexPath.row)) + 124;
}

QWidget* YellowViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int w = rowWidthIn(tableView_, static_cast<int>(list_.objectArray().size()) * kLeastRowHeight);
    const auto i = static_cast<std::size_t>(indexPath.row);
    const Dict& business = list_.objectArray()[i];
    const int address = addressHeight(i);
    const int rowHeight = address + 124;
    auto* cell = new QWidget;
    cell->resize(w, rowHeight);
    addLabel(cell, QRect(10, 10, w - 20, 18), screenText(business, "commerceName"),
             {.fontSize = 18, .color = kHeadingTextColor})
        ->setObjectName(QStringLiteral("commerceName"));
    addFill(cell, QRect(10, 38, w - 20, 1), kFormBandColor);
    addLabel(cell, QRect(10, 49, w - 90, 15), QStringLiteral("描述 : %1").arg(screenText(business, "descript")),
             {.shrinkToFit = true})
        ->setObjectName(QStringLiteral("descript"));
    addLabel(cell, QRect(10, 74, w - 100, address), addressText(business),
             {.alignment = Qt::AlignLeft | Qt::AlignTop, .multiLine = true})
        ->setObjectName(QStringLiteral("addr"));
    addLabel(cell, QRect(10, 74 + address + 10, w - 100, 15),
             QStringLiteral("电话 : %1").arg(screenText(business, "contactPhone")), {.shrinkToFit = true})
        ->setObjectName(QStringLiteral("contactPhone"));
    addFill(cell, QRect(0, 74 + address + 35, w, 15), kGapBandColor);

    auto* call = new uikit::ImageButton(cell);
    call->setObjectName(QStringLiteral("telButton"));
    const int buttonHeight = rowHeight - 49 - 15;
    call->setGeometry(w - 90, 49, 90, buttonHeight);
    call->setCursor(Qt::PointingHandCursor);
    call->setToolTip(QStringLiteral("拨打电话"));
    const int iconTop = std::max(0, (buttonHeight - 56) / 2);
    addImage(call, QRectF(30, iconTop, 35, 35), QStringLiteral("icon_tell.png"))->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* count = addLabel(call, QRect(0, iconTop + 43, 80, 13),
                           QStringLiteral(" 已拨打%1次").arg(screenText(business, "dialCount")),
                           {.fontSize = 13, .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter,
                            .shrinkToFit = true});
    count->setObjectName(QStringLiteral("dialCount"));
    count->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(call, &QAbstractButton::clicked, this, [this, i] { telButton(static_cast<int>(i)); });
    return cell;
}

}  // namespace briarton
