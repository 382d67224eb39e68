/*
 * Adds its own icons, colours and red-point flag to the platform tab item, and reports badge and
 * red-point changes to a delegate kept together with a QPointer to the same object.
 */
#include "ViewController/TabBar/CMTabBarItem.h"

namespace briarton {

CMTabBarItem::CMTabBarItem(const QString& title, const QPixmap& image, const QPixmap& selectedImage, int tag,
                           QObject* parent)
    : uikit::TabBarItem(title, image, tag, parent) {
    setSelectedImage(selectedImage);
}

void CMTabBarItem::setTabBarDelegate(CMTabBarItemDelegate* delegate) {
    tabBarDelegate_ = delegate;
    // A delegate that is not a QObject gives a null pointer here, so liveDelegate() never returns
    // it and it is never told of changes.
    tabBarDelegateObject_ = dynamic_cast<QObject*>(delegate);
}

CMTabBarItemDelegate* CMTabBarItem::liveDelegate() const {
    // The bar is a QObject: once it is gone the pointer is null and nothing is told.
    return tabBarDelegateObject_ ? tabBarDelegate_ : nullptr;
}

void CMTabBarItem::setIsShowRedPoint(bool show) {
    isShowRedPoint_ = show;
    if (CMTabBarItemDelegate* delegate = liveDelegate()) {
        delegate->tabBarItemDidChangeRedPointValue(this, show);
    }
}

void CMTabBarItem::setBadgeValue(const std::optional<QString>& value) {
    uikit::TabBarItem::setBadgeValue(value);
    if (CMTabBarItemDelegate* delegate = liveDelegate()) {
        delegate->tabBarItemDidChangeBadgeValue(this, value);
    }
}

}  // namespace briarton
