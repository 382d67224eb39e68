#pragma once

#include <optional>
#include <string>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

class CMTSearchBar;

// Whoever opened the community search to be told of the community picked: its `id`, `name`,
// `cityArea` and `cityAreaName` as the server listed them.
class SelectCommunityAreaViewControllerDelegate {
public:
    virtual ~SelectCommunityAreaViewControllerDelegate() = default;
    virtual void didSelectedForCommunity(const Dict& community) = 0;
};

// Finds a community by name in the server's list, shown grouped by city, and hands the pick to its
// delegate after closing; in visitor mode the pick logs in as a visitor of that community instead,
// and the shell takes it from there: the screen waits behind its overlay until that entry answers,
// and takes the overlay away itself, success or not. The list shows the answer to the newest search only: answers
// to older searches that arrive late are dropped.
class SelectCommunityAreaViewController : public BaseViewController,
                                          private uikit::TableViewDataSource,
                                          private uikit::TableViewDelegate {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    // Not owned; it must outlive this screen or be cleared first.
    void setSelectCommunityAreaViewControllerDelegate(SelectCommunityAreaViewControllerDelegate* delegate) {
        delegate_ = delegate;
    }
    void setIsTourist(bool isTourist) { isTourist_ = isTourist; }
    bool isTourist() const { return isTourist_; }
    bool isSearch() const { return isSearch_; }
    // The cities of the last list shown, each with its `cityName` and `sunArray`.
    const Dict& searchResult() const { return searchResult_; }

    CMTSearchBar* searchBar() const { return searchBar_; }
    uikit::TableView* tableView() const { return tableView_; }
    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    // The pick of a row, as a tap on it.
    void didSelectRowAtIndexPath(int section, int row);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestCommunityList(const QString& searchKey);
    void onCommunityListWithSearchKeyResponse_UI(const Notification& notification);
    void onFastVisitResponse(const Notification& notification);
    void reloadData();
    int numberOfSectionsInTableView(uikit::TableView* tableView) override { return numberOfSections(); }
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override {
        return numberOfRowsInSection(section);
    }
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForHeaderInSection(uikit::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(uikit::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void searchBarTextDidBeginEditing();
    void searchBarCancelButtonClicked();
    void searchBarSearchButtonClicked();
    // The city shown as the section, or none: out of searching mode, or past the list.
    const Dict* cityAt(int section) const;
    const Dict* communityAt(int section, int row) const;

    SelectCommunityAreaViewControllerDelegate* delegate_ = nullptr;
    bool isTourist_ = false;
    bool isSearch_ = false;
    Dict searchResult_ = Dict::array();
    // The text of the newest search sent.
    std::optional<std::string> searchedKey_;
    CMTSearchBar* searchBar_ = nullptr;
    uikit::TableView* tableView_ = nullptr;
    // Over the login screen's navigation too: a refused entry pops back to it and must not leave
    // the overlay there.
};

}  // namespace briarton
