/*
 * Runs a cascade of tables, one per level, and forwards every table call to its own data source
 * and delegate with the level found by indexOfTableView. reloadData creates or reuses the tables
 * and keeps tableViews_ and fixedHeaders_ the same length, index for index. A selection pushes the
 * next level in two animated steps, and a drag, seen by event filters on the view, the tables and
 * their rows, moves the top level and then snaps it back or sends it off. Each change of level
 * goes through setCurrentTableViewIndex, which tells the delegate.
 */
#include "ViewController/CommonView/MultiTablesView.h"

#include "Platform/Qt/UIKit/Label.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>

#include "Platform/Qt/UIKit/EdgeShadow.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

using uikit::IndexPath;
using uikit::TableView;

// Pixels a press must move sideways, and more sideways than up or down, before it counts as a
// drag.
constexpr int kPanSlop = 10;
// Width of the left-edge shadow on every table and fixed header.
constexpr int kShadowWidth = 8;

}  // namespace

MultiTablesView::MultiTablesView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("multiTablesView"));
    setFocusPolicy(Qt::StrongFocus);
    addPanGestureRecognizer();
    // Filtering its own events lets presses on the bare view start a drag too.
    installEventFilter(this);
}

// Drops the data source and delegate and forgets the tables; the tables themselves are deleted as
// children of this widget.
MultiTablesView::~MultiTablesView() {
    dataSource_ = nullptr;
    delegate_ = nullptr;
    tableViews_.clear();
}

void MultiTablesView::setDataSource(MultiTablesViewDataSource* dataSource) {
    // Setting the same data source again skips the reload.
    if (dataSource_.get() != dataSource) {
        dataSource_ = dataSource;
        reloadData();
    }
}

void MultiTablesView::setDelegate(MultiTablesViewDelegate* delegate) {
    if (delegate_.get() != delegate) {
        delegate_ = delegate;
        reloadData();
    }
}

// Linear search; a table not in this view gives -1, which the forwarding calls pass on as the
// level.
int MultiTablesView::indexOfTableView(const TableView* tableView) const {
    for (int i = 0; i < tableViews_.size(); ++i) {
        if (tableViews_.at(i) == tableView) {
            return i;
        }
    }
    return -1;
}

TableView* MultiTablesView::tableViewAtIndex(int level) const {
    return level >= 0 && level < tableViews_.size() ? tableViews_.at(level) : nullptr;
}

std::optional<IndexPath> MultiTablesView::indexPathForSelectedRowAtLevel(int level) const {
    TableView* table = tableViewAtIndex(level);
    return table ? table->indexPathForSelectedRow() : std::nullopt;
}

QWidget* MultiTablesView::fixedTableHeaderViewAtLevel(int level) const {
    // The QPointer yields null once a header has been deleted elsewhere.
    return level >= 0 && level < fixedHeaders_.size() ? fixedHeaders_.at(level).data() : nullptr;
}

// No range check and no check for a change: the delegate hears every call, even for the same
// level.
void MultiTablesView::setCurrentTableViewIndex(int level) {
    currentTableViewIndex_ = level;
    if (MultiTablesViewDelegate* receiver = delegate()) {
        receiver->levelDidChange(this, level);
    }
}

void MultiTablesView::reloadData() {
    MultiTablesViewDataSource* source = dataSource();
    // Without a data source the view has one level; a count below 1 returns early and leaves every
    // table as it was.
    const int levels = source ? source->numberOfLevelsInMultiTablesView(this) : 1;
    if (levels < 1) {
        return;
    }
    // Surplus levels go from the top, each with its fixed header; with three tables and a count of
    // two, only the third and its header are hidden and deleted later.
    while (tableViews_.size() > levels) {
        TableView* gone = tableViews_.takeLast();
        gone->hide();
        gone->deleteLater();
        if (QWidget* header = fixedHeaders_.takeLast()) {
            header->hide();
            header->deleteLater();
        }
    }
    for (int level = 0; level < levels; ++level) {
        // Level 0 fills the view; every other level starts past the right edge, at x 340 for a
        // width of 320.
        const QRect frame = level == 0 ? rect() : rect().translated(offscreenX(), 0);
        TableView* table = tableViewAtIndex(level);
        if (table) {
            table->setGeometry(frame);
            // A reused table loses its old fixed header, which is deleted, so the delegate's
            // answer below is the only header it keeps.
            if (QWidget* header = fixedHeaders_.at(level)) {
                header->hide();
                header->deleteLater();
            }
            fixedHeaders_[level] = nullptr;
            table->setFixedTableHeaderView(nullptr);
        } else {
            table = new TableView(this);
            table->setObjectName(QStringLiteral("tableView%1").arg(level));
            table->setGeometry(frame);
            // The next level slides in over this one from the right.
            uikit::castEdgeShadow(table, Qt::LeftEdge, kShadowColor, kShadowWidth);
            table->setDataSource(this);
            table->setDelegate(this);
            // The viewport and the table's widget get the filter so a drag starting over the rows
            // is seen.
            table->viewport()->installEventFilter(this);
            table->widget()->installEventFilter(this);
            tableViews_.append(table);
            // Keeps fixedHeaders_ as long as tableViews_, so fixedHeaders_.at(level) is valid for
            // every table.
            fixedHeaders_.append(nullptr);
            table->show();
        }
        MultiTablesViewDelegate* receiver = delegate();
        table->setSeparatorStyle(receiver ? receiver->separatorStyleForLevel(this, level)
                                          : TableView::SeparatorStyle::SingleLine);
        table->setTableHeaderView(receiver ? receiver->tableHeaderViewAtLevel(this, level) : nullptr);
        table->reloadData();
        if (receiver) {
            // The header is reparented into this view, not into the table, so it stays put while
            // the rows scroll; it starts at the table's top-left corner and is raised above it.
            if (QWidget* header = receiver->fixedTableHeaderViewAtLevel(this, level)) {
                header->setParent(this);
                header->move(table->pos());
                uikit::castEdgeShadow(header, Qt::LeftEdge, kShadowColor, kShadowWidth);
                header->show();
                header->raise();
                fixedHeaders_[level] = header;
                table->setFixedTableHeaderView(header);
            }
        }
    }
    // Deeper levels go back beyond the right edge; the current index stays as it was, unless its
    // level is gone.
    if (currentTableViewIndex_ >= levels) {
        setCurrentTableViewIndex(levels - 1);
    }
    // Raising in level order stacks each level above the one below and each fixed header above its
    // own table.
    for (int level = 0; level < tableViews_.size(); ++level) {
        tableViews_.at(level)->raise();
        if (QWidget* header = fixedHeaders_.at(level)) {
            header->raise();
        }
    }
}

// Every table takes the view's size; a level above 0 that was past the old right edge moves past
// the new one, while a level resting on screen keeps its x.
void MultiTablesView::resizeEvent(QResizeEvent*) {
    for (int level = 0; level < tableViews_.size(); ++level) {
        TableView* table = tableViews_.at(level);
        table->resize(size());
        if (level > 0 && table->x() >= width()) {
            placeTable(table, offscreenX());
        }
    }
}

// Moves a table sideways and centres its fixed header over it, keeping the header's y: a table 320
// wide at x 100 with a header 300 wide puts the header at 110.
void MultiTablesView::placeTable(TableView* table, int x) {
    table->move(x, table->y());
    const int level = indexOfTableView(table);
    if (QWidget* header = fixedTableHeaderViewAtLevel(level)) {
        header->move(x + (table->width() - header->width()) / 2, header->y());
    }
}

// All moves share one animation of kAnimationMs, headers following their tables with the same
// centring; completion runs when it ends.
void MultiTablesView::animateTables(const QList<std::pair<TableView*, int>>& moves, std::function<void()> completion) {
    auto* animation = new uikit::ViewAnimation(kAnimationMs, this);
    for (const auto& [table, x] : moves) {
        animation->move(table, QPoint(x, table->y()));
        const int level = indexOfTableView(table);
        if (QWidget* header = fixedTableHeaderViewAtLevel(level)) {
            animation->move(header, QPoint(x + (table->width() - header->width()) / 2, header->y()));
        }
    }
    animation->start(std::move(completion));
}

// Level 0, or a level with no table below, rests at 0; otherwise a gap to the right of the level
// below. With a gap of 107, level 1 rests at 107 and level 2 at 214.
int MultiTablesView::restX(int level) const {
    TableView* below = tableViewAtIndex(level - 1);
    return level <= 0 || !below ? 0 : below->x() + nextTableViewHorizontalGap_;
}

// A table not in this view does nothing. Every level above the selecting one reloads first, so
// they show rows for the new selection.
void MultiTablesView::pushNextTableView(TableView* selectingTableView) {
    const int level = indexOfTableView(selectingTableView);
    if (level < 0) {
        return;
    }
    for (int above = level + 1; above < tableViews_.size(); ++above) {
        tableViews_.at(above)->reloadData();
    }
    // The last level has no level above it: the selection stays where it is.
    if (level + 1 >= tableViews_.size()) {
        return;
    }
    // The index rises before the animation starts; the levels above slide off, and only then does
    // the next level slide to the selecting table's x plus the gap.
    setCurrentTableViewIndex(level + 1);
    QList<std::pair<TableView*, int>> away;
    for (int above = level + 1; above < tableViews_.size(); ++above) {
        away.append({tableViews_.at(above), offscreenX()});
    }
    // QPointers guard the second step, as a reload during the first can delete either table.
    QPointer<TableView> selecting(selectingTableView);
    QPointer<TableView> next(tableViews_.at(level + 1));
    animateTables(away, [this, selecting, next] {
        if (selecting && next) {
            animateTables({{next.data(), selecting->x() + nextTableViewHorizontalGap_}}, [] {});
        }
    });
}

// Level 0 is never taken away. The index drops only if it is still the same level when the move
// ends, as a push or drag meanwhile may have changed it.
void MultiTablesView::popCurrentTableViewAnimated(bool animated) {
    TableView* current = currentTableView();
    if (currentTableViewIndex_ <= 0 || !current) {
        return;
    }
    const int level = currentTableViewIndex_;
    auto done = [this, level] {
        if (currentTableViewIndex_ == level) {
            setCurrentTableViewIndex(level - 1);
        }
    };
    if (animated) {
        animateTables({{current, offscreenX()}}, done);
    } else {
        placeTable(current, offscreenX());
        done();
    }
}

// Slides the top level to x equal to the width, just past the right edge, without changing the
// current index.
void MultiTablesView::animateRight() {
    if (TableView* current = currentTableView()) {
        animateTables({{current, width()}}, [] {});
    }
}

// The drag cannot carry the top level left of its rest position: resting at 107, at x 110 and
// dragged by -10, it stops at 107.
void MultiTablesView::dragBy(int dx) {
    TableView* current = currentTableView();
    if (!current) {
        return;
    }
    placeTable(current, std::max(current->x() + dx, restX(currentTableViewIndex_)));
}

// Above level 0, a flick faster than kPopVelocity or a release beyond two thirds of the width (x
// over 200 for a width of 300) sends the level off and lowers the index at once; otherwise it
// snaps back to rest. Level 0 always snaps back to 0.
void MultiTablesView::endDrag(double velocity) {
    TableView* current = currentTableView();
    if (!current) {
        return;
    }
    int target = restX(currentTableViewIndex_);
    if (currentTableViewIndex_ > 0 && (velocity > kPopVelocity || current->x() > width() * 2 / 3)) {
        target = offscreenX();
        setCurrentTableViewIndex(currentTableViewIndex_ - 1);
    }
    animateTables({{current, target}}, [] {});
}

bool MultiTablesView::eventFilter(QObject* watched, QEvent* event) {
    // The drag is watched on the rows, the tables and the view itself, before they see the mouse,
    // as a pan recogniser sees touches first. Once it is a drag to the side, the rows under it get
    // no tap.
    if (!panEnabled_) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    // A press only records its point and time and is not consumed, so the row under it still sees
    // it.
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressing_ = true;
            panning_ = false;
            lastPoint_ = mouse->globalPosition().toPoint();
            lastMove_.start();
            velocity_ = 0;
            setFocus(Qt::MouseFocusReason);
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!pressing_) {
            break;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->globalPosition().toPoint();
        const QPoint moved = point - lastPoint_;
        if (!panning_) {
            // Until the drag starts lastPoint_ stays at the press point, so movement adds up: (12,
            // 5) starts a drag, (12, 15) does not.
            if (std::abs(moved.x()) <= kPanSlop || std::abs(moved.x()) <= std::abs(moved.y())) {
                break;
            }
            panning_ = true;
            if (TableView* current = currentTableView()) {
                // Cancels the press on the top table so the row under the finger is not tapped
                // when released.
                current->cancelPress();
            }
        }
        // At least 1 ms keeps the division finite; the speed comes from the last step only, e.g.
        // 15 pixels in 10 ms gives 1500 per second.
        const qint64 ms = std::max<qint64>(1, lastMove_.restart());
        velocity_ = moved.x() * 1000.0 / double(ms);
        dragBy(moved.x());
        lastPoint_ = point;
        // Consumed, so the watched widget sees no moves while the drag lasts.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!pressing_) {
            break;
        }
        pressing_ = false;
        if (panning_) {
            panning_ = false;
            // A release after a pause is no flick.
            endDrag(lastMove_.elapsed() > 100 ? 0 : velocity_);
            return true;
        }
        // A release without a drag passes through, so a tap on a row still selects it.
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MultiTablesView::keyPressEvent(QKeyEvent* event) {
    // These keys take the top level away above level 0; at level 0 they go to the base class.
    if ((event->key() == Qt::Key_Escape || event->key() == Qt::Key_Left || event->key() == Qt::Key_Backspace) &&
        currentTableViewIndex_ > 0) {
        popCurrentTableViewAnimated(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

// The table calls.

int MultiTablesView::numberOfSectionsInTableView(TableView* tableView) {
    // With no data source a level has no sections, so its table shows nothing.
    MultiTablesViewDataSource* source = dataSource();
    return source ? source->numberOfSectionsAtLevel(this, indexOfTableView(tableView)) : 0;
}

int MultiTablesView::numberOfRowsInSection(TableView* tableView, int section) {
    MultiTablesViewDataSource* source = dataSource();
    return source ? source->numberOfRowsInSection(this, indexOfTableView(tableView), section) : 0;
}

QWidget* MultiTablesView::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    MultiTablesViewDataSource* source = dataSource();
    return source ? source->cellForRowAtIndexPath(this, indexOfTableView(tableView), indexPath) : nullptr;
}

QString MultiTablesView::titleForHeaderInSection(TableView* tableView, int section) {
    MultiTablesViewDataSource* source = dataSource();
    return source ? source->titleForHeaderInSection(this, indexOfTableView(tableView), section) : QString();
}

QString MultiTablesView::titleForFooterInSection(TableView* tableView, int section) {
    MultiTablesViewDataSource* source = dataSource();
    return source ? source->titleForFooterInSection(this, indexOfTableView(tableView), section) : QString();
}

QStringList MultiTablesView::editActionsForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    MultiTablesViewDataSource* source = dataSource();
    // An editable row offers a single action; commitEditActionForRowAtIndexPath ignores the action
    // index and always reports Delete.
    if (source && source->canEditRowAtIndexPath(this, indexOfTableView(tableView), indexPath)) {
        return {QStringLiteral("删除")};
    }
    return {};
}

int MultiTablesView::heightForHeaderInSection(TableView* tableView, int section) {
    MultiTablesViewDelegate* receiver = delegate();
    // -1 without a delegate leaves the header height to the table.
    return receiver ? receiver->heightForHeaderInSection(this, indexOfTableView(tableView), section) : -1;
}

int MultiTablesView::heightForFooterInSection(TableView* tableView, int section) {
    MultiTablesViewDelegate* receiver = delegate();
    return receiver ? receiver->heightForFooterInSection(this, indexOfTableView(tableView), section) : -1;
}

QWidget* MultiTablesView::viewForHeaderInSection(TableView* tableView, int section) {
    MultiTablesViewDelegate* receiver = delegate();
    return receiver ? receiver->viewForHeaderInSection(this, indexOfTableView(tableView), section) : nullptr;
}

QWidget* MultiTablesView::viewForFooterInSection(TableView* tableView, int section) {
    MultiTablesViewDelegate* receiver = delegate();
    return receiver ? receiver->viewForFooterInSection(this, indexOfTableView(tableView), section) : nullptr;
}

void MultiTablesView::willDisplayCell(TableView* tableView, QWidget* cell, const IndexPath& indexPath) {
    // The cell's parent is its row; filtering it lets a drag that starts over a row be seen.
    if (cell && cell->parentWidget()) {
        cell->parentWidget()->installEventFilter(this);  // the row, for the drag
    }
    if (MultiTablesViewDelegate* receiver = delegate()) {
        receiver->willDisplayCell(this, indexOfTableView(tableView), cell, indexPath);
    }
}

std::optional<IndexPath> MultiTablesView::willSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    MultiTablesViewDelegate* receiver = delegate();
    // With no delegate the selection goes ahead unchanged.
    return receiver ? receiver->willSelectRowAtIndexPath(this, indexOfTableView(tableView), indexPath) : indexPath;
}

void MultiTablesView::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    // The delegate may reload or delete this view while handling the selection, so the push runs
    // only if both the view and the table still exist and automaticPush_ is on.
    QPointer<MultiTablesView> self(this);
    QPointer<TableView> table(tableView);
    if (MultiTablesViewDelegate* receiver = delegate()) {
        receiver->didSelectRowAtIndexPath(this, indexOfTableView(tableView), indexPath);
    }
    if (self && table && automaticPush_) {
        pushNextTableView(table);
    }
}

void MultiTablesView::commitEditActionForRowAtIndexPath(TableView* tableView, int, const IndexPath& indexPath) {
    if (MultiTablesViewDelegate* receiver = delegate()) {
        receiver->commitEditingStyle(this, indexOfTableView(tableView), TableViewCellEditingStyle::Delete, indexPath);
    }
}

MultiTablesView* addMultiTablesView(QWidget* screen, MultiTablesViewDataSource* dataSource,
                                    MultiTablesViewDelegate* delegate) {
    // Laid out before the data source is set, so the reload that setDataSource triggers sizes the
    // tables to the screen; setDelegate reloads again when it brings a different delegate.
    auto* view = new MultiTablesView(screen);
    layOutOnScreen(view, screen);
    view->setDataSource(dataSource);
    view->setDelegate(delegate);
    view->show();
    return view;
}

// The gap is a third of the screen's width, 120 for 360; the caller calls this again when the
// screen resizes.
void layOutOnScreen(MultiTablesView* view, QWidget* screen) {
    view->setGeometry(screen->rect());
    view->setNextTableViewHorizontalGap(screen->width() / 3);
}

// The label has no parent; the data source returns it and the level's table takes it.
QWidget* multiTablesCell(const QString& text, const char* name) {
    auto* label = new uikit::Label(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(uikit::systemFontOfSize(17));
    label->setContentsMargins(15, 0, 10, 0);
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    return label;
}

}  // namespace briarton
