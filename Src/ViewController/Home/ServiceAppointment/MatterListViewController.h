#pragma once

#include <memory>

#include <QColor>
#include <QPointer>

#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/TableFiller.h"
#include "ViewController/Home/ServiceAppointment/MatterListModel.h"

namespace briarton {

// What the repair-report and complaint lists share: the stored rows first and then the server's,
// refresh on each appearance and pull, older rows at the end of the list and by themselves while
// they end inside the table, the guide over an empty first load, a row tap that opens the detail and the "+" button that opens the form. Each list
// gives its source, its reply names and what differs in its rows.
class MatterListViewController : public BaseViewController,
                                 public uikit::TableViewDataSource,
                                 public uikit::TableViewDelegate {
    Q_OBJECT
public:
    ~MatterListViewController() override;

    const MatterListModel& model() const { return *model_; }
    uikit::TableView* tableView() const { return tableView_; }
    // The guide image over the window while a first load shows no rows; none otherwise.
    QWidget* guideBg() const { return guideBg_; }

    // What a tap on the row does.
    void didSelectRow(int row);
    // Deselects the selected row; nothing calls it.
    void deselectRowDelay();
    void onNavigationLeftButtonClicked(QObject* sender) override;
    void onNavigationRightButtonClicked(QObject* sender) override;

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void tableViewDidTriggerRefresh(uikit::TableView* tableView) override;
    void tableViewDidTriggerLoadMore(uikit::TableView* tableView) override;

protected:
    // The source is made for the screen's own requests (see MatterSources.h).
    using SourceMaker = std::unique_ptr<MatterSource> (*)(ReplyDesk& replies);
    MatterListViewController(SourceMaker makeSource, const Announcement& listReply, const Announcement& moreReply);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

    virtual uikit::ViewController* makeDetail(const MatterRow& row) const = 0;
    virtual uikit::ViewController* makeForm() const = 0;
    virtual int titleWidth(int screenWidth) const = 0;
    virtual QColor statusColor(const QString& status) const = 0;
    virtual QColor background() const = 0;

private:
    void reloadData();
    void removeGuide();
    void showGuide();
    void onListReply(const Notification& notification);
    void onMoreReply(const Notification& notification);

    std::unique_ptr<MatterSource> source_;
    std::unique_ptr<MatterListModel> model_;
    const Announcement& listReply_;
    const Announcement& moreReply_;
    uikit::TableView* tableView_ = nullptr;
    std::unique_ptr<TableFiller> filler_;
    QPointer<QWidget> guideBg_;
};

// The list of that kind the module rows open: the one made before while it stands in no navigation
// stack, else a new one. A screen belongs to one stack at a time, and a popped one is gone.
template <class List>
class SharedMatterList {
public:
    static List* get() {
        if (!shared_ || shared_->navigationController()) {
            shared_ = new List;
            shared_->setHidesBottomBarWhenPushed(true);
        }
        return shared_;
    }
    // Lets it go: one standing in a navigation stack belongs to the stack and is only forgotten.
    static void destroy() {
        if (shared_ && !shared_->navigationController()) {
            delete shared_.data();
        }
        shared_.clear();
    }

private:
    static inline QPointer<List> shared_;
};

}  // namespace briarton
