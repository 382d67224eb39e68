/*
 * Rebuilds the photo strip's child widgets from scratch on every setPhotos call. Each photo is
 * drawn once into a rounded square pixmap, and each delete button's lambda captures the index it
 * was built with. So after the caller's photo list changes, setPhotos must be called again, or
 * deleteClicked reports indices of the old list.
 */
#include "ViewController/Home/ServiceAppointment/PhotoStripView.h"

#include <QPainter>
#include <QPainterPath>

#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/Label.h"

namespace briarton {

namespace {

// The photo filling a square, cut to it, with corners rounded by 2 points.
QPixmap squareOf(const QImage& photo, int side, qreal scale) {
    // The pixmap holds scale times the logical size and is tagged with that ratio, so it is drawn
    // at side points but with scale times the pixels.
    QPixmap square(QSize(side, side) * scale);
    square.setDevicePixelRatio(scale);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(0, 0, side, side), 2, 2);
    painter.setClipPath(corners);
    // The photo covers the whole square and is centred, its overflow cut by the clip path.
    // Example: a 400×300 photo in a side of 85 becomes 113.3×85 and is drawn from x = −14.2.
    const QSizeF fitted = QSizeF(photo.size()).scaled(side, side, Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted.width(), fitted.height()),
                      photo);
    return square;
}

}  // namespace

PhotoStripView::PhotoStripView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("photoStrip"));
    setProperty("tag", kTag);
}

void PhotoStripView::setPhotos(const std::vector<QImage>& photos, bool canAdd, int screenWidth) {
    // deleteLater rather than delete, so a button whose click led to this call is not destroyed
    // while its signal is still being handled; hide() removes it from view at once.
    for (QWidget* old : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    const int side = photoSize(screenWidth);
    const int step = stepOf(screenWidth);
    // Never below 2, even on a 1x screen.
    const qreal scale = qMax<qreal>(devicePixelRatioF(), 2.0);
    for (int i = 0; i < int(photos.size()); ++i) {
        auto* photo = new uikit::Label(this);
        photo->setObjectName(QStringLiteral("photo"));
        // Example, screen width 400: side 85, step 95; photo i stands at x = 95i, y = 8, and its
        // delete button spans x 95i + 77 to 95i + 93, just short of the next photo at 95i + 95.
        photo->setGeometry(step * i, kInset, side, side);
        photo->setPixmap(squareOf(photos[std::size_t(i)], side, scale));
        photo->show();
        auto* remove = new uikit::ImageButton(this);
        remove->setObjectName(QStringLiteral("deletePhoto"));
        remove->setProperty("tag", i);
        remove->setImage(uikit::imageNamed(QStringLiteral("a5fuwuyy_btn_delect.png")));
        remove->setGeometry(step * i + side - 8, 0, 16, 16);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setToolTip(QStringLiteral("删除"));
        connect(remove, &QAbstractButton::clicked, this, [this, i] { emit deleteClicked(i); });
        remove->show();
    }
    if (canAdd) {
        auto* add = new uikit::ImageButton(this);
        add->setObjectName(QStringLiteral("addPhoto"));
        add->setBackgroundImage(uikit::imageNamed(QStringLiteral("pic_tianjia.png")));
        // The add button takes the slot after the last photo.
        add->setGeometry(step * int(photos.size()), kInset, side, side);
        add->setCursor(Qt::PointingHandCursor);
        add->setToolTip(QStringLiteral("添加照片"));
        connect(add, &QAbstractButton::clicked, this, &PhotoStripView::addClicked);
        add->show();
    }
}

}  // namespace briarton
