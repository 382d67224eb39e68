/*
 * A tab button that paints nothing itself: three child labels show its background, icon and title,
 * and applyState switches them between the normal and the selected set. Each normal setter also
 * copies its value into the selected slot, so a selected setter must come after it. A touch-down
 * shows the selected look at once. Dragging out or releasing outside restores the look of the
 * actual selection.
 */
#include "ViewController/TabBar/CMTabBarButton.h"

#include <cmath>

#include "Platform/Qt/UIKit/Label.h"

namespace briarton {

namespace {

// The smallest whole rectangle around the frame: x 106.67 and width 106.67 give left 106, right
// 214 and width 108.
QRect cover(const QRectF& frame) {
    const int left = int(std::floor(frame.left()));
    const int top = int(std::floor(frame.top()));
    return {left, top, int(std::ceil(frame.right())) - left, int(std::ceil(frame.bottom())) - top};
}

void showPixmap(uikit::Label* view, const QPixmap& pixmap) {
    view->setPixmap(pixmap);
    // A null pixmap hides its view.
    view->setVisible(!pixmap.isNull());
}

}  // namespace

CMTabBarButton::CMTabBarButton(const QRectF& frame, QWidget* parent)
    : uikit::ImageButton(parent),
      frame_(frame),
      backgroundImageView_(new uikit::Label(this)),
      imageView_(new uikit::Label(this)),
      titleLabel_(new uikit::Label(this)) {
    setGeometry(cover(frame));
    const double w = frame.width();
    const double h = frame.height();
    backgroundImageView_->setObjectName(QStringLiteral("backgroundImageView"));
    backgroundImageView_->setGeometry(0, 0, int(std::ceil(w)), int(h));
    backgroundImageView_->setScaledContents(true);
    imageView_->setObjectName(QStringLiteral("imageView"));
    // Starting icon area, in proportion to the frame: 64×49 gives (8, 1, 48, 27). setImage
    // replaces it.
    imageView_->setGeometry(int(w / 8), int(h / 32), int(3 * w / 4), int(9 * h / 16));
    imageView_->setScaledContents(true);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    // The title sits 18 above the bottom, 15 high.
    titleLabel_->setGeometry(0, int(h) - 18, int(std::ceil(w)), 15);
    QFont font;
    font.setPixelSize(11);
    titleLabel_->setFont(font);
    titleLabel_->setAlignment(Qt::AlignCenter);
    for (uikit::Label* view : {backgroundImageView_, imageView_, titleLabel_}) {
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    applyState(false);
    connect(this, &ImageButton::touchDown, this, [this] { applyState(true); });
    connect(this, &ImageButton::touchDragExit, this, [this] { applyState(isSelected()); });
    connect(this, &ImageButton::touchUpOutside, this, [this] { applyState(isSelected()); });
}

// The badge lives on another parent, so nothing else deletes it. QPointer makes this a no-op once
// it is gone.
CMTabBarButton::~CMTabBarButton() { delete badge_.data(); }

void CMTabBarButton::paintEvent(QPaintEvent*) {}  // the subviews show everything

void CMTabBarButton::setBackgroundImage(const QPixmap& image) {
    backgroundImage_ = image;
    selectedBackgroundImage_ = image;
    if (!isSelected()) {
        showPixmap(backgroundImageView_, image);
    }
}

void CMTabBarButton::setSelectedBackgroundImage(const QPixmap& image) {
    selectedBackgroundImage_ = image;
    if (isSelected()) {
        showPixmap(backgroundImageView_, image);
    }
}

void CMTabBarButton::setImage(const QPixmap& image) {
    image_ = image;
    selectedImage_ = image;
    // The icon is shown at its own size, centred, 5 from the top. In a frame 64 wide a 30-wide
    // icon starts at 17.
    topOffset_ = 5;
    const QSize size = image.deviceIndependentSize().toSize();
    imageView_->setGeometry(int((frame_.width() - size.width()) / 2), int(topOffset_), size.width(), size.height());
    if (!isSelected()) {
        showPixmap(imageView_, image);
    }
}

void CMTabBarButton::setSelectedImage(const QPixmap& image) {
    selectedImage_ = image;
    if (isSelected()) {
        showPixmap(imageView_, image);
    }
}

void CMTabBarButton::setTitleColor(const QColor& colour) {
    // An invalid colour is ignored, so an item without a colour keeps the current one.
    if (!colour.isValid()) {
        return;
    }
    titleColor_ = colour;
    selectedTitleColor_ = colour;
    if (!isSelected()) {
        applyState(false);
    }
}

void CMTabBarButton::setSelectedTitleColor(const QColor& colour) {
    if (!colour.isValid()) {
        return;
    }
    selectedTitleColor_ = colour;
    if (isSelected()) {
        applyState(true);
    }
}

void CMTabBarButton::setTitle(const QString& title) { titleLabel_->setText(title); }

void CMTabBarButton::setSelected(bool selected) {
    // The base state and the look change together.
    uikit::ImageButton::setSelected(selected);
    applyState(selected);
}

void CMTabBarButton::applyState(bool selected) {
    showPixmap(backgroundImageView_, selected ? selectedBackgroundImage_ : backgroundImage_);
    showPixmap(imageView_, selected ? selectedImage_ : image_);
    titleLabel_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                   .arg((selected ? selectedTitleColor_ : titleColor_).name(QColor::HexArgb)));
}

}  // namespace briarton
