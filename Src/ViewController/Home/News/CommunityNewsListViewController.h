#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/ViewControllerDelegate.h"
#include "ViewController/CommonView/PagedList.h"
#include "ViewController/Routing/ModuleLinkPerformer.h"

class QLabel;

namespace briarton {

class CommunityNewAdViewController;

// The community's news articles, page by page from the server, under the news carousel and a bar of
// categories from the "10017" dictionary ("全部" first). Nothing is stored: every appearance, pull
// and category tap asks for page 1 of the selected category, and a fresh dictionary redraws the
// bar; scrolling past the end asks for the next page while the server has more. Only the replies to the latest request are
// taken: a page of a category the user has left is dropped. A tap opens the article with the list's own record, so that collecting
// and praising there show here too. The screen hides the navigation bar and draws its own back
// button and title over the carousel.
class CommunityNewsListViewController : public BaseViewController,
                                        public ViewControllerDelegate,
                                        private uikit::TableViewDataSource,
                                        private uikit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kRegion = "01";
    static constexpr const char* kAdRegion = "04";
    static constexpr const char* kCategoryDictionary = "10017";
    static constexpr const char* kAllCode = "00";
    static constexpr int kRowHeight = 94;
    static constexpr int kStripHeight = 39;

    explicit CommunityNewsListViewController(QWidget* parent = nullptr);

    QString newTitle() const { return newTitle_; }
    void setNewTitle(const QString& title) { newTitle_ = title; }

    using Records = std::vector<std::shared_ptr<Dict>>;
    const Records& objectArray() const { return objectArray_; }
    // The categories shown, "全部" first, as {code, value}.
    const Dict& dicArray() const { return dicArray_; }
    std::string selectedCode() const { return selectedCode_; }
    const PagedList& paging() const { return *paging_; }
    uikit::TableView* tableView() const { return tableView_; }
    CommunityNewAdViewController* carousel() const { return carousel_; }

    // Makes the category of that code the selection and asks for its first page.
    void selectCategory(const std::string& code);
    // The categories of a stored dictionary reply's entries, "全部" in front.
    static Dict categoriesWith(const std::optional<Dict>& entries);

    void pushViewController(uikit::ViewController* controller) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshData();
    void buildCategoryBar();
    void layOut();
    // The list's rows as the records the rows show and a tap hands on, from that row on.
    void takeRecords(std::size_t from);
    std::string adRowKey() const;
    void showStoredAds();
    std::optional<std::string> sortCode() const;

    void onAdConfigResponse_UI(const Notification& notification);
    void onDictionaryResponse_UI(const Notification& notification);

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void tableViewDidTriggerRefresh(uikit::TableView* tableView) override;
    void tableViewDidTriggerLoadMore(uikit::TableView* tableView) override;

    QString newTitle_;
    Records objectArray_;
    Dict dicArray_ = Dict::array();
    std::string selectedCode_ = kAllCode;
    bool scrollToTop_ = false;
    ModuleLinkPerformer performer_;
    CommunityNewAdViewController* carousel_ = nullptr;
    QWidget* categoryBar_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QWidget* backButton_ = nullptr;
    uikit::TableView* tableView_ = nullptr;
    std::unique_ptr<PagedList> paging_;
};

}  // namespace briarton
