#pragma once

#include <memory>

#include <QPointer>

#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Home/HouseRental/RentalPagedList.h"

namespace briarton {

// The listings the user published, with their review status, page by page; "+" publishes a new
// one and a row opens the listing with what its owner may do to it.
class MyHouseListViewController : public BaseViewController,
                                  public uikit::TableViewDataSource,
                                  public uikit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 55;

    explicit MyHouseListViewController(QWidget* parent = nullptr);
    ~MyHouseListViewController() override;

    const PageNumberList& list() const { return paging_->list(); }
    uikit::TableView* tableView() const { return tableView_; }
    // The empty-list notice over the whole screen, while shown.
    QWidget* guideBg() const { return guideBg_; }
    void hideGuideView();

    void onNavigationLeftButtonClicked(QObject* sender) override;
    void onNavigationRightButtonClicked(QObject* sender) override;

    int numberOfRowsInSection(uikit::TableView*, int) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void tableViewDidTriggerRefresh(uikit::TableView*) override;
    void tableViewDidTriggerLoadMore(uikit::TableView*) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showGuideView();

    uikit::TableView* tableView_ = nullptr;
    std::unique_ptr<RentalPagedList> paging_;
    QPointer<QWidget> guideBg_;
};

}  // namespace briarton
