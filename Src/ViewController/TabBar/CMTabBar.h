/*
 * Declares the tab bar and the interface its controller implements. The bar also acts as delegate
 * to its CMTabBarItems, so that badge and red-point changes on an item reach the matching button.
 * Items, style and middle size are read when setItems or setTabBarStyle lays out the buttons, so
 * changes to them take effect at the next layout.
 */
#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "ViewController/TabBar/CMTabBarItem.h"

namespace briarton {

namespace uikit {
class Label;
}
class CMTabBar;
class CMTabBarButton;

// What the controller hears from its bar.
class CMTabBarDelegate {
public:
    virtual ~CMTabBarDelegate() = default;
    // Empty bodies, so a controller overrides only the calls it needs.
    virtual void tabBarWillSelectItemAtIndex(CMTabBar* tabBar, int index, int currentIndex) {}
    virtual void tabBarDidSelectItemAtIndex(CMTabBar* tabBar, int index, int prviousIndex) {}
    virtual void tabBarWillChangeTabBarStyle(CMTabBar* tabBar, int style) {}
    virtual void tabBarDidChangeTabBarStyle(CMTabBar* tabBar, int style) {}
};

// The row of tab buttons: equal widths (style 0) or a raised middle button (style 1), each with a
// badge and a red point that follow its item.
class CMTabBar : public QWidget, public CMTabBarItemDelegate {
    Q_OBJECT
public:
    // Tags given through setViewTag to each badge, badge text label and red point.
    static constexpr int badgeTag = 1001;
    static constexpr int badgeLabelTag = 2001;
    static constexpr int redPointTag = 1002;

    // The buttons are laid out from the width at setItems time; a later resize does not re-lay
    // them.
    explicit CMTabBar(const QRect& frame, QWidget* parent = nullptr);

    CMTabBarDelegate* delegate() const { return delegate_; }
    // Not owned, and never cleared by the bar.
    void setDelegate(CMTabBarDelegate* delegate) { delegate_ = delegate; }

    int selectedIndex() const { return selectedIndex_; }
    // Ignored for the current index and for an index past the buttons.
    void setSelectedIndex(int index);

    int tabBarStyle() const { return tabBarStyle_; }
    // 1 raises the middle button; any other value gives equal widths.
    void setTabBarStyle(int style);
    QSize middleItemSize() const { return middleItemSize_; }
    // Read only while setItems lays out the buttons.
    void setMiddleItemSize(const QSize& size) { middleItemSize_ = size; }

    QList<uikit::TabBarItem*> barItems() const;
    QList<CMTabBarButton*> buttons() const { return buttons_; }
    void setItems(const QList<uikit::TabBarItem*>& items, bool animated);
    int addItem(uikit::TabBarItem* item);
    void setItem(uikit::TabBarItem* item, int index, bool animated);

    QPixmap backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const QPixmap& image);
    QPixmap selectedImage() const { return selectedImage_; }
    void setSelectedImage(const QPixmap& image);
    bool useGlossEffect() const { return useGlossEffect_; }
    // Read only by defaultBackgroundImage.
    void setUseGlossEffect(bool gloss) { useGlossEffect_ = gloss; }
    QPixmap defaultBackgroundImage() const;
    QPixmap defaultSelectionIndicatorImage() const;

    void tabBarItemDidChangeBadgeValue(CMTabBarItem* item, const std::optional<QString>& badgeValue) override;
    void tabBarItemDidChangeRedPointValue(CMTabBarItem* item, bool isShowRedPoint) override;

signals:
    void selectedIndexChanged(int index);

protected:
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CMTabBarButton* makeButton(uikit::TabBarItem* item, int index, const QRectF& frame);
    void addBadge(CMTabBarButton* button, const std::optional<QString>& value);
    CMTabBarButton* buttonForItem(const CMTabBarItem* item) const;
    void placeBadges();
    void clearButtons();

    CMTabBarDelegate* delegate_ = nullptr;
    // Starts at 0, so the first button built is shown selected.
    int selectedIndex_ = 0;
    int tabBarStyle_ = 0;
    QSize middleItemSize_;
    QList<QPointer<uikit::TabBarItem>> barItems_;
    // Button i belongs to item i, both in setItems and in setItem.
    QList<CMTabBarButton*> buttons_;
    uikit::Label* backgroundImageView_;
    uikit::Label* selectedImageView_;
    QPixmap backgroundImage_;
    QPixmap selectedImage_;
    bool useGlossEffect_ = false;
};

}  // namespace briarton
