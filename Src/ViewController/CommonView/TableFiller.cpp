/*
 * Asks the table for its next page while the rows are no taller than the viewport. The table's
 * Resize and Show events queue one fill() through SizeWatch. fill() triggers the table's load-more
 * only when no load and no refresh is running and nextPageMayExist_ answers yes.
 */
#include "ViewController/CommonView/TableFiller.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>

#include "Platform/Qt/UIKit/TableView.h"

namespace briarton {

namespace {

// Calls back, once the event has been handled, after the watched widget changed its size or was
// shown; checks asked for meanwhile are one check.
class SizeWatch : public QObject {
public:
    explicit SizeWatch(std::function<void()> changed) : changed_(std::move(changed)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && !queued_) {
            queued_ = true;
            // Queued so that the check runs after the event has been handled; queued_ folds
            // several events into one call, and the call is dropped if the watch is destroyed
            // first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    queued_ = false;
                    changed_();
                },
                Qt::QueuedConnection);
        }
        // The event still goes on to the table.
        return false;
    }

private:
    std::function<void()> changed_;
    bool queued_ = false;
};

}  // namespace

TableFiller::TableFiller(uikit::TableView* table, std::function<bool()> nextPageMayExist)
    : table_(table),
      nextPageMayExist_(std::move(nextPageMayExist)),
      sizeWatch_(std::make_unique<SizeWatch>([this] { fill(); })) {
    table_->installEventFilter(sizeWatch_.get());
}

TableFiller::~TableFiller() = default;

void TableFiller::fill() {
    const QWidget* rows = table_->widget();
    // Rows exactly as tall as the viewport still count as ending inside it, since only a strictly
    // greater height stops the check.
    if (!rows || rows->height() > table_->viewport()->height() || table_->isLoadingMore() ||
        table_->isRefreshing() || !nextPageMayExist_()) {
        return;
    }
    table_->triggerLoadMore();
}

}  // namespace briarton
