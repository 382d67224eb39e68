/*
 * A bar of tab buttons, one per item. The items are held only as guarded pointers, and all buttons
 * are rebuilt whenever the items or the style change. setItems computes each frame, and makeButton
 * fills a button from its item and gives it a badge, a red point and a click that selects its
 * index. Badges sit on the bar's parent, so placeBadges repositions them whenever the bar moves,
 * shows or hides. Items report badge and red-point changes through CMTabBarItemDelegate, matched
 * to buttons by tag. Selections pass through setSelectedIndex, which tells the delegate before and
 * after and emits selectedIndexChanged.
 */
#include "ViewController/TabBar/CMTabBar.h"

#include <cmath>

#include <QPainter>

#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/LivePointers.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "ViewController/TabBar/CMTabBarButton.h"
#include "ViewController/TabBar/CMTabBarUtils.h"

namespace briarton {

using uikit::imageNamed;

// Both image views are made before any button, so as earlier siblings they lie beneath the
// buttons. They pass mouse events through.
CMTabBar::CMTabBar(const QRect& frame, QWidget* parent)
    : QWidget(parent), backgroundImageView_(new uikit::Label(this)), selectedImageView_(new uikit::Label(this)) {
    setObjectName(QStringLiteral("tabBar"));
    setGeometry(frame);
    for (uikit::Label* view : {backgroundImageView_, selectedImageView_}) {
        view->setGeometry(rect());
        view->setScaledContents(true);
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    backgroundImageView_->setObjectName(QStringLiteral("backgroundImageView"));
    selectedImageView_->setObjectName(QStringLiteral("selectedImageView"));
}

// barItems_ holds QPointer entries, so an item deleted elsewhere shows up there as null.
QList<uikit::TabBarItem*> CMTabBar::barItems() const { return uikit::alive(barItems_); }

void CMTabBar::setBackgroundImage(const QPixmap& image) {
    backgroundImage_ = image;
    backgroundImageView_->setPixmap(image);
}

void CMTabBar::setSelectedImage(const QPixmap& image) {
    selectedImage_ = image;
    selectedImageView_->setPixmap(image);
}

// The buttons are rebuilt in the new style between the delegate's two calls.
void CMTabBar::setTabBarStyle(int style) {
    if (delegate_) {
        delegate_->tabBarWillChangeTabBarStyle(this, style);
    }
    tabBarStyle_ = style;
    setItems(barItems(), false);
    if (delegate_) {
        delegate_->tabBarDidChangeTabBarStyle(this, style);
    }
}

// Each badge lives on another parent, so it is hidden here by hand. The button's destructor
// deletes it once the event loop deletes the button.
void CMTabBar::clearButtons() {
    for (CMTabBarButton* button : buttons_) {
        if (button->badgeView()) {
            button->badgeView()->hide();
        }
        button->hide();
        button->deleteLater();
    }
    buttons_.clear();
}

// The animated flag is not used.
void CMTabBar::setItems(const QList<uikit::TabBarItem*>& items, bool) {
    barItems_ = QList<QPointer<uikit::TabBarItem>>(items.begin(), items.end());
    clearButtons();
    const int count = int(items.size());
    if (count == 0) {
        return;
    }
    // Style 1 with at least two items raises the button at count/2: five items raise index 2, one
    // item raises none. The other buttons share what is left: a bar 320 wide with a middle 80 wide
    // gives (320 - 80) / 4 = 60 each.
    const int middle = tabBarStyle_ == 1 ? count / 2 : -1;
    const bool raisedMiddle = middle >= 1;
    const double buttonWidth = raisedMiddle ? double(width() - middleItemSize_.width()) / (count - 1)
                                            : double(width()) / count;
    double x = 0;
    for (int i = 0; i < count; ++i) {
        QRectF frame(x, 0, buttonWidth, height());
        if (raisedMiddle && i == middle) {
            // Anchored to the bar's bottom, so a middle taller than the bar starts above its top.
            frame = QRectF(x, height() - middleItemSize_.height(), middleItemSize_.width(), middleItemSize_.height());
        }
        CMTabBarButton* button = makeButton(items.at(i), i, frame);
        if (raisedMiddle && i == middle) {
            button->setTopOffset(middleItemSize_.height() - height());
        }
        buttons_.append(button);
        // Each left edge is floored. At 106.67 wide, buttons start at 0, 106 and 212, so a
        // fraction never piles up into a gap.
        x = std::floor(x + frame.width());  // whole points, as the bar has always placed them
    }
}

CMTabBarButton* CMTabBar::makeButton(uikit::TabBarItem* item, int index, const QRectF& frame) {
    // Only a CMTabBarItem gets the bar as its delegate and supplies icons and title colours; a
    // plain item gives a title, an image and a badge.
    auto* cmItem = qobject_cast<CMTabBarItem*>(item);
    if (cmItem) {
        cmItem->setTabBarDelegate(this);
    }
    auto* button = new CMTabBarButton(frame, this);
    button->setObjectName(QStringLiteral("tabBarButton%1").arg(index));
    button->setTopOffset(0);
    button->setTitle(item->title());
    // A CMTabBarItem with a selected image uses its images as they are. Otherwise the item's image
    // is composed at its own size, plain for normal and over selectedBackground.png for selected.
    if (cmItem && !cmItem->selectedImage().isNull()) {
        button->setBackgroundImage(cmItem->image());
        button->setSelectedBackgroundImage(cmItem->selectedImage());
    } else if (!item->image().isNull()) {
        const QSize size = item->image().deviceIndependentSize().toSize();
        button->setBackgroundImage(CMTabBarUtils::tabBarImage(item->image(), size, QPixmap()));
        button->setSelectedBackgroundImage(
            CMTabBarUtils::tabBarImage(item->image(), size, imageNamed(QStringLiteral("selectedBackground.png"))));
    }
    if (cmItem) {
        button->setImage(cmItem->icon());
        button->setSelectedImage(cmItem->selectedIcon());
        button->setTitleColor(cmItem->titleColor());
        button->setSelectedTitleColor(cmItem->selectedTitleColor());
    }
    addBadge(button, item->badgeValue());

    // The red point starts hidden whatever the item says; later changes of the flag show it.
    auto* redPoint = new uikit::Label(button->imageView());
    redPoint->setObjectName(QStringLiteral("redPoint"));
    uikit::setViewTag(redPoint, redPointTag);
    redPoint->setPixmap(imageNamed(QStringLiteral("tabBar_dot.png")));
    redPoint->setScaledContents(true);
    // Placed after setImage has sized the image view, so that the 5×5 dot lands on its top-right
    // corner.
    redPoint->setGeometry(button->imageView()->width() - 4, 0, 5, 5);
    redPoint->hide();
    button->setRedPointView(redPoint);

    // The index is fixed per button; setSelectedIndex ignores the index already selected.
    button->addActionCompletionBlock([this, index](QObject*) { setSelectedIndex(index); },
                                     uikit::ControlEventTouchUpInside);
    button->setSelected(index == selectedIndex_);
    button->show();
    return button;
}

void CMTabBar::addBadge(CMTabBarButton* button, const std::optional<QString>& value) {
    // Partly above the bar, so it cannot be the button's child: Qt clips children to their parent.
    auto* badge = new uikit::Label(parentWidget() ? parentWidget() : this);
    badge->setObjectName(QStringLiteral("badge"));
    uikit::setViewTag(badge, badgeTag);
    badge->setPixmap(imageNamed(QStringLiteral("badgeValue.png")));
    badge->setScaledContents(true);
    badge->resize(17, 17);
    auto* label = new uikit::Label(badge);
    label->setObjectName(QStringLiteral("badgeLabel"));
    uikit::setViewTag(label, badgeLabelTag);
    label->setGeometry(0, 0, 17, 17);
    label->setAlignment(Qt::AlignCenter);
    QFont font;
    font.setPixelSize(10);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setText(value.value_or(QString()));
    // Shown only when there is a value and the bar itself is visible.
    badge->setVisible(value.has_value() && isVisible());
    // Kept on the badge so that placeBadges can recompute its visibility when the bar shows or
    // hides.
    badge->setProperty("hasValue", value.has_value());
    button->setBadgeView(badge);
    placeBadges();
}

void CMTabBar::placeBadges() {
    for (CMTabBarButton* button : buttons_) {
        QWidget* badge = button->badgeView();
        if (!badge) {
            continue;
        }
        // 10 in from the button's right edge and 5 above its top: a button 64 wide at x 128 puts
        // the badge at (182, -5) in the bar's coordinates.
        const QPoint corner(int(button->frame().width()) - 10, -5);
        // A badge on the bar's parent is shifted by the bar's own position into the parent's
        // coordinates.
        badge->move(badge->parentWidget() == this ? button->pos() + corner : pos() + button->pos() + corner);
        badge->setVisible(badge->property("hasValue").toBool() && isVisible());
        // Raised so that sibling widgets on the same parent do not cover it.
        badge->raise();
    }
}

void CMTabBar::moveEvent(QMoveEvent*) { placeBadges(); }

void CMTabBar::showEvent(QShowEvent*) { placeBadges(); }

void CMTabBar::hideEvent(QHideEvent*) { placeBadges(); }

CMTabBarButton* CMTabBar::buttonForItem(const CMTabBarItem* item) const {
    // The item's tag is taken as its button index; a tag outside the buttons matches none, and the
    // change is dropped.
    const int index = item->tag();
    return index >= 0 && index < buttons_.size() ? buttons_.at(index) : nullptr;
}

void CMTabBar::tabBarItemDidChangeBadgeValue(CMTabBarItem* item, const std::optional<QString>& badgeValue) {
    CMTabBarButton* button = buttonForItem(item);
    QWidget* badge = button ? button->badgeView() : nullptr;
    if (!badge) {
        return;
    }
    badge->setProperty("hasValue", badgeValue.has_value());
    // The text label is found by its object name under the badge.
    if (auto* label = badge->findChild<QLabel*>(QStringLiteral("badgeLabel"))) {
        label->setText(badgeValue.value_or(QString()));
    }
    placeBadges();
}

void CMTabBar::tabBarItemDidChangeRedPointValue(CMTabBarItem* item, bool isShowRedPoint) {
    CMTabBarButton* button = buttonForItem(item);
    if (button && button->redPointView()) {
        button->redPointView()->setVisible(isShowRedPoint);
    }
}

void CMTabBar::setSelectedIndex(int index) {
    // selectedIndex_ starts at 0, so choosing button 0 first is ignored as already selected.
    if (index == selectedIndex_ || index < 0 || index >= buttons_.size()) {
        return;
    }
    const int previous = selectedIndex_;
    if (delegate_) {
        delegate_->tabBarWillSelectItemAtIndex(this, index, previous);
    }
    if (previous >= 0 && previous < buttons_.size()) {
        buttons_.at(previous)->setSelected(false);
    }
    CMTabBarButton* button = buttons_.at(index);
    button->setSelected(true);
    // Centres the selection image on the chosen button.
    selectedImageView_->move(button->geometry().center() - selectedImageView_->rect().center());
    selectedIndex_ = index;
    emit selectedIndexChanged(index);
    if (delegate_) {
        delegate_->tabBarDidSelectItemAtIndex(this, index, previous);
    }
}

// Rebuilds every button; returns the new item's index.
int CMTabBar::addItem(uikit::TabBarItem* item) {
    QList<uikit::TabBarItem*> items = barItems();
    items.append(item);
    setItems(items, false);
    return int(items.size()) - 1;
}

void CMTabBar::setItem(uikit::TabBarItem* item, int index, bool) {
    if (index < 0 || index >= buttons_.size()) {
        return;
    }
    // The simpler form: title and background only, with side margins on wide bars.
    const int count = int(buttons_.size());
    // A bar 1024 wide gets margins of 256, and with 4 buttons each is 128 wide, so index 1 starts
    // at 384. A bar under 768 has no margin.
    const double margin = width() >= 768 ? width() / 4.0 : 0;
    const double buttonWidth = (width() - 2 * margin) / count;
    CMTabBarButton* old = buttons_.at(index);
    auto* button = new CMTabBarButton(QRectF(margin + index * buttonWidth, 0, buttonWidth, height()), this);
    button->setObjectName(old->objectName());
    button->setTitle(item->title());
    button->setBackgroundImage(item->image());
    button->setSelectedBackgroundImage(item->selectedImage());
    button->addActionCompletionBlock([this, index](QObject*) { setSelectedIndex(index); },
                                     uikit::ControlEventTouchUpInside);
    button->setSelected(index == selectedIndex_);
    button->show();
    // barItems_ has one entry per button after setItems, so the same index is valid here.
    buttons_[index] = button;
    barItems_[index] = item;
    // The old button's badge is deleted together with it.
    old->deleteLater();
}

QPixmap CMTabBar::defaultBackgroundImage() const {
    // 2048 wide at the bar's height, with the gradient stretched over it. With gloss, the lower
    // half is black: for a height of 49, rows 24 to 48.
    const QSize size(2048, height());
    QPixmap image(size);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(image.rect(), imageNamed(QStringLiteral("tabBarGradient.png")));
    if (useGlossEffect_) {
        painter.fillRect(QRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2), Qt::black);
    }
    return image;
}

QPixmap CMTabBar::defaultSelectionIndicatorImage() const { return imageNamed(QStringLiteral("glow.png")); }

}  // namespace briarton
