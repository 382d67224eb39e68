#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QPixmap>

#include "Platform/Qt/UIKit/UIControlActionBlockWrapper.h"

namespace briarton::uikit {

// The phone's control events, with its bit values, so that event masks read the same.
enum ControlEvent : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventValueChanged = 1u << 12,
};

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateSelected = 1u << 2,
};

// A custom button as the phone draws one: a stretched background image, an image and a title per
// state (normal, highlighted while pressed, selected), placed side by side after the content
// alignment and shifted by edge insets. It takes no focus unless its owner lets it (a button a
// layer's keys reach), and then shows it has the focus. Besides Qt's clicked() (touch-up inside), it reports the
// other touch events and runs blocks registered per event mask.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    using ActionBlock = UIControlActionBlockWrapper::ActionBlock;

    explicit ImageButton(QWidget* parent = nullptr);

    void setBackgroundImage(const QPixmap& image, ControlState state = ControlStateNormal);
    void setImage(const QPixmap& image, ControlState state = ControlStateNormal);
    void setTitleColor(const QColor& color, ControlState state = ControlStateNormal);
    QPixmap backgroundImage(ControlState state) const;
    QPixmap image(ControlState state) const;

    void setTitleEdgeInsets(const QMargins& insets);
    void setImageEdgeInsets(const QMargins& insets);
    void setContentHorizontalAlignment(Qt::Alignment alignment);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return isDown(); }

    // Blocks run, in the order added, whenever an event of their mask happens. Removing by a mask
    // removes every block added with that mask.
    void addActionCompletionBlock(ActionBlock block, unsigned controlEvents);
    void removeActionCompletionBlocksForControlEvents(unsigned controlEvents);

    QSize sizeHint() const override;
    // Where the title is drawn: placed as the alignment and insets say, but never past an edge of
    // the button, where it would be cut.
    QRect titleRect() const;

signals:
    void touchDown();
    void touchDragExit();
    void touchUpOutside();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Called for every control event, before the blocks run.
    virtual void sendControlEvent(ControlEvent event);

private:
    template <typename T>
    T forState(const std::map<unsigned, T>& values) const;
    QSize iconSize() const;
    // Where the image and the title, groupWidth wide together, begin in the area: each part is placed
    // in the bounds less its own insets, as if the other part stood beside it.
    int groupLeft(const QRect& area, int groupWidth) const;

    std::map<unsigned, QPixmap> backgrounds_;
    std::map<unsigned, QPixmap> images_;
    std::map<unsigned, QColor> titleColors_;
    QMargins titleInsets_;
    QMargins imageInsets_;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    bool selected_ = false;
    bool pressed_ = false;
    bool pointerInside_ = false;
    std::map<unsigned, std::vector<UIControlActionBlockWrapper>> blocks_;
};

}  // namespace briarton::uikit
