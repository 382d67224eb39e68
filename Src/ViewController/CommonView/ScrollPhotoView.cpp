/*
 * AspectFitImageView draws its pixmap scaled to fit and centred. ScrollPhotoView places one inside
 * a zooming view sized to the page and fetches the full picture through the shared
 * ImageDownloader. loading_ blocks a second download while one runs. The progress ring is created
 * on the first load and shown once progress reports arrive. It is deleted when the picture
 * arrives, and the QPointer then reads as null.
 */
#include "ViewController/CommonView/ScrollPhotoView.h"

#include <QPainter>

#include <spdlog/spdlog.h>

#include "Platform/Qt/ImageDownloader.h"
#include "ViewController/CommonView/CircularProgressView.h"

namespace briarton {

AspectFitImageView::AspectFitImageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imageView"));
}

void AspectFitImageView::setImage(const QPixmap& image) {
    image_ = image;
    update();
}

QRect AspectFitImageView::imageRect() const {
    if (image_.isNull()) {
        return QRect();
    }
    // The device-independent size lets a pixmap marked 2x fit as half its pixel size. E.g. a
    // 200x100 picture in a 300x300 view becomes 300x150 at y = 75.
    const QSize fitted = image_.deviceIndependentSize().toSize().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void AspectFitImageView::paintEvent(QPaintEvent*) {
    if (image_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(imageRect(), image_);
}

ScrollPhotoView::ScrollPhotoView(const QRect& frame, QWidget* parent)
    : ZoomingScrollView(parent), imageView_(new AspectFitImageView) {
    setObjectName(QStringLiteral("scrollPhotoView"));
    setGeometry(frame);
    setZoomView(imageView_, QRect(QPoint(0, 0), frame.size()));
    setZoomScales(1, kMaximumZoomScale);
}

qreal ScrollPhotoView::cachedImageScale(const QString& url) {
    // The five characters that start eight from the end: "@2x.png" ends there.
    if (url.size() < 8) {
        return 1;
    }
    return url.mid(url.size() - 8, 5).contains(QLatin1String("@2x.")) ? 2 : 1;
}

CircularProgressView* ScrollPhotoView::progressView() const { return ring_; }

void ScrollPhotoView::startLoadImage() { startLoadImageWithUrl(imageUrl_); }

void ScrollPhotoView::startLoadImageWithUrl(const QString& url) {
    ImageDownloader* downloader = ImageDownloader::shared();
    // Nothing starts without a shared downloader or an address, or while a download is running.
    if (loading_ || url.isEmpty() || !downloader) {
        return;
    }
    loading_ = true;
    if (!ring_) {
        ring_ = new CircularProgressView(QRect(0, 0, 30, 30), imageView_);
        ring_->hide();
    }
    // The page came into view: a picture that failed before is tried again.
    downloader->forgetFailure(url);
    downloader->load(
        url, this,
        [this, url](const QImage& image, bool fromCache) {
            loading_ = false;
            if (image.isNull()) {
                return;  // the thumbnail stays; the next start tries again
            }
            QPixmap picture = QPixmap::fromImage(image);
            // Only pictures read from the cache take the @2x scale; a fresh download is drawn at
            // scale 1.
            picture.setDevicePixelRatio(fromCache ? cachedImageScale(url) : 1);
            imageView_->setImage(picture);
            hasFullImage_ = true;
            // ring_ becomes null, so later progress reports are ignored and the next start builds
            // a new ring.
            delete ring_;
        },
        [this](std::int64_t received, std::int64_t expected) {
            if (ring_) {
                ring_->setDownloaded(received, expected);
                placeRing();
                ring_->show();
            }
        });
}

void ScrollPhotoView::placeRing() {
    if (ring_) {
        ring_->move((imageView_->width() - ring_->width()) / 2, (imageView_->height() - ring_->height()) / 2);
    }
}

void ScrollPhotoView::resizeEvent(QResizeEvent* event) {
    // The zoom view follows the page's new size before the base class handles the resize, and the
    // ring is re-centred afterwards.
    setZoomViewFrame(QRect(QPoint(0, 0), size()));
    ZoomingScrollView::resizeEvent(event);
    placeRing();
}

}  // namespace briarton
