/*
 * Lists the server's communities grouped by city in a table whose header is a search bar, and lets
 * the user pick one. Each typed text, and the empty text on load, is sent as a search; the answer
 * replaces searchResult_, and each city in it becomes a section whose rows are that city's
 * `sunArray` communities. isSearch_ decides whether those sections show at all: cancelling leaves
 * one empty section, and cityAt and communityAt keep every table callback within the current list.
 * A pick is either sent as a visitor login or handed to the delegate after the screen is popped.
 */
#include "ViewController/Account/SelectCommunityAreaViewController.h"

#include <QPointer>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/CMTSearchBar.h"

namespace briarton {

namespace {

constexpr int kCommunitySearchBarHeight = 44;
constexpr int kCommunityRowHeight = 44;
// A community row of 44 plus the 10-high gap band drawn under the last row of each city.
constexpr int kLastRowHeight = 54;

// Hands back a reference that is always an array, the shared empty one for a city that is not an
// object or has no `sunArray` array, so callers can take size and index without further checks;
// the empty array is static so the reference outlives the call.
const Dict& communitiesOf(const Dict& city) {
    static const Dict none = Dict::array();
    if (!city.is_object()) {
        return none;
    }
    const auto it = city.find("sunArray");
    return it != city.end() && it->is_array() ? *it : none;
}

}  // namespace

void SelectCommunityAreaViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();

    // The table fills the screen, with the search bar as its header so it scrolls with the list.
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
    // Each change of the text asks for a new list at once and makes the results visible.
    connect(searchBar_, &CMTSearchBar::textDidChange, this, [this](const QString& text) {
        requestCommunityList(text);
        isSearch_ = true;
    });
    connect(searchBar_, &CMTSearchBar::searchButtonClicked, this,
            &SelectCommunityAreaViewController::searchBarSearchButtonClicked);
    connect(searchBar_, &CMTSearchBar::cancelButtonClicked, this,
            &SelectCommunityAreaViewController::searchBarCancelButtonClicked);

    // Only the answer to the newest search shows: a slow answer to an older text never covers a newer one.
    observe(AccountAnnouncements::kCommunityList, &SelectCommunityAreaViewController::onCommunityListWithSearchKeyResponse_UI);
    // The visitor's entry is answered as a login; the shell decides where it leads, this screen
    // only ends its own wait.
    observe(AccountAnnouncements::kLogin, &SelectCommunityAreaViewController::onFastVisitResponse);
    // The empty text is sent as the first search; the table is empty until its answer arrives,
    // since searchResult_ starts as an empty array.
    requestCommunityList(QString());
    isSearch_ = true;
    reloadData();
}

void SelectCommunityAreaViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

void SelectCommunityAreaViewController::requestCommunityList(const QString& searchKey) {
    // The key is stored before asking; the request reads it from the member, and
    // searchBarSearchButtonClicked compares against it.
    searchedKey_ = searchKey.toStdString();
    ask(AccountAnnouncements::kCommunityList, [this](BusinessManager& managers) {
        managers.systemAccountManager().requestCommunityListWithSearchKey(*searchedKey_);
    });
}

void SelectCommunityAreaViewController::onCommunityListWithSearchKeyResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    const auto cities = reply.find("cityList");
    // A missing, non-array or empty `cityList` all leave an empty list, so an answer with no
    // cities clears the previous results.
    if (cities != reply.end() && cities->is_array() && !cities->empty()) {
        searchResult_ = *cities;
    } else {
        searchResult_ = Dict::array();
    }
    reloadData();
}

// Its wait has ended as the reply came; what the entry leads to is the shell's.
void SelectCommunityAreaViewController::onFastVisitResponse(const Notification&) {}

int SelectCommunityAreaViewController::numberOfSections() const {
    // Searching shows one section per city, so zero cities give zero sections; otherwise one empty
    // section.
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
    // numberOfRowsInSection is 0 whenever cityAt gives null, so past this check the city below
    // always exists.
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
    // The first header is taller because its label starts at y 20 instead of 5: 20 + 15 ends at 35
    // within 44, and 5 + 15 ends at 20 within 24.
    return section == 0 ? 44 : 24;
}

QWidget* SelectCommunityAreaViewController::viewForHeaderInSection(uikit::TableView*, int section) {
    const Dict* city = cityAt(section);
    if (!city) {
        return nullptr;
    }
    const int w = tableView_->viewport()->width();
    auto* header = new QWidget;
    addLabel(header, QRect(10, section == 0 ? 20 : 5, w - 10, 15),
             QStringLiteral("  %1").arg(QString::fromStdString(textForKey(*city, "cityName").value_or(""))),
             {.color = kHighlightColor, .shrinkToFit = true})
        ->setObjectName(QStringLiteral("cityName"));
    return header;
}

int SelectCommunityAreaViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // E.g. a city with 3 communities gets rows of 44, 44 and 54.
    return indexPath.row == numberOfRowsInSection(indexPath.section) - 1 ? kLastRowHeight : kCommunityRowHeight;
}

QWidget* SelectCommunityAreaViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int w = tableView_->viewport()->width();
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("communityRow"));
    // A separator line at the top of every row, inset by 10 on each side.
    addFill(cell, QRect(10, 1, w - 20, 1), kSeparatorColor);
    addLabel(cell, QRect(20, 1, w - 30, 43),
             QString::fromStdString(textForKey(*communityAt(indexPath.section, indexPath.row), "name").value_or("")));
    if (indexPath.row == numberOfRowsInSection(indexPath.section) - 1) {
        // The extra 10 of the last row, from y 44 to 54, set apart as a band between cities.
        addFill(cell, QRect(0, 44, w, 10), kGapBandColor);
    }
    return cell;
}

void SelectCommunityAreaViewController::didSelectRowAtIndexPath(uikit::TableView* tableView,
                                                                const uikit::IndexPath& indexPath) {
    // The row is deselected first, then the pick goes through the same path as a direct call.
    tableView->deselectRowAtIndexPath(indexPath);
    didSelectRowAtIndexPath(indexPath.section, indexPath.row);
}

void SelectCommunityAreaViewController::didSelectRowAtIndexPath(int section, int row) {
    const Dict* picked = communityAt(section, row);
    if (!picked) {
        return;
    }
    // The community is copied and, below, the delegate is taken into a local before the pop, so
    // nothing after it reads this screen's members.
    const Dict community = *picked;
    if (isTourist_) {
        // The visitor's login answers the application, which builds the main screen for it.
        askSubmitting(nullptr, AccountAnnouncements::kLogin, [&community](BusinessManager& managers) {
            managers.systemAccountManager().requestFastVisitWithCommunityId(textForKey(community, "id"));
        });
        // In visitor mode the screen neither pops nor tells its delegate.
        return;
    }
    SelectCommunityAreaViewControllerDelegate* delegate = delegate_;
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
    // The delegate is told even when there was no navigation stack to pop.
    if (delegate) {
        delegate->didSelectedForCommunity(community);
    }
}

void SelectCommunityAreaViewController::searchBarTextDidBeginEditing() {
    // Beginning to type brings back the last results, which cancelling had hidden.
    isSearch_ = true;
    searchBar_->setShowsCancelButton(true);
    searchBar_->setCancelButtonBackgroundImage(QPixmap());
    reloadData();
}

void SelectCommunityAreaViewController::searchBarSearchButtonClicked() {
    searchBar_->setShowsCancelButton(false);
    searchBar_->resignFirstResponder();
    // Typing has already asked for this text; Return asks again only for another one.
    if (searchedKey_ != searchBar_->text().toStdString()) {
        requestCommunityList(searchBar_->text());
    }
}

void SelectCommunityAreaViewController::searchBarCancelButtonClicked() {
    // Out of searching mode the table shows one empty section; searchResult_ is kept for the next
    // time editing begins.
    isSearch_ = false;
    searchBar_->setShowsCancelButton(false);
    searchBar_->resignFirstResponder();
    searchBar_->setText(QString());
    reloadData();
}

}  // namespace briarton
