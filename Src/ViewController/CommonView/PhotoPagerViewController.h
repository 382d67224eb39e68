#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "Platform/Qt/UIKit/ViewController.h"

namespace briarton {

namespace uikit {
class PagingScrollView;
}
class ScrollPhotoView;

// The full-screen picture viewer that the detail screens open from a row of thumbnails. It grows
// out of the tapped thumbnail, shows one zooming page per thumbnail (the thumbnail's picture until
// the full one arrives, which a page loads when it becomes current), turns pages by dragging or
// with the arrow keys, and closes on a tap (or Escape) by shrinking into the thumbnail of the page
// last shown.
//
// The thumbnails decide the number of pages everywhere; a page without an address shows only its
// thumbnail, and a start thumbnail whose tag lies outside the pages opens the nearest page.
//
// Present it modally with a cross-dissolve after setting the thumbnails, addresses and lifted
// thumbnail (each thumbnail's view tag is its index).
class PhotoPagerViewController : public uikit::ViewController {
    Q_OBJECT
public:
    // The phone's interface orientations and their mask values.
    enum InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
    static constexpr unsigned kOrientationMaskAll = (1u << Portrait) | (1u << PortraitUpsideDown) |
                                                    (1u << LandscapeRight) | (1u << LandscapeLeft);
    static constexpr int kFlightDurationMs = 400;

    explicit PhotoPagerViewController(QWidget* parent = nullptr);

    QList<QPointer<QLabel>> thumbArray() const { return thumbArray_; }
    void setThumbArray(const QList<QLabel*>& thumbnails);
    QStringList imageUrlArr() const { return imageUrlArr_; }
    void setImageUrlArr(const QStringList& urls) { imageUrlArr_ = urls; }
    QLabel* liftedImageView() const { return liftedImageView_; }
    void setLiftedImageView(QLabel* thumbnail) { liftedImageView_ = thumbnail; }

    unsigned supportedOrientations() const { return supportedOrientations_; }
    void setSupportedOrientations(unsigned mask) { supportedOrientations_ = mask; }
    unsigned supportedInterfaceOrientations() const { return supportedOrientations_; }
    int fromOrientation() const { return fromOrientation_; }
    int toOrientation() const { return toOrientation_; }
    // The turn, in degrees, that brings a picture laid out for one orientation into another.
    static int rotationDegrees(int from, int to);

    uikit::PagingScrollView* scrollView() const { return scrollView_; }
    QWidget* imageView() const { return imageView_; }
    QLabel* pageLabel() const { return pageLabel_; }
    int pageCount() const { return static_cast<int>(thumbArray_.size()); }
    int currentPage() const { return currentPage_; }
    QList<ScrollPhotoView*> pages() const;

    void onDismiss();
    // Lays the pages out again for the view's size (the window was resized or turned).
    void orientationChanged();

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPages();
    void scrollViewDidEndDecelerating();
    void showPage(int page);
    void updatePageLabel();
    QRect rectInWindow(QWidget* view) const;

    QList<QPointer<QLabel>> thumbArray_;
    QStringList imageUrlArr_;
    QPointer<QLabel> liftedImageView_;
    unsigned supportedOrientations_ = kOrientationMaskAll;
    int fromOrientation_ = Portrait;
    int toOrientation_ = Portrait;

    uikit::PagingScrollView* scrollView_ = nullptr;
    QPointer<QWidget> imageView_;
    QLabel* pageLabel_ = nullptr;
    QList<QPointer<ScrollPhotoView>> pages_;
    int currentPage_ = 0;
    bool closing_ = false;
};

}  // namespace briarton
