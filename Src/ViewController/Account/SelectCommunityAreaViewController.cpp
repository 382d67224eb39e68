#include "ViewController/Account/SelectCommunityAreaViewController.h"

#include <QPointer>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "ViewController/CommonView/CMTSearchBar.h"

namespace briarton {

namespace {

constexpr int kCommunitySearchBarHeight = 44;
constexpr int kCommunityRowHeight = 44;
constexpr int kLastRowHeight = 54;

// The system font at the given size, made smaller until the text fits the width.
QFont fittingFont(const QString& text, int width, int pixels) {
    QFont font = uikit::systemFontOfSize(pixels);
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > width) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

const Dict& communitiesOf(const Dict& city) {
    static const Dict none = Dict::array();
    if (!city.is_object()) {
        return none;
    }
    const auto it = city.find("sunArray");
    return it != city.end() && it->is_array() ? *it : none;
}

QWidget* filledRect(QWidget* parent, const QRect& frame, const QColor& colour) {
    auto* view = new QWidget(parent);
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    return view;
}

}  // namespace

void SelectCommunityAreaViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();

    tableView_ = new uikit::TableView(this);
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setGeometry(rect());
    searchBar_ = new CMTSearchBar;
    searchBar_->resize(width(), kCommunitySearchBarHeight);
    searchBar_->setBackgroundImage(uikit::imageNamed(QStringLiteral("common_bg_searchbg.png")));
    searchBar_->setSearchFileBackgroundImage(uikit::imageNamed(QStringLiteral("common_bg_search_long.png")));
    searchBar_->setPlaceholder(QStringLiteral("请输入您想查询的小区名称"));
    tableView_->setTableHeaderView(searchBar_);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->show();

    connect(searchBar_, &CMTSearchBar::textDidBeginEditing, this,
            &SelectCommunityAreaViewController::searchBarTextDidBeginEditing);
    connect(searchBar_, &CMTSearchBar::textDidChange, this, [this](const QString& text) {
        requestCommunityList(text);
        isSearch_ = true;
    });
    connect(searchBar_, &CMTSearchBar::searchButtonClicked, this,
            &SelectCommunityAreaViewController::searchBarSearchButtonClicked);
    connect(searchBar_, &CMTSearchBar::cancelButtonClicked, this,
            &SelectCommunityAreaViewController::searchBarCancelButtonClicked);

    requestCommunityList(QString());
    isSearch_ = true;
    listObservation_ = defaultNotificationCenter().addObserver(
        AccountAnnouncements::kCommunityList.ui(), [this](const Notification& n) { onCommunityListWithSearchKeyResponse_UI(n); });
    reloadData();
}

void SelectCommunityAreaViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        reloadData();
    }
}

void SelectCommunityAreaViewController::requestCommunityList(const QString& searchKey) {
    awaitedSearchKey_ = searchKey.toStdString();
    if (BusinessManager::hasSharedManager()) {
        BusinessManager::sharedManager().systemAccountManager().requestCommunityListWithSearchKey(*awaitedSearchKey_);
    }
}

void SelectCommunityAreaViewController::onCommunityListWithSearchKeyResponse_UI(const Notification& notification) {
    const Dict reply = notification.userInfo ? *notification.userInfo : Dict::object();
    // Every search's answer is announced to every list screen; this one takes the answer to its own
    // newest search only, so a slow answer to an older text never covers a newer one.
    if (!awaitedSearchKey_ || textForKey(reply, "communityName") != awaitedSearchKey_) {
        return;
    }
    const auto cities = reply.is_object() ? reply.find("cityList") : reply.end();
    if (cities != reply.end() && cities->is_array() && !cities->empty()) {
        searchResult_ = *cities;
    } else {
        searchResult_ = Dict::array();
    }
    reloadData();
}

int SelectCommunityAreaViewController::numberOfSections() const {
    return isSearch_ ? static_cast<int>(searchResult_.size()) : 1;
}

const Dict* SelectCommunityAreaViewController::cityAt(int section) const {
    // Out of searching mode the table has one empty section that stands for no city at all.
    if (!isSearch_ || section < 0 || section >= static_cast<int>(searchResult_.size())) {
        return nullptr;
    }
    return &searchResult_[static_cast<std::size_t>(section)];
}

int SelectCommunityAreaViewController::numberOfRowsInSection(int section) const {
    const Dict* city = cityAt(section);
    return city ? static_cast<int>(communitiesOf(*city).size()) : 0;
}

const Dict* SelectCommunityAreaViewController::communityAt(int section, int row) const {
    if (row < 0 || row >= numberOfRowsInSection(section)) {
        return nullptr;
    }
    return &communitiesOf(*cityAt(section))[static_cast<std::size_t>(row)];
}

void SelectCommunityAreaViewController::reloadData() { tableView_->reloadData(); }

int SelectCommunityAreaViewController::heightForHeaderInSection(uikit::TableView*, int section) {
    if (!cityAt(section)) {
        return 0;
    }
    return section == 0 ? 44 : 24;
}

QWidget* SelectCommunityAreaViewController::viewForHeaderInSection(uikit::TableView*, int section) {
    const Dict* city = cityAt(section);
    if (!city) {
        return nullptr;
    }
    const int w = tableView_->viewport()->width();
    auto* header = new QWidget;
    auto* title = new uikit::Label(
        QStringLiteral("  %1").arg(QString::fromStdString(textForKey(*city, "cityName").value_or(""))), header);
    title->setObjectName(QStringLiteral("cityName"));
    title->setGeometry(10, section == 0 ? 20 : 5, w - 10, 15);
    title->setFont(fittingFont(title->text(), w - 10, 15));
    title->setStyleSheet(QStringLiteral("color: rgb(255, 135, 49); background: transparent;"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return header;
}

int SelectCommunityAreaViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    return indexPath.row == numberOfRowsInSection(indexPath.section) - 1 ? kLastRowHeight : kCommunityRowHeight;
}

QWidget* SelectCommunityAreaViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int w = tableView_->viewport()->width();
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("communityRow"));
    filledRect(cell, QRect(10, 1, w - 20, 1), QColor(227, 227, 227));
    auto* name = new uikit::Label(
        QString::fromStdString(textForKey(*communityAt(indexPath.section, indexPath.row), "name").value_or("")), cell);
    name->setGeometry(20, 1, w - 30, 43);
    name->setFont(uikit::systemFontOfSize(15));
    name->setStyleSheet(QStringLiteral("color: rgb(83, 83, 83); background: transparent;"));
    if (indexPath.row == numberOfRowsInSection(indexPath.section) - 1) {
        filledRect(cell, QRect(0, 44, w, 10), QColor(240, 240, 240));
    }
    return cell;
}

void SelectCommunityAreaViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                                const uikit::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath);
    didSelectRowAtIndexPath(indexPath.section, indexPath.row);
}

void SelectCommunityAreaViewController::didSelectRowAtIndexPath(int section, int row) {
    const Dict* picked = communityAt(section, row);
    if (!picked) {
        return;
    }
    const Dict community = *picked;
    if (isTourist_) {
        uikit::NavigationController* navigation = navigationController();
        uikit::ProgressOverlay::showOn(navigation ? static_cast<QWidget*>(navigation) : this);
        if (BusinessManager::hasSharedManager()) {
            BusinessManager::sharedManager().systemAccountManager().requestFastVisitWithCommunityId(
                textForKey(community, "id"));
        }
        return;
    }
    SelectCommunityAreaViewControllerDelegate* delegate = delegate_;
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
    if (delegate) {
        delegate->didSelectedForCommunity(community);
    }
}

void SelectCommunityAreaViewController::searchBarTextDidBeginEditing() {
    isSearch_ = true;
    searchBar_->setShowsCancelButton(true);
    searchBar_->setCancelButtonBackgroundImage(QPixmap());
    reloadData();
}

void SelectCommunityAreaViewController::searchBarSearchButtonClicked() {
    searchBar_->setShowsCancelButton(false);
    searchBar_->resignFirstResponder();
    // Typing has already asked for this text; Return asks again only for another one.
    if (awaitedSearchKey_ != searchBar_->text().toStdString()) {
        requestCommunityList(searchBar_->text());
    }
}

void SelectCommunityAreaViewController::searchBarCancelButtonClicked() {
    isSearch_ = false;
    searchBar_->setShowsCancelButton(false);
    searchBar_->resignFirstResponder();
    searchBar_->setText(QString());
    reloadData();
}

}  // namespace briarton
