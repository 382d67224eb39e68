#pragma once

#include <QDate>
#include <QPointer>

#include "ViewController/Account/AccountListRootViewController.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Tenement/Bill/BillQuery.h"
#include "ViewController/Tenement/Bill/MonthPickerSheet.h"

class QScrollArea;

namespace briarton {

namespace uikit {
class Label;
}

// The property bill of one of the user's certified houses for one month: the house (first of the
// list, or picked in the house picker) and the month (the current one, or picked), "查询", and the
// totals and items of the bill. The opener gives the title.
class BillRootViewController : public BaseViewController, public AccountListRootViewDelegate {
    Q_OBJECT
public:
    BillRootViewController();
    ~BillRootViewController() override;

    const BillQuery& query() const { return query_; }
    QScrollArea* tableView() const { return tableView_; }
    MonthPickerSheet* monthPicker() const { return monthPicker_; }

    void selectHouse(const Dict& house) override;
    void selectHouseTap();
    void selectMonthTap();
    void queryBtn();
    void onNavigationLeftButtonClicked(QObject* sender) override;

    // The month of that date written out in the user's language ("MMMM y"); nothing calls it.
    static QString formatDate(const QDate& date);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the page out for that width; -1: the screen's.
    void rebuildHeader(int width = -1);
    void hideMonthPicker();
    void requestRegisterHouseListResponse_UI(const Notification& notification);
    void onRequestBillListResponse_UI(const Notification& notification);

    BillQuery query_;
    QScrollArea* tableView_ = nullptr;
    QPointer<MonthPickerSheet> monthPicker_;
};

}  // namespace briarton
