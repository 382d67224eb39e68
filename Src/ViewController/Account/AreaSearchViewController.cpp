/*
 * Drives the building and room searches. The base class puts a search bar as the header of a plain
 * table, sends each search through the subclass's sendSearch, and fills the rows from the reply to
 * searchReply(). isSearch_ decides whether rows show at all, so Cancel hides the list while
 * resultList_ keeps its last answer. The building search pushes a room search that carries the
 * community, the stack index and the form. The room search pops back to that form and hands it the
 * picked room.
 */
#include "ViewController/Account/AreaSearchViewController.h"

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/UserAuthenticationViewController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/CMTSearchBar.h"

namespace briarton {

namespace {

// The row and the bar are both 44 high: the cell's label takes the first 43 points and the
// separator the last one.
constexpr int kAreaRowHeight = 44;
constexpr int kAreaSearchBarHeight = 44;

// Turns a key of the dictionary into text for an optional request argument. It is nullopt only
// when the key is absent and its text is empty, so a key that is present but empty still sends an
// empty string.
std::optional<std::string> textOfKey(const Dict& dict, const char* key) {
    const QString text = screenText(dict, key);
    return text.isEmpty() && !dict.contains(key) ? std::nullopt : std::optional<std::string>(text.toStdString());
}

}  // namespace

UserAuthenticationViewController* AreaSearchViewController::form() const { return form_; }

void AreaSearchViewController::setForm(UserAuthenticationViewController* form) { form_ = form; }

void AreaSearchViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    tableView_ = addPlainTableView(this);
    tableView_->setRowHeight(kAreaRowHeight);

    searchBar_ = new CMTSearchBar;
    // The bar is the table's header, so it is sized here and again on each resize to span the
    // width.
    searchBar_->resize(width(), kAreaSearchBarHeight);
    searchBar_->setBackgroundImage(uikit::imageNamed(QStringLiteral("common_bg_searchbg.png")));
    searchBar_->setSearchFileBackgroundImage(uikit::imageNamed(QStringLiteral("common_bg_search_long.png")));
    searchBar_->setPlaceholder(QStringLiteral("搜索"));
    tableView_->setTableHeaderView(searchBar_);
    // Tapping into the bar shows the list again after Cancel hid it; rows already answered
    // reappear without a new search.
    connect(searchBar_, &CMTSearchBar::textDidBeginEditing, this, [this] {
        isSearch_ = true;
        searchBar_->setCancelButtonBackgroundImage(QPixmap());
        searchBar_->setShowsCancelButton(true);
        tableView_->reloadData();
    });
    // Every change of text sends a new search with the whole text and marks the list as shown.
    connect(searchBar_, &CMTSearchBar::textDidChange, this, [this](const QString& text) {
        isSearch_ = true;
        search(text);
    });
    connect(searchBar_, &CMTSearchBar::searchButtonClicked, this, [this] {
        searchBar_->setShowsCancelButton(false);
        searchBar_->resignFirstResponder();
        search(searchBar_->text());
    });
    // Cancel hides the rows but keeps resultList_. The blocker stops setText from emitting
    // textDidChange, which would start a search and show the list again.
    connect(searchBar_, &CMTSearchBar::cancelButtonClicked, this, [this] {
        isSearch_ = false;
        searchBar_->setShowsCancelButton(false);
        searchBar_->resignFirstResponder();
        const QSignalBlocker quiet(searchBar_);
        searchBar_->setText(QString());
        tableView_->reloadData();
    });

    observe(searchReply(), &AreaSearchViewController::onSearchResponse_UI);
    // The first search uses the empty text, so the list is filled before the user types anything.
    isSearch_ = true;
    search(QString());
}

void AreaSearchViewController::search(const QString& text) {
    ask(searchReply(), [this, &text](BusinessManager& managers) { sendSearch(managers, text); });
}

void AreaSearchViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        // tableView_ and searchBar_ are set together in viewDidLoad, so one check covers both.
        searchBar_->resize(width(), kAreaSearchBarHeight);
    }
}

void AreaSearchViewController::onSearchResponse_UI(const Notification& notification) {
    const Dict answer = replyOf(notification);
    // The key is `ObjectArray`. A reply without it, or with a non-array there, empties the list
    // instead of keeping the old rows.
    const auto rows = answer.find("ObjectArray");
    resultList_ = rows != answer.end() && rows->is_array() ? *rows : Dict::array();
    tableView_->reloadData();
}

void AreaSearchViewController::clearResults() {
    resultList_ = Dict::array();
    tableView_->reloadData();
}

int AreaSearchViewController::numberOfRowsInSection(uikit::TableView*, int) {
    // There are no rows while not searching, whatever resultList_ holds.
    return isSearch_ ? int(resultList_.size()) : 0;
}

QWidget* AreaSearchViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int w = tableView_->viewport()->width();
    auto* cell = new QWidget;
    cell->resize(w, kAreaRowHeight);
    // rowKey() names the text shown: `name` for buildings, `propertyName` for rooms.
    addLabel(cell, QRect(15, 0, w - 30, kAreaRowHeight - 1), screenText(resultList_.at(indexPath.row), rowKey()))
        ->setObjectName(QStringLiteral("rowText"));
    addFill(cell, QRect(15, kAreaRowHeight - 1, w - 15, 1), kSeparatorColor);
    letMouseThrough(cell);
    return cell;
}

void AreaSearchViewController::didSelectRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // A tap is taken only while the list shows, and only for a row inside resultList_.
    if (isSearch_ && indexPath.row >= 0 && indexPath.row < int(resultList_.size())) {
        didSelectRow(resultList_.at(indexPath.row));
    }
}

void SelectBuildingAreaViewController::sendSearch(BusinessManager& managers, const QString& text) {
    // The community id is sent as an optional, absent when communityInfo has no `id`.
    managers.systemAccountManager().requestBuildingListWithSearchKey(text.toStdString(), textOfKey(communityInfo(), "id"));
}

const Announcement& SelectBuildingAreaViewController::searchReply() const { return AccountAnnouncements::kBuildingList; }

// Without a navigation controller nothing can be pushed, so the tap does nothing.
void SelectBuildingAreaViewController::didSelectRow(const Dict& row) {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        return;
    }
    // The room search carries on what the form needs back: the community, the stack index and the
    // form itself.
    auto* rooms = new SelectRoomAreaViewController;
    rooms->setTitle(QStringLiteral("请选择房号"));
    rooms->setBuildingInfo(row);
    rooms->setCommunityInfo(communityInfo());
    rooms->setJumpToindex(jumpToindex());
    rooms->setForm(form());
    rooms->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(rooms, true);
}

void SelectRoomAreaViewController::sendSearch(BusinessManager& managers, const QString& text) {
    managers.systemAccountManager().requestHouseListWithSearchKey(text.toStdString(), textOfKey(communityInfo(), "id"),
                                                                  textOfKey(buildingInfo_, "id"));
}

const Announcement& SelectRoomAreaViewController::searchReply() const { return AccountAnnouncements::kHouseList; }

void SelectRoomAreaViewController::didSelectRow(const Dict& row) {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        return;
    }
    // The building name comes from the building search's row; the room's name and id come from
    // this row.
    const RoomPick pick{screenText(buildingInfo_, "name"), screenText(row, "propertyName"), screenText(row, "id")};
    // The form that asked, found by identity; the stack index only when the form is not known.
    UserAuthenticationViewController* target = form();
    if (!target) {
        const auto stack = navigation->viewControllers();
        if (jumpToindex() >= 0 && jumpToindex() < stack.size()) {
            target = qobject_cast<UserAuthenticationViewController*>(stack.at(jumpToindex()));
        }
    }
    // When the form is not found, or is no longer on the stack, it gets nothing. Only the room
    // search is popped, which leaves the building search shown.
    if (!target || !navigation->viewControllers().contains(target)) {
        navigation->popViewController(true);
        return;
    }
    // Popping to the form closes both searches at once, and the pick is handed over after the pop.
    navigation->popToViewController(target, true);
    target->didSelectedForCommunity(pick);
}

}  // namespace briarton
