#pragma once

#include <memory>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/PagedList.h"

namespace briarton {

// The yellow pages of one sort: the businesses page by page, each with its description, address and
// phone and a button that calls it and tells the server of the call. The service-module screen gives
// the item (`dataDic`, whose `sortId` names the sort) and the title.
class YellowViewController : public BaseViewController,
                             public uikit::TableViewDataSource,
                             public uikit::TableViewDelegate {
    Q_OBJECT
public:
    const Dict& dataDic() const { return dataDic_; }
    void setDataDic(const Dict& item) { dataDic_ = item; }
    const PageNumberList& list() const { return paging_->list(); }
    const PagedList& paging() const { return *paging_; }
    uikit::TableView* tableView() const { return tableView_; }
    void telButton(int row);

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    std::optional<uikit::IndexPath> willSelectRowAtIndexPath(uikit::TableView*, const uikit::IndexPath&) override {
        return std::nullopt;
    }
    void tableViewDidTriggerRefresh(uikit::TableView* tableView) override;
    void tableViewDidTriggerLoadMore(uikit::TableView* tableView) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int addressHeight(std::size_t row) const;
    std::string sortId() const;

    Dict dataDic_ = Dict::object();
    uikit::TableView* tableView_ = nullptr;
    std::unique_ptr<PagedList> paging_;
};

}  // namespace briarton
