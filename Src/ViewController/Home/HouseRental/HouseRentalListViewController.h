#pragma once

#include <optional>

#include <QPointer>

#include "Foundation/Dict.h"
#include "Foundation/NotificationCenter.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/MultiTablesViewController.h"
#include "ViewController/Home/HouseRental/RentalDropDownList.h"
#include "ViewController/CommonView/PageNumberList.h"
#include "ViewController/Home/HouseRental/RentalScreenSupport.h"

class QPushButton;

namespace briarton {

// The community's published rental listings, a page at a time, filtered by area, rent price and
// number of rooms; each row calls its contact or opens the listing's detail.
class HouseRentalListViewController : public BaseViewController,
                                      public uikit::TableViewDataSource,
                                      public uikit::TableViewDelegate,
                                      public SelectTypewDelegate,
                                      public SelectHallViewDelegate,
                                      public SelectRentalViewDelegate {
    Q_OBJECT
public:
    static constexpr int kFilterBarHeight = 38;
    static constexpr int kRowHeight = 100;
    static constexpr const char* kAreaDictionary = "10011";

    explicit HouseRentalListViewController(QWidget* parent = nullptr);

    const PageNumberList& list() const { return list_; }
    uikit::TableView* tableView() const { return tableView_; }
    const std::optional<Dict>& areaDic() const { return areaDic_; }
    const std::optional<Dict>& priceDic() const { return priceDic_; }
    const std::optional<Dict>& roomDic() const { return roomDic_; }
    SelectHallViewController* priceDropDown() const { return priceList_; }
    SelectRentalViewController* roomDropDown() const { return roomList_; }
    bool isPriceAction() const { return isPriceAction_; }
    bool houseTypeAction() const { return houseTypeAction_; }

    // The filter bar's buttons.
    void areaAction();
    void priceAction();
    void houseTypeAction_clicked();
    void telButton(int row);

    void selectType(const Dict& picked) override;
    void selectHallToListView(const Dict& choice) override;
    void selectRentalToListView(const Dict& choice) override;

    int numberOfRowsInSection(uikit::TableView*, int) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void tableViewDidTriggerRefresh(uikit::TableView*) override;
    void tableViewDidTriggerLoadMore(uikit::TableView*) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshData();
    void layOut();
    void openDropDown(RentalDropDownList* list);
    static void toggleDropDown(RentalDropDownList* list, bool& open);
    void onRequestHouseRentalListResponse_UI(const Notification& notification);
    void onRequestMoreHouseRentalListResponse_UI(const Notification& notification);
    std::optional<std::string> filterKey(const std::optional<Dict>& choice, const char* key) const;

    PageNumberList list_{"objectArray", PageNumberList::EmptyFirstPage::Replaces};
    std::optional<Dict> areaDic_, priceDic_, roomDic_;
    bool isRequestNewNews_ = false;
    bool isPriceAction_ = false;
    bool houseTypeAction_ = false;
    QWidget* filterBar_ = nullptr;
    QPushButton* areaButton_ = nullptr;
    QPushButton* priceButton_ = nullptr;
    QPushButton* roomButton_ = nullptr;
    uikit::TableView* tableView_ = nullptr;
    QPointer<SelectHallViewController> priceList_;
    QPointer<SelectRentalViewController> roomList_;
    RentalScreenSupport::WaitingOverlay waiting_;
    Observation listObservation_;
    Observation moreObservation_;
};

}  // namespace briarton
