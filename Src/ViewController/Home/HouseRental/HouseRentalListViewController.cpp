#include "ViewController/Home/HouseRental/HouseRentalListViewController.h"

#include <QLabel>
#include <QPushButton>

#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/BusinessManager/HouseRentalManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Home/HomePictures.h"
#include "ViewController/Home/HouseRental/HouseRentalDetailViewController.h"
#include "ViewController/Home/HouseRental/RentalTexts.h"
#include "ViewController/Service/PhoneCall.h"

namespace briarton {

using namespace RentalScreenSupport;

namespace {

QPushButton* filterButton(QWidget* bar, const QString& title, const char* name) {
    auto* button = new QPushButton(title, bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(uikit::systemFontOfSize(15));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: rgb(53, 50, 53); }"));
    auto* triangle = new QLabel(button);
    triangle->setObjectName(QStringLiteral("triangle"));
    triangle->setPixmap(uikit::imageNamed(QStringLiteral("button_sanjiao02-.png")));
    triangle->setScaledContents(true);
    triangle->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

void placeTriangle(QPushButton* button, int x) {
    if (auto* triangle = button->findChild<QLabel*>(QStringLiteral("triangle"))) {
        triangle->setGeometry(x, 14, 11, 9);
    }
}

}  // namespace

HouseRentalListViewController::HouseRentalListViewController(QWidget* parent) : BaseViewController(parent) {
    setObjectName(QStringLiteral("HouseRentalListViewController"));
}

void HouseRentalListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    filterBar_ = new QWidget(this);
    filterBar_->setObjectName(QStringLiteral("filterBar"));
    filterBar_->setAutoFillBackground(true);
    QPalette bar = filterBar_->palette();
    bar.setColor(QPalette::Window, screenGrey(240));
    filterBar_->setPalette(bar);
    areaButton_ = filterButton(filterBar_, QStringLiteral("区域"), "areaButton");
    priceButton_ = filterButton(filterBar_, QStringLiteral("价格"), "priceButton");
    roomButton_ = filterButton(filterBar_, QStringLiteral("户型"), "houseTypeButton");
    connect(areaButton_, &QPushButton::clicked, this, [this] { areaAction(); });
    connect(priceButton_, &QPushButton::clicked, this, [this] { priceAction(); });
    connect(roomButton_, &QPushButton::clicked, this, [this] { houseTypeAction_clicked(); });
    auto* line = addFill(this, QRect(), QColor(237, 232, 226));
    line->setObjectName(QStringLiteral("filterLine"));

    tableView_ = makePagedTable(this, kRowHeight);
    layOut();
    tableView_->show();

    NotificationCenter& center = defaultNotificationCenter();
    listObservation_ = center.addObserver(HouseRentalAnnouncements::kPublicList.ui(), [this](const Notification& n) {
        onRequestHouseRentalListResponse_UI(n);
    });
    moreObservation_ = center.addObserver(HouseRentalAnnouncements::kPublicMoreList.ui(), [this](const Notification& n) {
        onRequestMoreHouseRentalListResponse_UI(n);
    });
}

void HouseRentalListViewController::layOut() {
    const int w = width();
    filterBar_->setGeometry(0, 0, w, kFilterBarHeight);
    const int third = w / 3;
    areaButton_->setGeometry(0, 0, third, kFilterBarHeight);
    priceButton_->setGeometry(third + 1, 0, third, kFilterBarHeight);
    roomButton_->setGeometry(2 * third + 2, 0, third, kFilterBarHeight);
    placeTriangle(areaButton_, w / 6 + 25);
    const bool anyPrice = !priceDic_ || priceDic_->value("key", "").empty();
    placeTriangle(priceButton_, w / 6 + (anyPrice ? 25 : 45));
    const bool overFive = roomDic_ && roomDic_->value("key", "") == "6";
    placeTriangle(roomButton_, w / 6 + (overFive ? 35 : 25));
    if (auto* line = findChild<QWidget*>(QStringLiteral("filterLine"))) {
        line->setGeometry(0, kFilterBarHeight, w, 1);
        line->raise();
    }
    tableView_->setGeometry(0, kFilterBarHeight + 1, w, height() - kFilterBarHeight - 1);
    const QRect below(0, kFilterBarHeight, w, height() - kFilterBarHeight);
    if (priceList_) {
        priceList_->setGeometry(below);
    }
    if (roomList_) {
        roomList_->setGeometry(below);
    }
}

void HouseRentalListViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        layOut();
        tableView_->reloadData();
    }
}

void HouseRentalListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    refreshData();
}

std::optional<std::string> HouseRentalListViewController::filterKey(const std::optional<Dict>& choice,
                                                                    const char* key) const {
    return choice ? textForKey(*choice, key) : std::nullopt;
}

void HouseRentalListViewController::refreshData() {
    waiting_.show(this);
    if (HouseRentalManager* manager = rentals()) {
        manager->requestHouseRentalList("1", filterKey(areaDic_, "code"), filterKey(priceDic_, "key"),
                                        filterKey(roomDic_, "key"));
    }
}

void HouseRentalListViewController::tableViewDidTriggerRefresh(uikit::TableView*) {
    isRequestNewNews_ = true;
    refreshData();
}

void HouseRentalListViewController::tableViewDidTriggerLoadMore(uikit::TableView*) {
    loadNextPage(list_, tableView_, [this](const std::string& page) {
        if (HouseRentalManager* manager = rentals()) {
            manager->requestMoreHouseRentalList(page, filterKey(areaDic_, "code"), filterKey(priceDic_, "key"),
                                                filterKey(roomDic_, "key"));
        }
    });
}

void HouseRentalListViewController::onRequestHouseRentalListResponse_UI(const Notification& notification) {
    if (std::exchange(isRequestNewNews_, false)) {
        tableView_->endRefreshing();
    }
    waiting_.hide();
    if (list_.onFirstPage(replyOf(notification))) {
        tableView_->reloadData();
    }
}

void HouseRentalListViewController::onRequestMoreHouseRentalListResponse_UI(const Notification& notification) {
    takeNextPage(list_, tableView_, replyOf(notification));
}

void HouseRentalListViewController::areaAction() {
    auto* picker = new MultiTablesViewController;
    picker->setDicType(kAreaDictionary);
    picker->setTitle(QStringLiteral("请选择区域"));
    picker->setSelectTypeDelegate(this);
    picker->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(picker, true);
}

void HouseRentalListViewController::toggleDropDown(RentalDropDownList* list, bool& open) {
    open = !open;
    list->setVisible(open);
    if (open) {
        list->raise();
    }
}

void HouseRentalListViewController::priceAction() {
    if (!priceList_) {
        priceList_ = new SelectHallViewController(this);
        priceList_->setSelectHallDelegate(this);
        openDropDown(priceList_);
    }
    toggleDropDown(priceList_, isPriceAction_);
}

void HouseRentalListViewController::houseTypeAction_clicked() {
    if (!roomList_) {
        roomList_ = new SelectRentalViewController(this);
        roomList_->setSelectRentalDelegate(this);
        openDropDown(roomList_);
    }
    toggleDropDown(roomList_, houseTypeAction_);
}

void HouseRentalListViewController::openDropDown(RentalDropDownList* list) {
    list->setGeometry(0, kFilterBarHeight, width(), height() - kFilterBarHeight);
    list->loadViewIfNeeded();
    list->hide();
}

void HouseRentalListViewController::selectType(const Dict& picked) {
    areaDic_ = picked;
    areaButton_->setText(screenText(picked, "value"));
    refreshData();
}

void HouseRentalListViewController::selectHallToListView(const Dict& choice) {
    priceDic_ = choice;
    priceButton_->setText(screenText(choice, "value"));
    if (priceList_) {
        priceList_->hide();
    }
    isPriceAction_ = false;
    layOut();
    refreshData();
}

void HouseRentalListViewController::selectRentalToListView(const Dict& choice) {
    roomDic_ = choice;
    roomButton_->setText(screenText(choice, "value"));
    if (roomList_) {
        roomList_->hide();
    }
    houseTypeAction_ = false;
    layOut();
    refreshData();
}

void HouseRentalListViewController::telButton(int row) {
    const Dict& rows = list_.objectArray();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    callPhoneNumber(this, screenText(rows[static_cast<std::size_t>(row)], "concatPhone"));
}

int HouseRentalListViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(list_.objectArray().size());
}

QWidget* HouseRentalListViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int w = rowWidthIn(tableView_, numberOfRowsInSection(tableView_, 0) * kRowHeight);
    const auto i = static_cast<std::size_t>(indexPath.row);
    const Dict& listing = list_.objectArray()[i];
    auto* cell = new QWidget;
    cell->resize(w, kRowHeight);
    auto* photo = new QLabel(cell);
    photo->setObjectName(QStringLiteral("smallPic"));
    photo->setGeometry(15, 15, 72, 72);
    photo->setScaledContents(true);
    showPicture(photo, textForKey(listing, "smallPicUrl"), "pic_qie01.png");
    const LabelStyle dark{.color = kHeadingTextColor, .shrinkToFit = true};
    addLabel(cell, QRect(97, 15, 90, 15), screenText(listing, "communityName"), dark)
        ->setObjectName(QStringLiteral("communityName"));
    addLabel(cell, QRect(192, 15, 70, 15), screenText(listing, "layoutType"), dark)
        ->setObjectName(QStringLiteral("layoutType"));
    addLabel(cell, QRect(w - 53, 15, 50, 15), QStringLiteral("%1㎡").arg(screenText(listing, "area")), dark)
        ->setObjectName(QStringLiteral("area"));
    addLabel(cell, QRect(97, 45, 100, 15), QStringLiteral("%1元/月").arg(screenText(listing, "rentFree")),
             {.color = kHighlightColor, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("rentFree"));
    addLabel(cell, QRect(200, 45, w - 250, 15), screenText(listing, "guarantyType"), dark)
        ->setObjectName(QStringLiteral("guarantyType"));
    const LabelStyle small{.fontSize = 12, .color = kSecondaryTextColor};
    addLabel(cell, QRect(97, 70, 30, 12),
             QString::fromStdString(RentalTexts::letTypeText(textForKey(listing, "rentType"))), small)
        ->setObjectName(QStringLiteral("rentType"));
    addLabel(cell, QRect(127, 70, 170, 12), screenText(listing, "createTime"), small)
        ->setObjectName(QStringLiteral("createTime"));
    addFill(cell, QRect(0, 99, w, 1), QColor(237, 232, 226));
    letMouseThrough(cell);

    auto* call = new uikit::ImageButton(cell);
    call->setObjectName(QStringLiteral("telButton"));
    call->setGeometry(w - 50, 45, 40, 40);
    call->setCursor(Qt::PointingHandCursor);
    call->setToolTip(QStringLiteral("拨打电话"));
    addImage(call, QRectF(22, 0, 18, 18), QStringLiteral("icon_fangyu_dianhua_.png"))
        ->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(call, &QAbstractButton::clicked, this, [this, i] { telButton(static_cast<int>(i)); });
    return cell;
}

void HouseRentalListViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                            const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath);
    const Dict& listing = list_.objectArray()[static_cast<std::size_t>(indexPath.row)];
    auto* detail = new HouseRentalDetailViewController;
    detail->setHidesBottomBarWhenPushed(true);
    detail->setIsMyHouseDetail(false);
    detail->setRentInfoDic(listing);
    detail->setTitle(screenText(listing, "communityName"));
    navigationController()->pushViewController(detail, true);
}

}  // namespace briarton
