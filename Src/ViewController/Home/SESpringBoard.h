#pragma once

#include <QList>
#include <QWidget>

#include "Foundation/Dict.h"
#include "ViewController/Home/LauncherGeometry.h"
#include "ViewController/Home/SEMenuItem.h"

namespace briarton {

class ModuleLinkPerformer;
namespace uikit {
class PageControl;
class PagingScrollView;
}  // namespace uikit

// The launcher grid: the configured modules' icons, four to a row and eight to a page, in a
// horizontally paged container with a page control when there are two pages or more, and a grey
// band along the bottom. A grid is made with its items and never changes; a new configuration
// makes a new grid. A tap on an item runs the launcher variant of the dispatch through the tab
// screen's performer, which outlives the grid.
class SESpringBoard : public QWidget, public MenuItemDelegate {
    Q_OBJECT
public:
    // The grid of the items for a screen `width` wide and the given height.
    static SESpringBoard* initWithTitle(const QList<SEMenuItem*>& items, double width, double height);
    // One item per configuration item, as the tab screens make them: title moduleTitle or "",
    // icon the decoded smallPicUrl or none.
    static QList<SEMenuItem*> itemsFor(const Dict& functionInfo, double width);

    const QList<SEMenuItem*>& items() const { return items_; }
    uikit::PagingScrollView* itemsContainer() const { return itemsContainer_; }
    // None with fewer than two pages.
    uikit::PageControl* pageControl() const { return pageControl_; }

    void setPerformer(ModuleLinkPerformer* performer) { performer_ = performer; }
    void clickItem(SEMenuItem* item) override;

signals:
    // A tap on the grid that hit no item.
    void tappedOutsideItems();

private:
    SESpringBoard(const QList<SEMenuItem*>& items, double width, double height);
    void scrollViewDidScroll(int offset);

    QList<SEMenuItem*> items_;
    uikit::PagingScrollView* itemsContainer_ = nullptr;
    uikit::PageControl* pageControl_ = nullptr;
    ModuleLinkPerformer* performer_ = nullptr;
};

}  // namespace briarton
