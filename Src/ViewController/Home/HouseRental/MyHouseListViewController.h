#pragma once

#include <QPointer>

#include "ViewController/Home/HouseRental/RentalPagedListViewController.h"

namespace briarton {

// The listings the user published, with their review status, page by page; "+" publishes a new
// one and a row opens the listing with what its owner may do to it.
class MyHouseListViewController : public RentalPagedListViewController {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 55;

    explicit MyHouseListViewController(QWidget* parent = nullptr);
    ~MyHouseListViewController() override;

    // The empty-list notice over the whole screen, while shown.
    QWidget* guideBg() const { return guideBg_; }
    void hideGuideView();

    void onNavigationLeftButtonClicked(QObject* sender) override;
    void onNavigationRightButtonClicked(QObject* sender) override;

    QWidget* cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showGuideView();

    QPointer<QWidget> guideBg_;
};

}  // namespace briarton
