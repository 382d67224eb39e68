#pragma once

#include <functional>
#include <vector>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "Platform/Qt/UIKit/ViewController.h"
#include "ViewController/Home/HouseRental/RentalTexts.h"

namespace briarton {

// A fixed list of filter choices that the rental listing lays over itself below its filter bar, in a
// covering layer. A tap, or Return on the row chosen by the arrows, hands the row's choice {key, value}
// on; the listing hides the list. Escape asks the listing to close it without a choice.
class RentalDropDownList : public uikit::ViewController,
                           public uikit::TableViewDataSource,
                           public uikit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;

    // dataArray: the choices as records {key, value}, built when the view has loaded.
    const Dict& dataArray() const { return dataArray_; }
    uikit::TableView* tableView() const { return tableView_; }

    int numberOfRowsInSection(uikit::TableView*, int) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

signals:
    void cancelled();

protected:
    RentalDropDownList(const char* name, const std::vector<RentalTexts::Choice>& choices, QWidget* parent);
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Hands each choice to the delegate's method; none: choices go nowhere.
    template <class Delegate>
    void chooseWith(Delegate* delegate, void (Delegate::*method)(const Dict&)) {
        choose_ = nullptr;
        if (delegate) {
            choose_ = [delegate, method](const Dict& choice) { (delegate->*method)(choice); };
        }
    }

private:
    const std::vector<RentalTexts::Choice>& choices_;
    std::function<void(const Dict&)> choose_;
    Dict dataArray_ = Dict::array();
    uikit::TableView* tableView_ = nullptr;
};

class SelectHallViewDelegate {
public:
    virtual ~SelectHallViewDelegate() = default;
    // The rent-price choice.
    virtual void selectHallToListView(const Dict& choice) = 0;
};

// The rent-price drop-down.
class SelectHallViewController : public RentalDropDownList {
    Q_OBJECT
public:
    explicit SelectHallViewController(QWidget* parent = nullptr);
    void setSelectHallDelegate(SelectHallViewDelegate* delegate) {
        chooseWith(delegate, &SelectHallViewDelegate::selectHallToListView);
    }
};

class SelectRentalViewDelegate {
public:
    virtual ~SelectRentalViewDelegate() = default;
    // The room-number choice.
    virtual void selectRentalToListView(const Dict& choice) = 0;
};

// The room-number drop-down.
class SelectRentalViewController : public RentalDropDownList {
    Q_OBJECT
public:
    explicit SelectRentalViewController(QWidget* parent = nullptr);
    void setSelectRentalDelegate(SelectRentalViewDelegate* delegate) {
        chooseWith(delegate, &SelectRentalViewDelegate::selectRentalToListView);
    }
};

}  // namespace briarton
