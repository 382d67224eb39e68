#pragma once

#include <functional>

#include <QPointer>

#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/CMTNavigationController.h"

namespace briarton {

// The menu of the side drawer: four rows ("全部", "待处理", "已完结", "设置") on a dark column.
// "全部" asks the drawer for the all-orders screen, which this menu never has, and closes the
// drawer; "设置" shows the settings screen (made once, in its own navigation controller) as the
// drawer's content and closes the drawer; the other two do nothing.
class LeftMenuViewController : public BaseViewController,
                               private uikit::TableViewDataSource,
                               private uikit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kWidth = 260;
    static constexpr int kRowHeight = 80;
    static constexpr int kStatusBarHeight = 20;
    static constexpr int kSettingsNavTag = 3;

    // Makes the settings screen the first time "设置" is chosen.
    using ScreenFactory = std::function<uikit::ViewController*()>;

    explicit LeftMenuViewController(QWidget* parent = nullptr);

    void setSettingsScreenFactory(ScreenFactory factory) { settingsFactory_ = std::move(factory); }
    uikit::TableView* tableView() const { return tableView_; }
    CMTNavigationController* settingRootNavCtl() const { return settingRootNavCtl_; }
    CMTNavigationController* orderListNavCtl() const { return orderListNavCtl_; }
    CMTNavigationController* undoneOrderListNavCtl() const { return undoneOrderListNavCtl_; }
    CMTNavigationController* finishOrderListNavCtl() const { return finishOrderListNavCtl_; }

    void btnBackClicked();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void showContent(CMTNavigationController* controller);

    uikit::TableView* tableView_ = nullptr;
    ScreenFactory settingsFactory_;
    QPointer<CMTNavigationController> orderListNavCtl_;
    QPointer<CMTNavigationController> undoneOrderListNavCtl_;
    QPointer<CMTNavigationController> finishOrderListNavCtl_;
    QPointer<CMTNavigationController> settingRootNavCtl_;
};

}  // namespace briarton
