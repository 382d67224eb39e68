#pragma once

#include <optional>

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QStringList>

class QLabel;
class QTimer;

namespace briarton::uikit {

class TableView;
class TableViewRow;

// A row of a section.
struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

// What a table shows. Only the row count and the cell are required.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView* tableView) { return 1; }
    virtual int numberOfRowsInSection(TableView* tableView, int section) = 0;
    // A new widget for the row, built from the screen's data. The table takes it, sizes it to the
    // row and deletes it on the next reload. Leave its background clear so the tap highlight shows.
    virtual QWidget* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
    // Header and footer texts of a section; an empty text shows none.
    virtual QString titleForHeaderInSection(TableView* tableView, int section) { return {}; }
    virtual QString titleForFooterInSection(TableView* tableView, int section) { return {}; }
    // The buttons a swipe to the left (or a right click, or the menu key) shows on the row, such as
    // "删除"; none, and the row has no actions.
    virtual QStringList editActionsForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
        return {};
    }
};

// What the table tells and asks of its screen. Every method has a default.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // Negative: the table's rowHeight().
    virtual int heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) { return -1; }
    // Negative: 22 when the section has a header (title or view), else 0; the same for footers.
    virtual int heightForHeaderInSection(TableView* tableView, int section) { return -1; }
    virtual int heightForFooterInSection(TableView* tableView, int section) { return -1; }
    // A view in place of the header or footer title; the table takes it.
    virtual QWidget* viewForHeaderInSection(TableView* tableView, int section) { return nullptr; }
    virtual QWidget* viewForFooterInSection(TableView* tableView, int section) { return nullptr; }
    virtual void willDisplayCell(TableView* tableView, QWidget* cell, const IndexPath& indexPath) {}
    // The row to select instead of the one tapped; none, and nothing is selected.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {}
    // One of the row's edit actions was tapped (its index in editActionsForRowAtIndexPath).
    virtual void commitEditActionForRowAtIndexPath(TableView* tableView, int action, const IndexPath& indexPath) {}
    // The user pulled the list down at its top (or pressed F5): load the newest rows, then call
    // endRefreshing(). Only with setRefreshEnabled(true).
    virtual void tableViewDidTriggerRefresh(TableView* tableView) {}
    // The user scrolled past the end of a list taller than the table, or triggerLoadMore() was
    // called: load the next page, then call endLoadingMore(). Only with setLoadMoreEnabled(true).
    virtual void tableViewDidTriggerLoadMore(TableView* tableView) {}
};

// The list of every list screen: sections with optional headers and footers, rows built by the
// screen, row heights, selection with the tap highlight, row actions, pull-to-refresh, load-more at
// the end and an empty state.
//
// How a screen uses it:
//   tableView_ = new uikit::TableView(this);
//   tableView_->setDataSource(this);   // the screen implements TableViewDataSource
//   tableView_->setDelegate(this);     // and, for taps, heights and the rest, TableViewDelegate
//   ...when its data changes: tableView_->reloadData();
// The data source and delegate are not owned; the table calls them only from reloadData() and
// from the user's input, never from its destructor, so a screen that owns its table is safe. A
// delegate may reload the table, or delete the screen with deleteLater(), from inside any call.
//
// Rows are built all at once on reloadData() (lists here are a few pages long), and again whenever
// the viewport's width changes, so a cell built at the viewport's width always has the table's;
// cells that follow any width by themselves (setRowsFollowWidth) are laid out again instead. A
// row is selected when a press is released inside it; it then stays highlighted until
// deselectRowAtIndexPath(). A drag moves the list (DragFollower) and taps nothing; a drag or the
// wheel past the top pulls it, once per drag or per run of notches. The end of the list asks for
// more the same way: once per drag (with its glide) or per run of notches that reach it, and again
// only once rows have come since. Up and Down move the selection, Return selects; the wheel,
// PageDown and End reach the end, F5 refreshes. Row widgets carry the object name
// "cell <section> <row>".
class TableView : public QScrollArea {
    Q_OBJECT
public:
    enum class SeparatorStyle { None, SingleLine };

    static constexpr int kDefaultRowHeight = 44;
    static constexpr int kDefaultSectionHeaderHeight = 22;
    // How far the list is pulled down before it refreshes, as the phone's header has it.
    static constexpr int kRefreshThreshold = 65;
    // The wheel resting this long ends its pull.
    static constexpr int kWheelPauseMs = 600;

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TableViewDelegate* delegate);

    void reloadData();
    // The cells follow any width by themselves (a form's rows, whose fields may hold the focus): a
    // change of the width lays the rows out again at the heights the delegate gives then, and
    // builds none.
    void setRowsFollowWidth(bool follow) { rowsFollowWidth_ = follow; }

    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int height) { rowHeight_ = height; }
    SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(SeparatorStyle style);
    void setBackgroundColor(const QColor& colour);
    // The colour of a tapped or selected row; a light grey unless set.
    QColor selectionColor() const { return selectionColor_; }
    void setSelectionColor(const QColor& colour);

    // A view above the first section that scrolls with the rows, and one below the last. The
    // table takes them; setting another deletes the previous one.
    QWidget* tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(QWidget* view);
    QWidget* tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(QWidget* view);
    // A view that stands at the table's top edge and does not scroll: the rows start below it.
    // Not owned: whoever placed it keeps it. Null removes the room made for it.
    QWidget* fixedTableHeaderView() const { return fixedTableHeaderView_; }
    void setFixedTableHeaderView(QWidget* view);

    // Shown in the middle of the table while no section has a row; empty shows nothing.
    void setEmptyText(const QString& text);
    QString emptyText() const { return emptyText_; }
    bool isShowingEmptyState() const;

    int numberOfSections() const { return int(rowCounts_.size()); }
    int numberOfRowsInSection(int section) const;
    // The row's widget (the cell is its only child), or none.
    QWidget* rowWidget(const IndexPath& indexPath) const;
    QWidget* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    QRect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // Selects as a tap would: asks willSelect, highlights, tells didSelect.
    void tapRowAtIndexPath(const IndexPath& indexPath);
    // Highlights the row without telling the delegate.
    void selectRowAtIndexPath(const IndexPath& indexPath);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated = false);
    // Deselects whichever row is selected; none: nothing changes.
    void deselectSelectedRow(bool animated = false);
    // A gesture over the table took the press under way: its row is no longer tapped on release.
    void cancelPress();

    // The action buttons of the row, shown as a swipe shows them; hidden again by a tap elsewhere
    // or Escape.
    void showEditActionsForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathShowingEditActions() const { return editing_; }
    void hideEditActions();

    bool refreshEnabled() const { return refreshEnabled_; }
    void setRefreshEnabled(bool enabled) { refreshEnabled_ = enabled; }
    bool isRefreshing() const { return refreshing_; }
    // Starts a refresh as a pull does (tells the delegate), unless one runs.
    void triggerRefresh();
    void endRefreshing();

    bool loadMoreEnabled() const { return loadMoreEnabled_; }
    void setLoadMoreEnabled(bool enabled) { loadMoreEnabled_ = enabled; }
    bool isLoadingMore() const { return loadingMore_; }
    // Starts a load at the end as scrolling there does (shows the spinner, tells the delegate),
    // unless one runs or a refresh does.
    void triggerLoadMore();
    void endLoadingMore();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColor selectionColor_{217, 217, 217};
    friend class TableViewRow;

    struct Placed {
        QPointer<QWidget> widget;
        int height = 0;
    };

    void layoutContent();
    // Asks every row's height again and lays the rows out at them.
    void remeasureRows();
    int heightOfRow(const IndexPath& indexPath);
    void rowPressed(TableViewRow* row);
    void rowReleased(TableViewRow* row, bool inside);
    void rowSwiped(TableViewRow* row);
    void editActionTapped(const IndexPath& indexPath, int action);
    void updateHighlights();
    void moveSelection(int step);
    std::optional<IndexPath> neighbour(const IndexPath& from, int step) const;
    bool atEnd() const;
    void maybeLoadMore();
    int rowTotal() const;
    // Whether a gesture that reached the end at that many rows has reached it already with these.
    bool endReachedWithTheseRows(const std::optional<int>& reachedAt) const { return reachedAt == rowTotal(); }
    void pull(int distance);
    void releasePull();
    void setPullDistance(int distance);
    int pullStripHeight() const;
    TableViewRow* rowAt(const IndexPath& indexPath) const;

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    int rowHeight_ = kDefaultRowHeight;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;

    QWidget* content_ = nullptr;
    QLabel* refreshStrip_ = nullptr;
    QWidget* loadMoreStrip_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    QPointer<QWidget> tableHeaderView_;
    QPointer<QWidget> tableFooterView_;
    QPointer<QWidget> fixedTableHeaderView_;
    QString emptyText_;

    // Per section: header, rows, footer, in the order they stand.
    std::vector<int> rowCounts_;
    std::vector<Placed> headers_;
    std::vector<Placed> footers_;
    std::vector<std::vector<QPointer<TableViewRow>>> rows_;

    std::optional<IndexPath> selected_;
    std::optional<IndexPath> pressed_;
    std::optional<IndexPath> editing_;

    bool refreshEnabled_ = false;
    bool refreshing_ = false;
    int pullDistance_ = 0;
    QTimer* pullSettle_ = nullptr;
    bool draggingPull_ = false;
    // The wheel's notches past the top refreshed already: more of them, without a pause, are the
    // same pull.
    bool wheelPullSpent_ = false;
    std::optional<quint64> lastWheelTime_;
    // The rows there were when this run of notches, or this drag and its glide, reached the end: it
    // asked for more then, and asks again only once rows have come.
    std::optional<int> wheelReachedEndAt_;
    std::optional<int> dragReachedEndAt_;
    // The viewport's width when the rows were last built or laid out; none before.
    std::optional<int> builtWidth_;
    bool rowsFollowWidth_ = false;
    bool loadMoreEnabled_ = false;
    bool loadingMore_ = false;
    // While the content is laid out: a scroll position pulled back by a shorter content is no scroll
    // of the user's and loads nothing.
    bool layingOut_ = false;
};

}  // namespace briarton::uikit
