#pragma once

#include <QString>

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

namespace uikit {
class ZoomingScrollView;
}
class AspectFitImageView;

// Shows one picture file of this device over a black page that zooms it from 1 to 5 times, under
// the title "预览" and a "返回" button that goes back.
class ShowBigImageViewController : public BaseViewController {
    Q_OBJECT
public:
    static constexpr qreal kMaximumZoomScale = 5;

    // The path of a picture file.
    explicit ShowBigImageViewController(const QString& imageUrl, QWidget* parent = nullptr);

    QString imgUrl() const { return imgUrl_; }
    uikit::ZoomingScrollView* photoSrcollView() const { return photoSrcollView_; }
    AspectFitImageView* photoView() const { return photoView_; }

    // Loads the picture and lays it out for the screen.
    void showImage();
    void onBackButtonClicked();

    // Where a picture of the given size goes on a screen of the given size: as high as the screen
    // less its status strip, unless that would make it wider than the screen; then as wide as the
    // screen, a little above the middle.
    static QRect fittedFrame(QSize picture, QSize screen);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize screenSize() const;

    const QString imgUrl_;
    uikit::ZoomingScrollView* photoSrcollView_ = nullptr;
    AspectFitImageView* photoView_ = nullptr;
};

}  // namespace briarton
