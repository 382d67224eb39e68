#pragma once

#include <optional>

#include <QPointer>

#include "Foundation/Dict.h"
#include "ViewController/CommonView/MultiTablesViewController.h"
#include "ViewController/Home/HouseRental/RentalDropDownList.h"
#include "ViewController/Home/HouseRental/RentalPagedListViewController.h"

class QPushButton;

namespace briarton {

// The community's published rental listings, a page at a time, filtered by area, rent price and
// number of rooms; each row calls its contact or opens the listing's detail.
class HouseRentalListViewController : public RentalPagedListViewController,
                                      public SelectTypewDelegate,
                                      public SelectHallViewDelegate,
                                      public SelectRentalViewDelegate {
    Q_OBJECT
public:
    static constexpr int kFilterBarHeight = 38;
    static constexpr int kRowHeight = 100;
    static constexpr const char* kAreaDictionary = "10011";

    explicit HouseRentalListViewController(QWidget* parent = nullptr);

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

    QWidget* cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    // Opens a drop-down below the filter bar (made on first use, in a covering layer over the listing
    // that a tap on the bar closes), or closes it when open. One is open at a time.
    template <class DropDown, class Delegate>
    void toggleDropDown(QPointer<DropDown>& list, bool& open, void (DropDown::*setDelegate)(Delegate*));
    // Closes whichever drop-down is open, without a choice.
    void closeDropDowns();
    // A drop-down's choice: it becomes the filter and the button's title, the drop-down closes and
    // the first page of the new filter is asked for.
    void takeChoice(std::optional<Dict>& filter, const Dict& choice);
    std::optional<std::string> filterKey(const std::optional<Dict>& choice, const char* key) const;

    // Shows the filters on their buttons.
    void showFilters();

    std::optional<Dict> areaDic_, priceDic_, roomDic_;
    // The filters of the rows shown: a filter whose first page failed gives way to them again.
    struct Filters {
        std::optional<Dict> area, price, room;
    };
    Filters shownFilters_;
    bool isPriceAction_ = false;
    bool houseTypeAction_ = false;
    QWidget* filterBar_ = nullptr;
    QPushButton* areaButton_ = nullptr;
    QPushButton* priceButton_ = nullptr;
    QPushButton* roomButton_ = nullptr;
    QPointer<SelectHallViewController> priceList_;
    QPointer<SelectRentalViewController> roomList_;
};

}  // namespace briarton
