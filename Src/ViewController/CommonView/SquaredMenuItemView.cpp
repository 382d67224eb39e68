/*
 * Builds one menu item widget from a private constructor that the static factories call with a
 * kind and a title colour, then size with setFrame. The constructor always makes the title, the
 * full-size action button and the hidden badge; only some kinds get a long-press timer, a delete
 * button or a red point, and handlers check those pointers for null. Each resize calls
 * layoutParts, which places every part from iconRect, and paintEvent draws the background and icon
 * into the same rectangle. The widget reaches kTopOverhang above its frame, so every vertical
 * position inside adds that offset.
 */
#include "ViewController/CommonView/SquaredMenuItemView.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "Platform/Qt/UIKit/HexColor.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

// The largest size from the given one down that shows the whole text in the width.
void shrinkToFit(QLabel* label, int points, int smallest = 8) {
    // Steps the pixel size down by one until the text's advance fits label->width() or smallest is
    // reached, so the label's geometry must be set first. For example, a title 90 wide at 14
    // points in a 70-wide label shrinks until it fits, but never below 8, so longer text still
    // overflows.
    QFont font = uikit::systemFontOfSize(points);
    while (points > smallest && QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        font.setPixelSize(--points);
    }
    label->setFont(font);
}

}  // namespace

SquaredMenuItemView::SquaredMenuItemView(Kind kind, const QPixmap& icon, const QString& title, int tag, QWidget* parent)
    : QWidget(parent), kind_(kind), tag_(tag), icon_(icon) {
    setObjectName(QStringLiteral("squaredMenuItemView"));
    uikit::setViewTag(this, tag);

    titleLabel_ = new uikit::Label(title, this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setAlignment(Qt::AlignCenter);

    actionButton_ = new uikit::ImageButton(this);
    actionButton_->setObjectName(QStringLiteral("btnAction"));
    // The clicked signal stands for a release inside and touchUpOutside for a release outside, so
    // both paths stop the timer and clear the selected look.
    connect(actionButton_, &uikit::ImageButton::touchDown, this, &SquaredMenuItemView::onbtnActionTouchDown);
    connect(actionButton_, &QAbstractButton::clicked, this, [this] { onbtnActionTouchUp(true); });
    connect(actionButton_, &uikit::ImageButton::touchUpOutside, this, [this] { onbtnActionTouchUp(false); });

    // Only these three kinds get a timer. For the others longPress_ stays null, longPressed_ stays
    // false, and every release inside reports a click.
    if (kind == Kind::Delete || kind == Kind::RedPoint || kind == Kind::BackedRedPoint) {
        longPress_ = new QTimer(this);
        longPress_->setSingleShot(true);
        longPress_->setInterval(kLongPressMs);
        connect(longPress_, &QTimer::timeout, this, &SquaredMenuItemView::handleGesture);
    }
    if (kind == Kind::Delete) {
        deleteButton_ = new uikit::ImageButton(this);
        deleteButton_->setObjectName(QStringLiteral("btnDelete"));
        deleteButton_->setImage(uikit::imageNamed(QStringLiteral("common_btn_delect_groupdetail.png")));
        deleteButton_->hide();
        connect(deleteButton_, &QAbstractButton::clicked, this, &SquaredMenuItemView::onBtnDelItemClicked);
    }
    if (kind == Kind::RedPoint || kind == Kind::BackedRedPoint) {
        redPoint_ = new QLabel(this);
        redPoint_->setObjectName(QStringLiteral("redPoint"));
        redPoint_->setPixmap(uikit::imageNamed(QStringLiteral("home_dot.png")));
        redPoint_->hide();
    }

    // The badge is a stretched background with a white label inset by 3 and 1 points; it stays
    // hidden until setBadgeValue shows it.
    badge_ = new QWidget(this);
    badge_->setObjectName(QStringLiteral("badge"));
    auto* badgeBackground = new QLabel(badge_);
    badgeBackground->setPixmap(uikit::imageNamed(QStringLiteral("common_icon_prompt.png")));
    badgeBackground->setGeometry(0, 0, 24, 17);
    badgeBackground->setScaledContents(true);
    badgeLabel_ = new uikit::Label(badge_);
    badgeLabel_->setObjectName(QStringLiteral("badgeLabel"));
    badgeLabel_->setGeometry(3, 1, 18, 14);
    badgeLabel_->setAlignment(Qt::AlignCenter);
    badgeLabel_->setFont(uikit::systemFontOfSize(14));
    badgeLabel_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    badge_->hide();
}

SquaredMenuItemView* SquaredMenuItemView::iconItem(Kind kind, const QPixmap& icon, const QString& title, int tag,
                                                   const QColor& titleColor, QWidget* parent) {
    auto* item = new SquaredMenuItemView(kind, icon, title, tag, parent);
    item->titleLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(titleColor.name()));
    // Leaves 24 points under the icon: the 8-point gap plus the 16-point title that layoutParts
    // uses for these kinds.
    item->setFrame(QRect(0, 0, icon.width(), icon.height() + 24));
    return item;
}

SquaredMenuItemView* SquaredMenuItemView::backedItem(Kind kind, const QPixmap& icon, const QPixmap& selectedIcon,
                                                     const QPixmap& background, const QPixmap& selectedBackground,
                                                     const QColor& titleColor, const QString& title, int tag,
                                                     QWidget* parent) {
    auto* item = new SquaredMenuItemView(kind, icon, title, tag, parent);
    item->selectedIcon_ = selectedIcon;
    item->background_ = background;
    item->selectedBackground_ = selectedBackground;
    item->titleLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(titleColor.name()));
    // Takes the background's size in device-independent points, so a 160 by 160 pixmap at pixel
    // ratio 2 gives an 80 by 80 frame.
    item->setFrame(QRect(QPoint(0, 0), background.deviceIndependentSize().toSize()));
    return item;
}

SquaredMenuItemView* SquaredMenuItemView::initWithIconImage(const QPixmap& icon, const QString& title, int tag,
                                                            QWidget* parent) {
    return iconItem(Kind::Plain, icon, title, tag, uikit::colorWithHexColor("0x535353"), parent);
}

SquaredMenuItemView* SquaredMenuItemView::initForCircleWithIconImage(const QPixmap& icon, const QString& title,
                                                                     int tag, QWidget* parent) {
    return iconItem(Kind::Circle, icon, title, tag, uikit::colorWithHexColor("0x333333"), parent);
}

SquaredMenuItemView* SquaredMenuItemView::initForDeleteWithIconImage(const QPixmap& icon, const QString& title,
                                                                     int tag, QWidget* parent) {
    return iconItem(Kind::Delete, icon, title, tag, uikit::colorWithHexColor("0x535353"), parent);
}

SquaredMenuItemView* SquaredMenuItemView::initForRedPointWithIconImage(const QPixmap& icon, const QString& title,
                                                                       int tag, QWidget* parent) {
    return iconItem(Kind::RedPoint, icon, title, tag, kMutedTextColor, parent);
}

SquaredMenuItemView* SquaredMenuItemView::initWithIconImage(const QPixmap& icon, const QPixmap& selectedIcon,
                                                            const QPixmap& background,
                                                            const QPixmap& selectedBackground,
                                                            const QColor& titleColor, const QString& title, int tag,
                                                            QWidget* parent) {
    return backedItem(Kind::Backed, icon, selectedIcon, background, selectedBackground, titleColor, title, tag, parent);
}

SquaredMenuItemView* SquaredMenuItemView::initForRedPointWithIconImage(const QPixmap& icon,
                                                                       const QPixmap& selectedIcon,
                                                                       const QPixmap& background,
                                                                       const QPixmap& selectedBackground,
                                                                       const QColor& titleColor, const QString& title,
                                                                       int tag, QWidget* parent) {
    return backedItem(Kind::BackedRedPoint, icon, selectedIcon, background, selectedBackground, titleColor, title, tag,
                      parent);
}

// Grows the rectangle upward by the overhang: frame (0, 0, 60, 84) becomes geometry (0, -9, 60,
// 93), and frame() reverses it.
void SquaredMenuItemView::setFrame(const QRect& frame) { setGeometry(frame.adjusted(0, -kTopOverhang, 0, 0)); }

QRect SquaredMenuItemView::iconRect() const {
    const QSize size = icon_.deviceIndependentSize().toSize();
    const int width = this->width();
    const int height = this->height() - kTopOverhang;
    // Backed icons sit just above the 8-point gap and the 14-point title, so the title ends at the
    // frame's bottom. With an 80-high frame and a 40-high icon, y = 80 - 14 - 8 - 40 = 18, and the
    // title spans 66 to 80. Other kinds put the icon at the top.
    const int y = isBacked() ? height - 14 - 8 - size.height() : 0;
    return QRect(QPoint((width - size.width()) / 2, kTopOverhang + y), size);
}

void SquaredMenuItemView::layoutParts() {
    const int width = this->width();
    const QRect icon = iconRect();
    if (isBacked()) {
        // QRect::bottom() is one less than top plus height, hence the + 1 before the gap.
        titleLabel_->setGeometry(0, icon.bottom() + 1 + 8, width, 14);
        shrinkToFit(titleLabel_, 12);
    } else {
        titleLabel_->setGeometry(0, icon.bottom() + 1 + 8, width, 16);
        shrinkToFit(titleLabel_, 14);
    }
    // The action button covers the frame but not the overhang. The delete button and red point are
    // raised above it so they receive their own presses and stay visible.
    actionButton_->setGeometry(0, kTopOverhang, width, height() - kTopOverhang);
    if (deleteButton_) {
        deleteButton_->setGeometry(width - 20, kTopOverhang, 20, 20);
        deleteButton_->raise();
    }
    if (redPoint_) {
        // A 15-point square on the icon's upper right corner, one point above it.
        redPoint_->setGeometry(icon.right() + 1 - 15, icon.top() - 1, 15, 15);
        redPoint_->raise();
    }
    // The 24 by 17 badge starts 9 points above the icon. For top-aligned icons that is the
    // widget's very top, which is what the overhang makes room for.
    badge_->setGeometry(icon.right() + 1 - 10, icon.top() - 9, 24, 17);
    badge_->raise();
}

void SquaredMenuItemView::resizeEvent(QResizeEvent*) { layoutParts(); }

void SquaredMenuItemView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The selected pixmaps apply only while pressed and only when given; otherwise the normal ones
    // are drawn.
    const QPixmap& background = showingSelected_ && !selectedBackground_.isNull() ? selectedBackground_ : background_;
    if (!background.isNull()) {
        painter.drawPixmap(rect().adjusted(0, kTopOverhang, 0, 0), background);
    }
    const QPixmap& icon = showingSelected_ && !selectedIcon_.isNull() ? selectedIcon_ : icon_;
    // A null icon ends painting after the background, leaving only the title and badge.
    if (icon.isNull()) {
        return;
    }
    const QRect target = iconRect();
    // Only these kinds clip the icon to an ellipse; red-point and backed kinds draw it square.
    if (kind_ == Kind::Plain || kind_ == Kind::Circle || kind_ == Kind::Delete) {
        QPainterPath circle;
        circle.addEllipse(target);
        painter.setClipPath(circle);
    }
    painter.drawPixmap(target, icon);
}

// The icon's size drives iconRect and so every part's position, hence the full re-layout.
void SquaredMenuItemView::setIconImage(const QPixmap& icon) {
    icon_ = icon;
    layoutParts();
    update();
}

void SquaredMenuItemView::showRedPoint() {
    if (redPoint_) {
        redPoint_->show();
    }
}

void SquaredMenuItemView::hideRedPoint() {
    if (redPoint_) {
        redPoint_->hide();
    }
}

void SquaredMenuItemView::showDeleteButton() {
    if (deleteButton_) {
        deleteButton_->show();
    }
}

void SquaredMenuItemView::hideDeleteButton() {
    if (deleteButton_) {
        deleteButton_->hide();
    }
}

void SquaredMenuItemView::setBadgeValue(const QString& value) {
    badgeValue_ = value;
    // The raw value is stored either way, so badgeValue() returns "0" after setting "0" even
    // though the badge is hidden.
    const bool shown = !value.isEmpty() && value != QLatin1String("0");
    badgeLabel_->setText(shown ? value : QString());
    badge_->setVisible(shown);
}

void SquaredMenuItemView::onbtnActionTouchDown() {
    // Clearing the flag on each touch down keeps an earlier long press from suppressing this
    // press's click.
    longPressed_ = false;
    showingSelected_ = true;
    update();
    if (longPress_) {
        longPress_->start();
    }
}

void SquaredMenuItemView::onbtnActionTouchUp(bool inside) {
    // Stopping the timer here means a hold shorter than kLongPressMs never reports a long press.
    if (longPress_) {
        longPress_->stop();
    }
    showingSelected_ = false;
    update();
    // A click needs a release inside, no long press during this touch, and a delegate that is
    // still set.
    if (SquaredMenuItemViewDelegate* delegate = delegate_.get(); inside && !longPressed_ && delegate) {
        delegate->onSquaredMenuItemViewClicked(this);
    }
}

void SquaredMenuItemView::handleGesture() {
    // Set before the delegate is told, so the release that follows skips the click whatever the
    // delegate does.
    longPressed_ = true;
    if (SquaredMenuItemViewDelegate* delegate = delegate_.get()) {
        delegate->onSquaredMenuItemViewLongPress(this);
    }
}

// The delete button only reports; removing or hiding the item is up to the delegate.
void SquaredMenuItemView::onBtnDelItemClicked() {
    if (SquaredMenuItemViewDelegate* delegate = delegate_.get()) {
        delegate->onSquaredMenuItemViewDelete(this);
    }
}

}  // namespace briarton
