/*
 * Shows the service desk's phone numbers as a table of cards and dials a number when its button is
 * pressed. viewDidLoad builds the table, subscribes to the call-centre list announcement and asks
 * the account manager for the list. The reply handler stores the reply's objectArray and reloads
 * the table. A pull to refresh repeats the request with isRequestNewNews_ set, so that the reply
 * ends the refresh. Each cell is built on demand from objectArray_, and its button calls telButton
 * with the row, which hands that row's phoneNo to callPhoneNumber.
 */
#include "ViewController/Service/CallCenterViewController.h"

#include <string>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "ViewController/Base/PhoneCall.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

namespace {

// Height of one card; the cell's content ends with a 10-pixel gap band from 134 to 144.
constexpr int kCallCenterRowHeight = 144;

}  // namespace

void CallCenterViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    setTitle(QStringLiteral("客服中心"));
    tableView_ = new uikit::TableView(this);
    tableView_->setBackgroundColor(Qt::transparent);
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setRowHeight(kCallCenterRowHeight);
    tableView_->setRefreshEnabled(true);
    tableView_->setGeometry(rect());
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->show();
    // The observation is set up before the request, so an early reply is still received.
    observe(AccountAnnouncements::kCallCenterList, &CallCenterViewController::onRequestCallCenterListResponse_UI);
    requestCallCenterList();
    // Reloads at once with the empty list; rows appear only when the reply arrives.
    tableView_->reloadData();
}

void CallCenterViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

void CallCenterViewController::requestCallCenterList() {
    ask(AccountAnnouncements::kCallCenterList,
        [](BusinessManager& managers) { managers.systemAccountManager().requestCallCenterList(); });
}

void CallCenterViewController::onRequestCallCenterListResponse_UI(const Notification& notification) {
    // The flag is cleared and the refresh ended only when this reply follows a pull; the reply to
    // the first request leaves the refresh control alone.
    if (std::exchange(isRequestNewNews_, false)) {
        tableView_->endRefreshing();
    }
    const Dict reply = replyOf(notification);
    const auto entries = reply.find("objectArray");
    // A failed reply, or a list that is missing, not an array or empty, keeps the rows already
    // shown, so a failed refresh does not blank the screen.
    if (replySucceeded(reply) && entries != reply.end() && entries->is_array() && !entries->empty()) {
        objectArray_ = *entries;
        tableView_->reloadData();
    }
}

void CallCenterViewController::telButton(int row) {
    // Rows outside the current list are ignored.
    if (row >= 0 && row < static_cast<int>(objectArray_.size())) {
        callPhoneNumber(this, screenText(objectArray_[static_cast<std::size_t>(row)], "phoneNo"));
    }
}

void CallCenterViewController::tableViewDidTriggerRefresh(uikit::TableView*) {
    isRequestNewNews_ = true;
    requestCallCenterList();
}

int CallCenterViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(objectArray_.size());
}

QWidget* CallCenterViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // The row width depends on the total content height, rows × 144 (720 for five rows), so the
    // cards leave room for a scroll bar when the list is taller than the table.
    const int w = rowWidthIn(tableView_, static_cast<int>(objectArray_.size()) * kCallCenterRowHeight);
    const auto i = static_cast<std::size_t>(indexPath.row);
    const Dict& entry = objectArray_[i];
    auto* cell = new QWidget;
    cell->resize(w, kCallCenterRowHeight);
    addLabel(cell, QRect(10, 10, w - 20, 18), screenText(entry, "phoneName"), {.fontSize = 18, .color = kHeadingTextColor})
        ->setObjectName(QStringLiteral("phoneName"));
    addFill(cell, QRect(10, 38, w - 20, 1), kSeparatorColor);
    addImage(cell, QRectF(25, 49, 65, 65), QStringLiteral("icon_pic.png"));
    // The number label keeps at least 100 pixels on narrow rows, where w - 190 would be smaller.
    addLabel(cell, QRect(105, 49, std::max(100, w - 190), 15), screenText(entry, "phoneNo"), {.shrinkToFit = true})
        ->setObjectName(QStringLiteral("phoneNo"));
    auto* description = addLabel(cell, QRect(105, 64, w - 180, 40), screenText(entry, "phoneDesc"),
                                 {.fontSize = 12, .color = kSecondaryTextColor, .alignment = Qt::AlignLeft | Qt::AlignVCenter});
    description->setObjectName(QStringLiteral("phoneDesc"));
    description->setWordWrap(true);
    auto* call = new uikit::ImageButton(cell);
    call->setObjectName(QStringLiteral("telButton"));
    call->setGeometry(w - 80, 39, 80, 105);
    call->setImage(uikit::imageNamed(QStringLiteral("icon_tell.png")));
    // Insets of 22+23 across and 35+35 down leave a 35 × 35 image inside the 80 × 105 button.
    call->setImageEdgeInsets(QMargins(22, 35, 23, 35));
    call->setCursor(Qt::PointingHandCursor);
    call->setToolTip(QStringLiteral("拨打电话"));
    // The lambda captures the row index, not the entry, so a tap after a refresh dials whatever
    // number is now at that row, within telButton's bounds check.
    connect(call, &QAbstractButton::clicked, this, [this, i] { telButton(static_cast<int>(i)); });
    addFill(cell, QRect(0, 134, w, 10), kGapBandColor);
    return cell;
}

}  // namespace briarton
