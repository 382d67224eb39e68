/*
 * Lays out a vertical list in a scroll area. reloadData asks the data source for sections, rows
 * and cells, and the delegate for heights and header or footer views, then builds one TableViewRow
 * per cell. layoutContent stacks the pull strip, table header, sections, empty-state text, table
 * footer and load-more strip from top to bottom on the content widget. Presses come back through
 * rowPressed and rowReleased; selection and press are kept as index paths and drawn by
 * updateHighlights. Pull-to-refresh comes from DragFollower drags or wheel notches at the top and
 * load-more from reaching the scroll bar's maximum, each told to the delegate once until
 * endRefreshing or endLoadingMore clears its flag.
 */
#include "Platform/Qt/UIKit/TableView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/TableViewRow.h"

namespace briarton::uikit {

namespace {

// Height of the strip while refreshing, however far the user pulled.
constexpr int kRefreshingHeight = 60;
// The pull strip grows with the pull distance up to this cap; a 140-pixel pull still shows 100.
constexpr int kPullStripMaxHeight = 100;
constexpr int kLoadMoreHeight = 30;

void deleteSoon(QWidget* widget) {
    // A delegate may reload from inside a row's own mouse handler: the row must outlive it. It
    // leaves the table at once, so that nothing finds it there any more.
    if (widget) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
}

QLabel* titleLabel(const QString& title, QWidget* parent) {
    // The two leading spaces indent the title from the left edge.
    auto* label = new Label(QStringLiteral("  ") + title, parent);
    label->setFont(systemFontOfSize(14));
    label->setStyleSheet(QStringLiteral("color: rgb(83, 83, 83); background: rgb(240, 240, 240);"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The grey spinner of the load-more strip.
class Spinner : public QWidget {
public:
    // Advances one of eight phases every 80 ms, and only while shown, because showEvent and
    // hideEvent start and stop the timer.
    explicit Spinner(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
        timer_->setInterval(80);
        connect(timer_, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % 8;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { timer_->start(); }
    void hideEvent(QHideEvent*) override { timer_->stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = rect().center();
        for (int i = 0; i < 8; ++i) {
            const double angle = (i * 45.0) * M_PI / 180.0;
            // Spokes sit 45 degrees apart, and each one's alpha rises by 24 from 60 with its
            // distance from step_: the spoke at step_ gets 60 and the one just before it gets 228.
            const int alpha = 60 + ((i - step_ + 8) % 8) * 24;
            painter.setPen(QPen(QColor(128, 128, 128, alpha), 2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(centre + QPointF(std::cos(angle) * 4, std::sin(angle) * 4),
                             centre + QPointF(std::cos(angle) * 8, std::sin(angle) * 8));
        }
    }

private:
    QTimer* timer_;
    int step_ = 0;
};

}  // namespace

TableView::TableView(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("tableView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("tableContent"));
    setWidget(content_);
    setBackgroundColor(Qt::white);
    // Catches presses on the content outside any row; see eventFilter.
    content_->installEventFilter(this);

    refreshStrip_ = new Label(content_);
    refreshStrip_->setObjectName(QStringLiteral("refreshHeader"));
    refreshStrip_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    refreshStrip_->setFont(systemFontOfSize(13));
    refreshStrip_->setStyleSheet(QStringLiteral("color: rgb(87, 108, 137); padding-bottom: 20px;"));
    refreshStrip_->hide();

    loadMoreStrip_ = new QWidget(content_);
    loadMoreStrip_->setObjectName(QStringLiteral("loadMoreFooter"));
    // The spinner is the strip's only child widget; layoutContent finds it with findChild to
    // centre it.
    auto* spinner = new Spinner(loadMoreStrip_);
    spinner->setObjectName(QStringLiteral("loadMoreSpinner"));
    spinner->resize(kLoadMoreHeight, kLoadMoreHeight);
    loadMoreStrip_->hide();

    emptyLabel_ = new Label(content_);
    emptyLabel_->setObjectName(QStringLiteral("emptyState"));
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setWordWrap(true);
    emptyLabel_->setFont(systemFontOfSize(15));
    emptyLabel_->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128); background: transparent;"));
    emptyLabel_->hide();

    // Restarted by each short wheel pull, this single shot lets the strip fall back once the wheel
    // has paused for kWheelPauseMs, unless a refresh has begun meanwhile.
    pullSettle_ = new QTimer(this);
    pullSettle_->setSingleShot(true);
    pullSettle_->setInterval(kWheelPauseMs);
    connect(pullSettle_, &QTimer::timeout, this, [this] {
        if (!refreshing_) {
            setPullDistance(0);
        }
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Any scroll away from the top ends the wheel's spent pull, so the next pull at the top
        // may refresh again.
        if (verticalScrollBar()->value() > verticalScrollBar()->minimum()) {
            wheelPullSpent_ = false;
        }
        // layoutContent's resize of the content moves the bar too; such moves are not a user
        // reaching the end.
        if (layingOut_ || !atEnd()) {
            return;
        }
        if (DragFollower::of(this)->isScrolling()) {
            // Back and forth at the end, one drag is one pull.
            if (endReachedWithTheseRows(dragReachedEndAt_)) {
                return;
            }
            // Records the row total at which this drag reached the end, for
            // endReachedWithTheseRows to check on later moves of the same drag.
            dragReachedEndAt_ = rowTotal();
        }
        maybeLoadMore();
    });

    DragFollower* follower = DragFollower::follow(this);
    // A drag past the top feeds the pull distance, and the drag's end decides between refreshing
    // and settling back.
    connect(follower, &DragFollower::pulledPastTop, this, &TableView::pull);
    connect(follower, &DragFollower::dragEnded, this, &TableView::releasePull);
    connect(follower, &DragFollower::scrollingEnded, this, [this] {
        // A drag on at the end moves nothing, so the scroll bar says nothing: a drag and its glide
        // that come to rest at the end ask there once, as a run of notches does.
        const bool asked = endReachedWithTheseRows(dragReachedEndAt_);
        // Cleared so that the next drag may ask at the end again.
        dragReachedEndAt_.reset();
        if (!asked) {
            maybeLoadMore();
        }
    });
}

TableView::~TableView() {
    // Nothing of the screen is called from here: the screen may already be half gone.
    dataSource_ = nullptr;
    delegate_ = nullptr;
}

void TableView::setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }

void TableView::setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }

// Applies to rows already built; rows built later by reloadData read separatorStyle_ themselves.
void TableView::setSeparatorStyle(SeparatorStyle style) {
    separatorStyle_ = style;
    for (const auto& section : rows_) {
        for (const auto& row : section) {
            // Rows are held by QPointer, so a row already deleted reads as null and is skipped.
            if (row) {
                row->setSeparator(style == SeparatorStyle::SingleLine);
            }
        }
    }
}

void TableView::setSelectionColor(const QColor& colour) {
    selectionColor_ = colour;
    content_->update();
}

void TableView::setBackgroundColor(const QColor& colour) {
    // By palette, not by style sheet: a screen may rename the table and restyle its cells. Only
    // the window role, which the cells' fields and boxes do not paint with.
    for (QWidget* widget : {viewport(), content_}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, colour);
        widget->setPalette(palette);
        widget->setBackgroundRole(QPalette::Window);
        // A fully transparent colour turns auto-fill off, so whatever lies behind shows through.
        widget->setAutoFillBackground(colour.alpha() > 0);
    }
}

void TableView::setTableHeaderView(QWidget* view) {
    // A header replaced by another is detached and deleted later; passing the same widget again
    // only lays it out anew.
    if (tableHeaderView_ != view) {
        deleteSoon(tableHeaderView_);
    }
    tableHeaderView_ = view;
    if (view) {
        view->setParent(content_);
        view->show();
    }
    layoutContent();
}

void TableView::setTableFooterView(QWidget* view) {
    if (tableFooterView_ != view) {
        deleteSoon(tableFooterView_);
    }
    tableFooterView_ = view;
    if (view) {
        view->setParent(content_);
        view->show();
    }
    layoutContent();
}

void TableView::setFixedTableHeaderView(QWidget* view) {
    fixedTableHeaderView_ = view;
    // The top margin reserves the view's height at the time of this call; the view itself is
    // neither reparented nor placed here.
    setViewportMargins(0, view ? view->height() : 0, 0, 0);
}

void TableView::setEmptyText(const QString& text) {
    emptyText_ = text;
    emptyLabel_->setText(text);
    layoutContent();
}

bool TableView::isShowingEmptyState() const {
    if (emptyText_.isEmpty()) {
        return false;
    }
    // With no sections at all, all_of is true, so a data source with nothing in it also shows the
    // empty text.
    return std::all_of(rowCounts_.begin(), rowCounts_.end(), [](int count) { return count == 0; });
}

int TableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < numberOfSections() ? rowCounts_[size_t(section)] : 0;
}

TableViewRow* TableView::rowAt(const IndexPath& indexPath) const {
    // Sections out of range count 0 rows, so any row in them fails this check before rows_ is
    // indexed.
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section)) {
        return nullptr;
    }
    return rows_[size_t(indexPath.section)][size_t(indexPath.row)];
}

QWidget* TableView::rowWidget(const IndexPath& indexPath) const { return rowAt(indexPath); }

QWidget* TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    TableViewRow* row = rowAt(indexPath);
    return row ? row->cell() : nullptr;
}

QRect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    TableViewRow* row = rowAt(indexPath);
    return row ? row->geometry() : QRect();
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath) {
    if (TableViewRow* row = rowAt(indexPath)) {
        ensureWidgetVisible(row, 0, 0);
    }
}

void TableView::reloadData() {
    // Edit actions are put away first, while editing_ still names a row that exists.
    hideEditActions();
    // A press in progress is forgotten, so its release taps nothing.
    pressed_.reset();
    for (auto& section : rows_) {
        for (auto& row : section) {
            deleteSoon(row);
        }
    }
    for (auto& placed : headers_) {
        deleteSoon(placed.widget);
    }
    for (auto& placed : footers_) {
        deleteSoon(placed.widget);
    }
    rows_.clear();
    headers_.clear();
    footers_.clear();
    rowCounts_.clear();

    // A table sized while hidden (a screen about to be shown) lays its viewport out only when it
    // shows: lay it out now, so that the rows are built once, at the width they will have.
    if (!isVisible()) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }
    // The screens build their cells at the viewport's width: when it changes, they are built again.
    builtWidth_ = viewport()->width();
    // Negative section and row counts from the data source are clamped to zero.
    const int sections = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInTableView(this)) : 0;
    for (int section = 0; section < sections; ++section) {
        const int count = std::max(0, dataSource_->numberOfRowsInSection(this, section));
        rowCounts_.push_back(count);

        // Builds one section end: the delegate's view first, otherwise a title label when the
        // title is non-empty. A negative or absent delegate height means
        // kDefaultSectionHeaderHeight when there is a view and 0 when there is none.
        auto sectionEnd = [&](bool header) {
            QWidget* view = nullptr;
            if (delegate_) {
                view = header ? delegate_->viewForHeaderInSection(this, section)
                              : delegate_->viewForFooterInSection(this, section);
            }
            if (!view) {
                const QString title = header ? dataSource_->titleForHeaderInSection(this, section)
                                             : dataSource_->titleForFooterInSection(this, section);
                if (!title.isEmpty()) {
                    view = titleLabel(title, content_);
                }
            }
            int height = -1;
            if (delegate_) {
                height = header ? delegate_->heightForHeaderInSection(this, section)
                                : delegate_->heightForFooterInSection(this, section);
            }
            if (height < 0) {
                height = view ? kDefaultSectionHeaderHeight : 0;
            }
            if (view) {
                view->setParent(content_);
                // An unnamed view gets a name such as "header 2" or "footer 0".
                view->setObjectName(view->objectName().isEmpty()
                                        ? QStringLiteral("%1 %2").arg(header ? "header" : "footer").arg(section)
                                        : view->objectName());
                // A zero height hides the view but keeps its slot, so headers_ and footers_ stay
                // one per section.
                view->setVisible(height > 0);
            }
            return Placed{view, height};
        };

        headers_.push_back(sectionEnd(true));
        std::vector<QPointer<TableViewRow>> rows;
        for (int r = 0; r < count; ++r) {
            const IndexPath indexPath{section, r};
            auto* row = new TableViewRow(this, content_, indexPath, dataSource_->cellForRowAtIndexPath(this, indexPath));
            // Each row is sized to the content's current width and its own height before layout
            // places it.
            row->resize(content_->width(), heightOfRow(indexPath));
            row->setSeparator(separatorStyle_ == SeparatorStyle::SingleLine);
            rows.push_back(row);
        }
        rows_.push_back(std::move(rows));
        footers_.push_back(sectionEnd(false));
    }
    // The selection stays on its row while that row still exists.
    if (selected_ && !rowAt(*selected_)) {
        selected_.reset();
    }
    layoutContent();
    updateHighlights();
    // Rows are shown and announced to the delegate only after layout, so willDisplayCell sees each
    // cell at its final place.
    for (int section = 0; section < numberOfSections(); ++section) {
        for (auto& row : rows_[size_t(section)]) {
            if (row) {
                row->show();
                if (delegate_) {
                    delegate_->willDisplayCell(this, row->cell(), row->indexPath());
                }
            }
        }
    }
}

int TableView::heightOfRow(const IndexPath& indexPath) {
    const int height = delegate_ ? delegate_->heightForRowAtIndexPath(this, indexPath) : -1;
    // A negative delegate height, or no delegate, falls back to rowHeight_.
    return height < 0 ? rowHeight_ : height;
}

void TableView::remeasureRows() {
    // Keeps the built cells and asks only for new heights; recording the width means a later
    // resize to this width does nothing more than lay out.
    builtWidth_ = viewport()->width();
    for (const auto& section : rows_) {
        for (const auto& row : section) {
            if (row) {
                row->resize(row->width(), heightOfRow(row->indexPath()));
            }
        }
    }
    layoutContent();
}

int TableView::pullStripHeight() const {
    // A pull of 45 gives a 45-pixel strip; while refreshing the strip is fixed at
    // kRefreshingHeight.
    return refreshing_ ? kRefreshingHeight : std::min(pullDistance_, kPullStripMaxHeight);
}

void TableView::layoutContent() {
    const int w = viewport()->width();
    // y accumulates from top to bottom; its final value becomes the content height, which sets the
    // scroll range.
    int y = 0;
    const int strip = pullStripHeight();
    refreshStrip_->setGeometry(0, 0, w, strip);
    refreshStrip_->setVisible(strip > 0);
    y += strip;
    if (tableHeaderView_) {
        tableHeaderView_->setGeometry(0, y, w, tableHeaderView_->height());
        y += tableHeaderView_->height();
    }
    for (int section = 0; section < numberOfSections(); ++section) {
        const Placed& header = headers_[size_t(section)];
        if (header.widget) {
            header.widget->setGeometry(0, y, w, header.height);
        }
        y += header.height;
        for (auto& row : rows_[size_t(section)]) {
            if (row) {
                // Rows keep the height they were given when built or remeasured; only their width
                // and top change here.
                row->setGeometry(0, y, w, row->height());
                y += row->height();
            }
        }
        const Placed& footer = footers_[size_t(section)];
        if (footer.widget) {
            footer.widget->setGeometry(0, y, w, footer.height);
        }
        y += footer.height;
    }
    const bool empty = isShowingEmptyState();
    emptyLabel_->setVisible(empty);
    if (empty) {
        // The empty text fills what is left of the viewport, at least 60: after 100 pixels of
        // content in a 400-high viewport it gets 300.
        const int h = std::max(viewport()->height() - y, 60);
        emptyLabel_->setGeometry(20, y, std::max(0, w - 40), h);
        y += h;
    }
    if (tableFooterView_) {
        tableFooterView_->setGeometry(0, y, w, tableFooterView_->height());
        y += tableFooterView_->height();
    }
    loadMoreStrip_->setVisible(loadingMore_);
    if (loadingMore_) {
        loadMoreStrip_->setGeometry(0, y, w, kLoadMoreHeight);
        loadMoreStrip_->findChild<QWidget*>()->move((w - kLoadMoreHeight) / 2, 0);
        y += kLoadMoreHeight;
    }
    // layingOut_ stays set across the resize, which may move the scroll bar, so the bar's handler
    // ignores those moves; only the outermost call clears it if layout is entered again from
    // within.
    const bool outer = !std::exchange(layingOut_, true);
    content_->resize(w, y);
    if (outer) {
        layingOut_ = false;
    }
}

void TableView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A table sized while hidden gets its viewport's width only now, when it shows: rows built
    // before then were built for a width it never had.
    if (builtWidth_ && *builtWidth_ != viewport()->width()) {
        // Tables whose rows follow the width keep their cells and only remeasure; the others
        // rebuild everything.
        if (rowsFollowWidth_) {
            remeasureRows();
        } else {
            reloadData();
        }
    } else {
        layoutContent();
    }
}

void TableView::updateHighlights() {
    for (const auto& section : rows_) {
        for (const auto& row : section) {
            if (row) {
                // A row is lit when it is the selected row or the pressed one; comparing with an
                // empty optional gives false.
                row->setHighlighted(row->indexPath() == selected_ || row->indexPath() == pressed_);
            }
        }
    }
}

void TableView::rowPressed(TableViewRow* row) {
    // Focus moves to the table so that the arrow keys then act on it.
    setFocus(Qt::MouseFocusReason);
    if (editing_) {
        // The first tap only puts the actions away, as on the phone.
        hideEditActions();
        return;
    }
    pressed_ = row->indexPath();
    updateHighlights();
}

void TableView::rowReleased(TableViewRow* row, bool inside) {
    // The press is taken and cleared first, so the highlight drops whatever happens; a tap needs
    // the release inside the same row that was pressed.
    const std::optional<IndexPath> pressed = std::exchange(pressed_, std::nullopt);
    updateHighlights();
    if (inside && pressed && *pressed == row->indexPath()) {
        tapRowAtIndexPath(*pressed);
    }
}

void TableView::tapRowAtIndexPath(const IndexPath& indexPath) {
    if (!rowAt(indexPath)) {
        return;
    }
    std::optional<IndexPath> chosen = indexPath;
    if (delegate_) {
        // The delegate may redirect the selection to another row, or cancel it by returning no
        // value; a row it names that does not exist also cancels.
        chosen = delegate_->willSelectRowAtIndexPath(this, indexPath);
    }
    if (!chosen || !rowAt(*chosen)) {
        return;
    }
    // The selection is set and drawn before didSelectRowAtIndexPath runs, so the delegate sees it
    // already in place.
    selected_ = chosen;
    updateHighlights();
    if (delegate_) {
        delegate_->didSelectRowAtIndexPath(this, *chosen);
    }
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath) {
    if (rowAt(indexPath)) {
        selected_ = indexPath;
        updateHighlights();
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool) {
    if (selected_ == indexPath) {
        selected_.reset();
        updateHighlights();
    }
}

void TableView::deselectSelectedRow(bool animated) {
    if (selected_) {
        deselectRowAtIndexPath(*selected_, animated);
    }
}

void TableView::cancelPress() {
    pressed_.reset();
    updateHighlights();
}

void TableView::rowSwiped(TableViewRow* row) {
    pressed_.reset();
    updateHighlights();
    showEditActionsForRowAtIndexPath(row->indexPath());
}

void TableView::showEditActionsForRowAtIndexPath(const IndexPath& indexPath) {
    TableViewRow* row = rowAt(indexPath);
    if (!row || !dataSource_) {
        return;
    }
    const QStringList actions = dataSource_->editActionsForRowAtIndexPath(this, indexPath);
    // With no actions offered nothing changes; otherwise the row already showing actions puts them
    // away first, so only one row shows them.
    if (actions.isEmpty()) {
        return;
    }
    hideEditActions();
    row->showActions(actions);
    editing_ = indexPath;
}

void TableView::hideEditActions() {
    if (editing_) {
        if (TableViewRow* row = rowAt(*editing_)) {
            row->hideActions();
        }
        editing_.reset();
    }
}

void TableView::editActionTapped(const IndexPath& indexPath, int action) {
    // Deferred: the button that was tapped goes with the actions.
    QTimer::singleShot(0, this, [this, indexPath, action] {
        hideEditActions();
        // The row may be gone by the time the deferred call runs, so it is checked again.
        if (delegate_ && rowAt(indexPath)) {
            delegate_->commitEditActionForRowAtIndexPath(this, action, indexPath);
        }
    });
}

int TableView::rowTotal() const {
    // Rows across all sections, used to tell whether new rows arrived since the end was last
    // reached.
    int total = 0;
    for (const int count : rowCounts_) {
        total += count;
    }
    return total;
}

bool TableView::atEnd() const {
    const QScrollBar* bar = verticalScrollBar();
    // A list too short to scroll has a maximum of 0 and never counts as being at its end.
    return bar->maximum() > 0 && bar->value() >= bar->maximum();
}

void TableView::maybeLoadMore() {
    if (atEnd()) {
        triggerLoadMore();
    }
}

void TableView::triggerLoadMore() {
    // One load at a time, and none during a refresh.
    if (!loadMoreEnabled_ || loadingMore_ || refreshing_) {
        return;
    }
    loadingMore_ = true;
    layoutContent();
    // The strip is laid out first, so the new maximum includes it and the spinner comes into view.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (delegate_) {
        delegate_->tableViewDidTriggerLoadMore(this);
    }
}

void TableView::endLoadingMore() {
    if (loadingMore_) {
        loadingMore_ = false;
        layoutContent();
    }
}

void TableView::setPullDistance(int distance) {
    // Negative distances clamp to 0. The prompt changes once the distance reaches
    // kRefreshThreshold, but the text shown during a refresh is left alone.
    pullDistance_ = std::max(0, distance);
    if (!refreshing_) {
        refreshStrip_->setText(pullDistance_ >= kRefreshThreshold ? QStringLiteral("释放立即刷新")
                                                                   : QStringLiteral("下拉刷新"));
    }
    layoutContent();
}

void TableView::pull(int distance) {
    // A pull counts only at the top, with refresh enabled and no refresh running.
    if (!refreshEnabled_ || refreshing_ || verticalScrollBar()->value() > verticalScrollBar()->minimum()) {
        return;
    }
    // A distance of 0 ends the drag's pull, so releasePull then does nothing.
    draggingPull_ = distance > 0;
    setPullDistance(distance);
}

void TableView::releasePull() {
    // Only a drag that actually pulled decides anything on release.
    if (!draggingPull_) {
        return;
    }
    draggingPull_ = false;
    if (pullDistance_ >= kRefreshThreshold) {
        triggerRefresh();
    } else {
        setPullDistance(0);
    }
}

void TableView::triggerRefresh() {
    if (!refreshEnabled_ || refreshing_) {
        return;
    }
    refreshing_ = true;
    // Stopped so that a pending wheel settle cannot drop the refreshing strip.
    pullSettle_->stop();
    pullDistance_ = 0;
    refreshStrip_->setText(QStringLiteral("正在刷新"));
    layoutContent();
    // Back to the top so that the refreshing strip is in view.
    verticalScrollBar()->setValue(0);
    if (delegate_) {
        delegate_->tableViewDidTriggerRefresh(this);
    }
}

void TableView::endRefreshing() {
    if (refreshing_) {
        refreshing_ = false;
        setPullDistance(0);
    }
}

void TableView::wheelEvent(QWheelEvent* event) {
    // Without pixel deltas, half the angle delta is used, so a standard 120-unit notch moves 60
    // pixels.
    const int dy = event->pixelDelta().isNull() ? event->angleDelta().y() / 2 : event->pixelDelta().y();
    const QScrollBar* bar = verticalScrollBar();
    // The wheel has no release: its notches are one pull until they pause or scroll down.
    if (lastWheelTime_ && event->timestamp() > *lastWheelTime_ + kWheelPauseMs) {
        wheelPullSpent_ = false;
        wheelReachedEndAt_.reset();
    }
    lastWheelTime_ = event->timestamp();
    // A scroll down ends a spent pull; a scroll up forgets where the wheel last reached the end.
    if (dy < 0) {
        wheelPullSpent_ = false;
    } else if (dy > 0) {
        wheelReachedEndAt_.reset();
    }
    // After one wheel pull has refreshed, further up notches at the top are swallowed until a
    // pause or a scroll down.
    if (dy > 0 && refreshEnabled_ && !refreshing_ && wheelPullSpent_ && bar->value() <= bar->minimum()) {
        event->accept();
        return;
    }
    if (dy > 0 && refreshEnabled_ && !refreshing_ && bar->value() <= bar->minimum()) {
        // A pull past the threshold refreshes at once, a shorter one settles back after a pause.
        setPullDistance(pullDistance_ + dy);
        if (pullDistance_ >= kRefreshThreshold) {
            wheelPullSpent_ = true;
            triggerRefresh();
        } else {
            pullSettle_->start();
        }
        event->accept();
        return;
    }
    // Down notches shrink a partial pull before they scroll the list.
    if (dy < 0 && pullDistance_ > 0 && !refreshing_) {
        setPullDistance(pullDistance_ + dy);
        event->accept();
        return;
    }
    // Once the wheel has reached the end, endReachedWithTheseRows checks the total recorded below,
    // so further down notches there ask nothing until the rows or the pause reset it.
    if (dy < 0 && atEnd() && endReachedWithTheseRows(wheelReachedEndAt_)) {
        event->accept();
        return;
    }
    // Only a notch that starts at the end asks for more; the notch that first arrives there only
    // scrolls.
    const bool wasAtEnd = atEnd();
    QScrollArea::wheelEvent(event);
    if (dy < 0 && wasAtEnd) {
        maybeLoadMore();
    }
    if (dy < 0 && atEnd()) {
        wheelReachedEndAt_ = rowTotal();
    }
}

std::optional<IndexPath> TableView::neighbour(const IndexPath& from, int step) const {
    IndexPath at = from;
    while (true) {
        at.row += step;
        // Empty sections are skipped by this inner loop: from {0, 2}, with 3 rows in section 0 and
        // none in section 1, a step of 1 gives {2, 0} when section 2 has rows.
        while (at.row < 0 || at.row >= numberOfRowsInSection(at.section)) {
            at.section += step;
            if (at.section < 0 || at.section >= numberOfSections()) {
                return std::nullopt;
            }
            at.row = step > 0 ? 0 : numberOfRowsInSection(at.section) - 1;
        }
        return at;
    }
}

void TableView::moveSelection(int step) {
    std::optional<IndexPath> next;
    if (selected_) {
        next = neighbour(*selected_, step);
    } else {
        // With nothing selected, Down starts from the row before {0, 0} and so selects the first
        // row; Up only scrolls to the top.
        next = step > 0 ? neighbour(IndexPath{0, -1}, 1) : std::nullopt;
    }
    if (next) {
        selectRowAtIndexPath(*next);
        scrollToRowAtIndexPath(*next);
    } else if (step > 0) {
        // Past the last row: the end of the list, where the next page is asked for.
        const bool wasAtEnd = atEnd();
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        if (wasAtEnd) {
            maybeLoadMore();
        }
    } else {
        verticalScrollBar()->setValue(0);
    }
}

void TableView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Down:
        moveSelection(1);
        return;
    case Qt::Key_Up:
        moveSelection(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (selected_) {
            tapRowAtIndexPath(*selected_);
            return;
        }
        break;
    case Qt::Key_End:
    case Qt::Key_PageDown: {
        const bool wasAtEnd = atEnd();
        // End jumps to the maximum, and PageDown moves one page step, which the scroll bar clamps
        // to its maximum.
        bar->setValue(event->key() == Qt::Key_End ? bar->maximum() : bar->value() + bar->pageStep());
        if (wasAtEnd) {
            maybeLoadMore();
        }
        return;
    }
    case Qt::Key_Home:
        bar->setValue(bar->minimum());
        return;
    case Qt::Key_PageUp:
        bar->setValue(bar->value() - bar->pageStep());
        return;
    case Qt::Key_F5:
        // F5 refreshes only when refresh is enabled; otherwise it goes on to the scroll area.
        if (refreshEnabled_) {
            triggerRefresh();
            return;
        }
        break;
    case Qt::Key_Menu:
        if (selected_) {
            showEditActionsForRowAtIndexPath(*selected_);
            return;
        }
        break;
    case Qt::Key_Escape:
        if (editing_) {
            hideEditActions();
            return;
        }
        break;
    default:
        break;
    }
    // Keys not handled above, or whose case found nothing to act on, get the scroll area's own
    // handling.
    QScrollArea::keyPressEvent(event);
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
    // A press on the list outside any row (a header, the empty state) puts the row actions away;
    // its drag is the follower's, as a row's is.
    if (watched == content_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            hideEditActions();
            setFocus(Qt::MouseFocusReason);
            // Consumed here, so the content widget's own handling never sees the press.
            return true;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return true;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace briarton::uikit
