#pragma once

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Service/YellowPageList.h"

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
    const YellowPageList& list() const { return list_; }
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
    void onRequestYellowPageListResponse_UI(const Notification& notification);
    void onRequestMoreYellowPageListResponse_UI(const Notification& notification);
    std::string sortId() const;
    void requestFirstPage(const std::string& page);

    Dict dataDic_ = Dict::object();
    YellowPageList list_;
    bool isRequestNewNews_ = false;
    uikit::TableView* tableView_ = nullptr;
};

}  // namespace briarton
