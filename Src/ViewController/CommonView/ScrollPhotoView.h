#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Platform/Qt/UIKit/ZoomingScrollView.h"

namespace briarton {

class CircularProgressView;

// A picture shown whole inside its view, keeping its aspect ratio.
class AspectFitImageView : public QWidget {
    Q_OBJECT
public:
    explicit AspectFitImageView(QWidget* parent = nullptr);
    QPixmap image() const { return image_; }
    void setImage(const QPixmap& image);
    // Where the picture is drawn, in the view's coordinates.
    QRect imageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap image_;
};

// One page of the picture viewer: a picture that zooms from 1 to 3 times. It shows what it is
// given (the thumbnail) until its full picture comes from the picture cache or the server; while
// that downloads a ring in the middle shows how far it is. A page runs at most one download at a
// time; a failed one leaves the page as it was, and the next start tries again.
class ScrollPhotoView : public uikit::ZoomingScrollView {
    Q_OBJECT
public:
    static constexpr qreal kMaximumZoomScale = 3;

    explicit ScrollPhotoView(const QRect& frame, QWidget* parent = nullptr);

    AspectFitImageView* imageView() const { return imageView_; }
    QString imageUrl() const { return imageUrl_; }
    void setImageUrl(const QString& url) { imageUrl_ = url; }

    // Loads imageUrl.
    void startLoadImage();
    void startLoadImageWithUrl(const QString& url);
    void setimageWith(const QString& url) { startLoadImageWithUrl(url); }

    bool isLoading() const { return loading_; }
    bool hasFullImage() const { return hasFullImage_; }
    CircularProgressView* progressView() const;

    // The scale of a picture read from the cache: 2 when its address marks it "@2x." near the end.
    static qreal cachedImageScale(const QString& url);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeRing();

    AspectFitImageView* imageView_;
    QString imageUrl_;
    QPointer<CircularProgressView> ring_;
    bool loading_ = false;
    bool hasFullImage_ = false;
};

}  // namespace briarton
