#pragma once

#include <optional>

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "Platform/Qt/UIKit/TableView.h"
#include "Platform/Qt/UIKit/WeakDelegate.h"

namespace briarton {

class MultiTablesView;

enum class TableViewCellEditingStyle { Delete };

// What the levels of a multi-table view show. Rows and cells are required; the rest has defaults.
class MultiTablesViewDataSource {
public:
    virtual ~MultiTablesViewDataSource() = default;
    virtual int numberOfRowsInSection(MultiTablesView* view, int level, int section) = 0;
    // A new widget for the row; the level's table takes it.
    virtual QWidget* cellForRowAtIndexPath(MultiTablesView* view, int level, const uikit::IndexPath& indexPath) = 0;
    virtual int numberOfLevelsInMultiTablesView(MultiTablesView* view) { return 1; }
    // A data source that shows rows answers this: by default a level has no section.
    virtual int numberOfSectionsAtLevel(MultiTablesView* view, int level) { return 0; }
    virtual QString titleForHeaderInSection(MultiTablesView* view, int level, int section) { return {}; }
    virtual QString titleForFooterInSection(MultiTablesView* view, int level, int section) { return {}; }
    // Offered for a title of a level's fixed header; the view does not ask it.
    virtual QString titleForFixedTableHeaderViewAtLevel(MultiTablesView* view, int level) { return {}; }
    virtual bool canEditRowAtIndexPath(MultiTablesView* view, int level, const uikit::IndexPath& indexPath) {
        return false;
    }
};

// Told of level changes and selections, and asked for the levels' looks. Every method has a default.
class MultiTablesViewDelegate {
public:
    virtual ~MultiTablesViewDelegate() = default;
    virtual void levelDidChange(MultiTablesView* view, int level) {}
    // Negative: the table's own height.
    virtual int heightForHeaderInSection(MultiTablesView* view, int level, int section) { return -1; }
    virtual int heightForFooterInSection(MultiTablesView* view, int level, int section) { return -1; }
    virtual QWidget* viewForHeaderInSection(MultiTablesView* view, int level, int section) { return nullptr; }
    virtual QWidget* viewForFooterInSection(MultiTablesView* view, int level, int section) { return nullptr; }
    virtual uikit::TableView::SeparatorStyle separatorStyleForLevel(MultiTablesView* view, int level) {
        return uikit::TableView::SeparatorStyle::SingleLine;
    }
    virtual void willDisplayCell(MultiTablesView* view, int level, QWidget* cell, const uikit::IndexPath& indexPath) {}
    virtual std::optional<uikit::IndexPath> willSelectRowAtIndexPath(MultiTablesView* view, int level,
                                                                     const uikit::IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(MultiTablesView* view, int level, const uikit::IndexPath& indexPath) {}
    virtual void commitEditingStyle(MultiTablesView* view, int level, TableViewCellEditingStyle style,
                                    const uikit::IndexPath& indexPath) {}
    // A view that stands at the top of the level's table and does not scroll; the view keeps it.
    virtual QWidget* fixedTableHeaderViewAtLevel(MultiTablesView* view, int level) { return nullptr; }
    // A header that scrolls with the level's rows; the level's table takes it.
    virtual QWidget* tableHeaderViewAtLevel(MultiTablesView* view, int level) { return nullptr; }
};

// A stack of tables, one per level. Level 0 fills the view; a selection pushes the next level in
// from the right, where it comes to rest nextTableViewHorizontalGap() to the right of the level
// below, which stays visible beside it. Dragging the top level to the right (or Escape, Left or
// Backspace) takes it away again.
//
// The view is every table's data source and delegate and hands each call on, with the level, to
// its own data source and delegate. On the last level a selection pushes nothing and the level
// stays where it is.
class MultiTablesView : public QWidget, private uikit::TableViewDataSource, private uikit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int defaultNextTableViewHorizontalGap = 44;
    static constexpr int kAnimationMs = 200;
    // A release faster than this, in points per second, takes the level away.
    static constexpr double kPopVelocity = 500;

    explicit MultiTablesView(QWidget* parent = nullptr);
    ~MultiTablesView() override;

    MultiTablesViewDataSource* dataSource() const { return dataSource_.get(); }
    // Another data source or delegate reloads the view; the same one again does nothing.
    void setDataSource(MultiTablesViewDataSource* dataSource);
    MultiTablesViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(MultiTablesViewDelegate* delegate);

    void reloadData();

    int numberOfLevels() const { return int(tableViews_.size()); }
    const QList<uikit::TableView*>& tableViews() const { return tableViews_; }
    int indexOfTableView(const uikit::TableView* tableView) const;
    uikit::TableView* tableViewAtIndex(int level) const;
    std::optional<uikit::IndexPath> indexPathForSelectedRowAtLevel(int level) const;

    int currentTableViewIndex() const { return currentTableViewIndex_; }
    void setCurrentTableViewIndex(int level);
    uikit::TableView* currentTableView() const { return tableViewAtIndex(currentTableViewIndex_); }

    bool automaticPush() const { return automaticPush_; }
    void setAutomaticPush(bool automaticPush) { automaticPush_ = automaticPush; }
    int nextTableViewHorizontalGap() const { return nextTableViewHorizontalGap_; }
    void setNextTableViewHorizontalGap(int gap) { nextTableViewHorizontalGap_ = gap; }

    // The drag that takes the top level away; on after set-up.
    void addPanGestureRecognizer() { panEnabled_ = true; }
    void removePanGestureRecognizer() { panEnabled_ = false; }

    void pushNextTableView(uikit::TableView* selectingTableView);
    void popCurrentTableViewAnimated(bool animated);
    void animateRight();

    // The fixed header shown over a level's table, or none.
    QWidget* fixedTableHeaderViewAtLevel(int level) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The table calls, handed on with the level.
    int numberOfSectionsInTableView(uikit::TableView* tableView) override;
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    QString titleForHeaderInSection(uikit::TableView* tableView, int section) override;
    QString titleForFooterInSection(uikit::TableView* tableView, int section) override;
    QStringList editActionsForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForHeaderInSection(uikit::TableView* tableView, int section) override;
    int heightForFooterInSection(uikit::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(uikit::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(uikit::TableView* tableView, int section) override;
    void willDisplayCell(uikit::TableView* tableView, QWidget* cell, const uikit::IndexPath& indexPath) override;
    std::optional<uikit::IndexPath> willSelectRowAtIndexPath(uikit::TableView* tableView,
                                                             const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void commitEditActionForRowAtIndexPath(uikit::TableView* tableView, int action,
                                           const uikit::IndexPath& indexPath) override;

    int restX(int level) const;
    int offscreenX() const { return width() + 20; }
    void placeTable(uikit::TableView* table, int x);
    void animateTables(const QList<std::pair<uikit::TableView*, int>>& moves, std::function<void()> completion);
    void dragBy(int dx);
    void endDrag(double velocity);

    uikit::WeakDelegate<MultiTablesViewDataSource> dataSource_;
    uikit::WeakDelegate<MultiTablesViewDelegate> delegate_;
    QList<uikit::TableView*> tableViews_;
    QList<QPointer<QWidget>> fixedHeaders_;
    int currentTableViewIndex_ = 0;
    bool automaticPush_ = true;
    int nextTableViewHorizontalGap_ = defaultNextTableViewHorizontalGap;

    bool panEnabled_ = true;
    bool pressing_ = false;
    bool panning_ = false;
    QPoint lastPoint_;
    QElapsedTimer lastMove_;
    double velocity_ = 0;
};

// A screen's cascade: a multi-table view filling the screen, each next level a third of the
// screen's width in from the level below; layOutOnScreen() follows the screen's size.
MultiTablesView* addMultiTablesView(QWidget* screen, MultiTablesViewDataSource* dataSource,
                                    MultiTablesViewDelegate* delegate);
void layOutOnScreen(MultiTablesView* view, QWidget* screen);
// A row of a cascade: one text in the system font of 17 points.
QWidget* multiTablesCell(const QString& text, const char* name);

}  // namespace briarton
