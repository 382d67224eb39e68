#pragma once

#include <optional>

#include <QColor>
#include <QPixmap>
#include <QPointer>

#include "Platform/Qt/UIKit/TabBarItem.h"

namespace briarton {

class CMTabBarItem;

// What the bar hears from its items.
class CMTabBarItemDelegate {
public:
    virtual ~CMTabBarItemDelegate() = default;
    virtual void tabBarItemDidChangeBadgeValue(CMTabBarItem* item, const std::optional<QString>& badgeValue) {}
    virtual void tabBarItemDidChangeRedPointValue(CMTabBarItem* item, bool isShowRedPoint) {}
};

// A tab item with icons and title colours of its own, and a red point besides the badge. The tag
// is the index of the item's button in the bar. The bar is its delegate; an item that outlives the
// bar tells nobody.
class CMTabBarItem : public uikit::TabBarItem {
    Q_OBJECT
public:
    // Without an image the item has none (the phone's system item has no counterpart here).
    CMTabBarItem(const QString& title, const QPixmap& image, const QPixmap& selectedImage, int tag,
                 QObject* parent = nullptr);

    QPixmap icon() const { return icon_; }
    void setIcon(const QPixmap& icon) { icon_ = icon; }
    QPixmap selectedIcon() const { return selectedIcon_; }
    void setSelectedIcon(const QPixmap& icon) { selectedIcon_ = icon; }
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& colour) { titleColor_ = colour; }
    QColor selectedTitleColor() const { return selectedTitleColor_; }
    void setSelectedTitleColor(const QColor& colour) { selectedTitleColor_ = colour; }

    bool isShowRedPoint() const { return isShowRedPoint_; }
    void setIsShowRedPoint(bool show);
    void setBadgeValue(const std::optional<QString>& value) override;

    void setTabBarDelegate(CMTabBarItemDelegate* delegate);

private:
    CMTabBarItemDelegate* liveDelegate() const;

    QPixmap icon_;
    QPixmap selectedIcon_;
    QColor titleColor_;
    QColor selectedTitleColor_;
    bool isShowRedPoint_ = false;
    CMTabBarItemDelegate* tabBarDelegate_ = nullptr;
    QPointer<QObject> tabBarDelegateObject_;
};

}  // namespace briarton
