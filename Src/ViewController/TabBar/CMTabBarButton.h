#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRectF>

#include "Platform/Qt/UIKit/ImageButton.h"

namespace briarton {

namespace uikit {
class Label;
}

// One button of the tab bar: a background image view, an image view and a title label, each with
// a normal and a selected value. A press shows the selected set until the finger leaves or lifts.
// Its own setters replace the painted images of the plain image button, which stay unused here.
class CMTabBarButton : public uikit::ImageButton {
    Q_OBJECT
public:
    // The frame as the bar computed it; the widget's geometry is its whole-point cover.
    explicit CMTabBarButton(const QRectF& frame, QWidget* parent = nullptr);
    ~CMTabBarButton() override;

    QRectF frame() const { return frame_; }

    void setBackgroundImage(const QPixmap& image);
    void setSelectedBackgroundImage(const QPixmap& image);
    void setImage(const QPixmap& image);
    void setSelectedImage(const QPixmap& image);
    // An invalid colour leaves the colours as they are.
    void setTitleColor(const QColor& colour);
    void setSelectedTitleColor(const QColor& colour);
    void setTitle(const QString& title);
    void setSelected(bool selected) override;

    double topOffset() const { return topOffset_; }
    void setTopOffset(double offset) { topOffset_ = offset; }

    uikit::Label* backgroundImageView() const { return backgroundImageView_; }
    uikit::Label* imageView() const { return imageView_; }
    uikit::Label* titleLabel() const { return titleLabel_; }
    QColor titleColor() const { return titleColor_; }
    QColor selectedTitleColor() const { return selectedTitleColor_; }

    // The badge (tag 1001, its label tag 2001) and the red point (tag 1002), made by the bar. The
    // badge lies partly above the bar, so it lives in the bar's parent and follows the button.
    QWidget* badgeView() const { return badge_; }
    void setBadgeView(QWidget* badge) { badge_ = badge; }
    QWidget* redPointView() const { return redPoint_; }
    void setRedPointView(QWidget* redPoint) { redPoint_ = redPoint; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyState(bool selected);

    QRectF frame_;
    uikit::Label* backgroundImageView_;
    uikit::Label* imageView_;
    uikit::Label* titleLabel_;
    QPixmap backgroundImage_;
    QPixmap selectedBackgroundImage_;
    QPixmap image_;
    QPixmap selectedImage_;
    QColor titleColor_ = Qt::gray;
    QColor selectedTitleColor_ = Qt::white;
    double topOffset_ = 0;
    QPointer<QWidget> badge_;
    QPointer<QWidget> redPoint_;
};

}  // namespace briarton
