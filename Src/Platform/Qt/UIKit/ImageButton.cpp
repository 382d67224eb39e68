/*
 * A QAbstractButton that paints its own background, icon and title for each control state and
 * reports control events: touch down, drag exit and touch up outside come from the mouse handlers,
 * touch up inside from clicked, and each is emitted as a signal where one exists and runs the
 * action blocks whose mask shares a bit with it. Values for each state are kept in maps keyed by
 * ControlState, and forState picks the one for the current press and selection. Icon and title are
 * placed as one group by the content alignment, each with its own insets.
 */
#include "Platform/Qt/UIKit/ImageButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace briarton::uikit {

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent) {
    // Out of the Tab chain by default; the focus wash in paintEvent shows only once a caller gives
    // it a focus policy.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The normal colour is what forState falls back to when no highlighted or selected title
    // colour is set.
    titleColors_[ControlStateNormal] = Qt::white;
    connect(this, &QAbstractButton::clicked, this, [this] { sendControlEvent(ControlEventTouchUpInside); });
}

void ImageButton::setBackgroundImage(const QPixmap& image, ControlState state) {
    backgrounds_[state] = image;
    update();
}

void ImageButton::setImage(const QPixmap& image, ControlState state) {
    images_[state] = image;
    update();
}

void ImageButton::setTitleColor(const QColor& color, ControlState state) {
    titleColors_[state] = color;
    update();
}

QPixmap ImageButton::backgroundImage(ControlState state) const {
    auto it = backgrounds_.find(state);
    return it == backgrounds_.end() ? QPixmap() : it->second;
}

QPixmap ImageButton::image(ControlState state) const {
    auto it = images_.find(state);
    return it == images_.end() ? QPixmap() : it->second;
}

void ImageButton::setTitleEdgeInsets(const QMargins& insets) {
    titleInsets_ = insets;
    update();
}

void ImageButton::setImageEdgeInsets(const QMargins& insets) {
    imageInsets_ = insets;
    update();
}

void ImageButton::setContentHorizontalAlignment(Qt::Alignment alignment) {
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void ImageButton::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void ImageButton::addActionCompletionBlock(ActionBlock block, unsigned controlEvents) {
    // Kept under the exact mask given, so a block added for two events at once runs for either.
    blocks_[controlEvents].emplace_back(std::move(block));
}

void ImageButton::removeActionCompletionBlocksForControlEvents(unsigned controlEvents) {
    // Removes only the blocks added with exactly this mask, not those under a mask that merely
    // overlaps it.
    if (auto it = blocks_.find(controlEvents); it != blocks_.end()) {
        it->second.clear();
    }
}

template <typename T>
T ImageButton::forState(const std::map<unsigned, T>& values) const {
    // Highlighted wins over selected, and either falls back to the normal value.
    const unsigned states[] = {isDown() ? unsigned(ControlStateHighlighted) : ~0u,
                               selected_ ? unsigned(ControlStateSelected) : ~0u, ControlStateNormal};
    // A state that does not hold gets the key ~0u. Pressed and selected: the highlighted value,
    // else the selected one, else the normal one; with none stored, a default T (a null pixmap, an
    // invalid colour).
    for (unsigned state : states) {
        if (auto it = values.find(state); it != values.end()) {
            return it->second;
        }
    }
    return T();
}

QSize ImageButton::sizeHint() const {
    const QPixmap background = backgroundImage(ControlStateNormal);
    if (!background.isNull()) {
        // The background's size in points alone gives the hint; icon and title are ignored.
        return background.deviceIndependentSize().toSize();
    }
    const QSize imageSize = image(ControlStateNormal).deviceIndependentSize().toSize();
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // Icon and title side by side with no gap; as tall as the taller of the two.
    return {imageSize.width() + textWidth, qMax(imageSize.height(), fontMetrics().height())};
}

QSize ImageButton::iconSize() const {
    const QPixmap icon = forState(images_);
    return icon.isNull() ? QSize(0, 0) : icon.deviceIndependentSize().toSize();
}

int ImageButton::groupLeft(const QRect& area, int groupWidth) const {
    if (alignment_ & Qt::AlignLeft) {
        // Left wins when both bits are set; with neither, the group is centred, the odd pixel
        // going right: area 101 wide, group 50, left + 25.
        return area.left();
    }
    if (alignment_ & Qt::AlignRight) {
        return area.right() + 1 - groupWidth;
    }
    return area.left() + (area.width() - groupWidth) / 2;
}

QRect ImageButton::titleRect() const {
    const int titleWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
    if (titleWidth == 0) {
        return {};
    }
    const int iconWidth = iconSize().width();
    const QRect area = rect().marginsRemoved(titleInsets_);
    // The title follows the icon's width within the group, but inside the title insets, so icon
    // and title may be placed in different areas.
    QRect title(groupLeft(area, iconWidth + titleWidth) + iconWidth, area.top(), titleWidth, area.height());
    // A negative inset moves the title towards an edge (a bar button's towards the window's); it
    // stops there whole.
    if (title.right() > rect().right()) {
        // Width 100 and a title ending at 105: moved to end at 99. A title wider than the button
        // is moved last to the left edge, so its right end is cut.
        title.moveRight(rect().right());
    }
    if (title.left() < rect().left()) {
        title.moveLeft(rect().left());
    }
    return title;
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap background = forState(backgrounds_);
    if (!background.isNull()) {
        painter.drawPixmap(rect(), background);
    }
    if (hasFocus()) {
        // A button that the keys reach shows that they are on it: a wash of its title's colour.
        QColor wash = forState(titleColors_);
        wash.setAlpha(70);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        // Radius half the height: a pill with round ends.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.restore();
    }
    const QPixmap icon = forState(images_);
    if (!icon.isNull()) {
        const QSize size = iconSize();
        const int titleWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
        const QRect area = rect().marginsRemoved(imageInsets_);
        // The icon takes the group's left edge with the same icon and title widths as titleRect,
        // so with equal insets it sits just before the title.
        const QPoint topLeft(groupLeft(area, size.width() + titleWidth), area.top() + (area.height() - size.height()) / 2);
        const QRect target(topLeft, size);
        painter.drawPixmap(target, icon);
    }
    if (const QRect title = titleRect(); title.isValid()) {
        painter.setPen(forState(titleColors_));
        painter.setFont(font());
        painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    // The base handler decides whether the press took; only then does tracking start and touch
    // down fire.
    if (isDown()) {
        pressed_ = true;
        pointerInside_ = true;
        sendControlEvent(ControlEventTouchDown);
    }
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    const bool inside = hitButton(event->position().toPoint());
    // True only on the move that leaves the button, so drag exit fires once per exit and again
    // after each re-entry.
    const bool exited = pressed_ && pointerInside_ && !inside;
    pointerInside_ = inside;
    QAbstractButton::mouseMoveEvent(event);
    if (exited) {
        sendControlEvent(ControlEventTouchDragExit);
    }
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    // Worked out before the base handler, whose clicked slots may destroy the button.
    const bool outside = pressed_ && event->button() == Qt::LeftButton && !hitButton(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        pressed_ = false;
    }
    QPointer<ImageButton> self(this);
    QAbstractButton::mouseReleaseEvent(event);  // emits clicked() for a release inside
    if (self && outside) {
        sendControlEvent(ControlEventTouchUpOutside);
    }
}

void ImageButton::sendControlEvent(ControlEvent event) {
    QPointer<ImageButton> self(this);
    switch (event) {
    case ControlEventTouchDown:
        emit touchDown();
        break;
    case ControlEventTouchDragExit:
        emit touchDragExit();
        break;
    case ControlEventTouchUpOutside:
        emit touchUpOutside();
        break;
    default:
        break;
    }
    // A slot of the signal may have deleted the button.
    if (!self) {
        return;
    }
    // A block may add or remove blocks, or destroy the button: run a copy, and stop once it is gone.
    std::vector<UIControlActionBlockWrapper> toRun;
    for (const auto& [mask, blocks] : blocks_) {
        if (mask & event) {
            toRun.insert(toRun.end(), blocks.begin(), blocks.end());
        }
    }
    for (const auto& wrapper : toRun) {
        if (!self) {
            return;
        }
        wrapper.invokeBlock(this);
    }
}

}  // namespace briarton::uikit
