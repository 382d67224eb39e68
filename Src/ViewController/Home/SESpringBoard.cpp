/*
 * Turns a configuration array into menu items and lays them out as a paged grid. The constructor
 * moves each item into the container's content view, tags it with its index, makes the grid its
 * delegate and places it with LauncherGeometry. A tap on the container is matched to an item,
 * whose clickItem comes back to this clickItem and goes on to the performer. The page control
 * exists, and scrolling is connected to it, only with two pages or more, so scrollViewDidScroll
 * always has a page control.
 */
#include "ViewController/Home/SESpringBoard.h"

#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/PageControl.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/Routing/ModuleLinkPerformer.h"

namespace briarton {

SESpringBoard* SESpringBoard::initWithTitle(const QList<SEMenuItem*>& items, double width, double height) {
    return new SESpringBoard(items, width, height);
}

QList<SEMenuItem*> SESpringBoard::itemsFor(const Dict& functionInfo, double width) {
    QList<SEMenuItem*> items;
    // A configuration that is not an array, such as null or an object, gives no items.
    if (!functionInfo.is_array()) {
        return items;
    }
    const double side = LauncherGeometry{width}.side();
    for (const Dict& entry : functionInfo) {
        const auto title = textForKey(entry, "moduleTitle");
        const auto picture = textForKey(entry, "smallPicUrl");
        // Without a smallPicUrl the item has no image and keeps its placeholder picture.
        const std::optional<QString> image = picture ? std::optional(decodedPictureUrl(picture)) : std::nullopt;
        items.append(SEMenuItem::initWithTitle(QString::fromStdString(title.value_or("")), image, entry, side));
    }
    return items;
}

SESpringBoard::SESpringBoard(const QList<SEMenuItem*>& items, double width, double height) : items_(items) {
    setObjectName("SESpringBoard");
    const LauncherGeometry geometry{width};
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    resize(w, h);
    itemsContainer_ = new uikit::PagingScrollView(this);
    itemsContainer_->setObjectName("itemsContainer");
    // The container is inset 10 on every side. For example, a 320 by 200 grid gives a 300 by 180
    // container.
    itemsContainer_->setGeometry(10, 10, w - 20, h - 20);
    const int pages = LauncherGeometry::pageCount(static_cast<int>(items_.size()));
    itemsContainer_->setPageCount(pages);
    for (int k = 0; k < items_.size(); ++k) {
        SEMenuItem* item = items_[k];
        item->setTag(k);
        item->setDelegate(this);
        // The content view becomes each item's parent, so item geometry and tap positions share
        // its coordinates.
        item->setParent(itemsContainer_->contentView());
        item->setGeometry(geometry.itemFrame(k).toRect());
        item->show();
    }
    connect(itemsContainer_, &uikit::PagingScrollView::tapped, this, [this](QPoint position) {
        // The topmost item under the tap: where rows overlap, the lower row's.
        for (auto it = items_.crbegin(); it != items_.crend(); ++it) {
            if ((*it)->geometry().contains(position)) {
                (*it)->clickItem();
                return;
            }
        }
        emit tappedOutsideItems();
    });
    if (pages >= 2) {
        pageControl_ = new uikit::PageControl(this);
        pageControl_->setObjectName("pageControl");
        // The dots sit 40 above the bottom, clear of the 10-high band below them.
        pageControl_->setGeometry(0, h - 40, w, 20);
        pageControl_->setNumberOfPages(pages);
        pageControl_->setCurrentPage(0);
        connect(itemsContainer_, &uikit::PagingScrollView::didScroll, this, &SESpringBoard::scrollViewDidScroll);
    }
    auto* band = new QWidget(this);
    band->setObjectName("bottomBand");
    band->setGeometry(0, h - 10, w, 10);
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, kGapBandColor);
    band->setPalette(palette);
}

void SESpringBoard::scrollViewDidScroll(int offset) {
    // The dot follows the page that LauncherGeometry derives from the offset and the container's
    // width.
    pageControl_->setCurrentPage(LauncherGeometry::currentPage(offset, itemsContainer_->width()));
}

void SESpringBoard::clickItem(SEMenuItem* item) {
    // Until setPerformer has been called, a tap on an item does nothing.
    if (performer_) {
        performer_->perform(DispatchVariant::LauncherItem, item->menuDic(), item);
    }
}

}  // namespace briarton
