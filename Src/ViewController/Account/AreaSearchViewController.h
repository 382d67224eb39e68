#pragma once

#include <QPointer>
#include <QString>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

class CMTSearchBar;
class UserAuthenticationViewController;

// What the building search and the room search share: a search bar over a list of one-line rows,
// a search with the empty text when the screen loads and one with the whole text on every change,
// and the list shown only while searching (Cancel hides it, tapping into the bar shows it again).
// A reply to the screen's newest search replaces the list with its `ObjectArray`, or empties it; a
// late answer to an older text, or an answer to another screen's request of the same name (the
// rental listing asks under the room search's name), is dropped.
class AreaSearchViewController : public BaseViewController,
                                 public uikit::TableViewDataSource,
                                 public uikit::TableViewDelegate {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    // {`id`: the community id}.
    const Dict& communityInfo() const { return communityInfo_; }
    void setCommunityInfo(const Dict& value) { communityInfo_ = value; }
    // The index in the navigation stack of the form that receives the pick; the form itself, when
    // known, is found by identity instead.
    int jumpToindex() const { return jumpToindex_; }
    void setJumpToindex(int value) { jumpToindex_ = value; }
    UserAuthenticationViewController* form() const;
    void setForm(UserAuthenticationViewController* form);

    const Dict& resultList() const { return resultList_; }
    bool isSearch() const { return isSearch_; }
    CMTSearchBar* searchBar() const { return searchBar_; }
    uikit::TableView* tableView() const { return tableView_; }
    // Empties the list.
    void clearResults();

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

    // The differences between the two screens.
    virtual void sendSearch(BusinessManager& managers, const QString& text) = 0;
    virtual const Announcement& searchReply() const = 0;
    virtual const char* rowKey() const = 0;
    virtual void didSelectRow(const Dict& row) = 0;

private:
    void search(const QString& text);
    void onSearchResponse_UI(const Notification& notification);

    Dict communityInfo_ = Dict::object();
    int jumpToindex_ = 1;
    QPointer<UserAuthenticationViewController> form_;
    Dict resultList_ = Dict::array();
    bool isSearch_ = false;
    CMTSearchBar* searchBar_ = nullptr;
    uikit::TableView* tableView_ = nullptr;
};

// Finds a building of the community by name; a tap opens the room search of that building.
class SelectBuildingAreaViewController : public AreaSearchViewController {
    Q_OBJECT
public:
    using AreaSearchViewController::AreaSearchViewController;

protected:
    void sendSearch(BusinessManager& managers, const QString& text) override;
    const Announcement& searchReply() const override;
    const char* rowKey() const override { return "name"; }
    void didSelectRow(const Dict& row) override;
};

// Finds a room of a building by name; a tap closes both searches and hands the room to the form.
class SelectRoomAreaViewController : public AreaSearchViewController {
    Q_OBJECT
public:
    using AreaSearchViewController::AreaSearchViewController;

    const Dict& buildingInfo() const { return buildingInfo_; }
    void setBuildingInfo(const Dict& value) { buildingInfo_ = value; }

protected:
    void sendSearch(BusinessManager& managers, const QString& text) override;
    const Announcement& searchReply() const override;
    const char* rowKey() const override { return "propertyName"; }
    void didSelectRow(const Dict& row) override;

private:
    Dict buildingInfo_ = Dict::object();
};

}  // namespace briarton
