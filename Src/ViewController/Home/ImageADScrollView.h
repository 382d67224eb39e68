#pragma once

#include <QTimer>
#include <QWidget>

namespace briarton {

class ImageADScrollView;
namespace uikit {
class PageControl;
class PagingScrollView;
}  // namespace uikit

// What feeds the wrap-around carousel: the number of pictures and a view for each.
class ImageADScrollViewDelegate {
public:
    virtual ~ImageADScrollViewDelegate() = default;
    virtual int numberOfImagesInImageADScrollView(ImageADScrollView* view) = 0;
    // A new view showing picture i, which the carousel then owns; none leaves the page empty.
    virtual QWidget* imageADScrollView(ImageADScrollView* view, int index) = 0;
};

// The wrap-around picture carousel (a listing's photos): the pictures with a copy of the last
// before the first and a copy of the first after the last, so that scrolling on past either end
// lands on the other, turning every 3 seconds and paused while the user drags.
class ImageADScrollView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnIntervalMs = 3000;

    // The page timer runs from creation.
    explicit ImageADScrollView(QWidget* parent = nullptr);

    void setDelegate(ImageADScrollViewDelegate* delegate) { delegate_ = delegate; }
    // Asks the delegate again and lays the pictures out, showing the first.
    void reloadData();
    void runTimePage();
    void turnPage();

    uikit::PagingScrollView* scrollView() const { return m_scrollView; }
    uikit::PageControl* pageControl() const { return m_pageControl; }
    int imageCount() const { return m_imageCount; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrollViewDidScroll(int offset);

    uikit::PagingScrollView* m_scrollView;
    uikit::PageControl* m_pageControl;
    int m_imageCount = 0;
    bool dragging_ = false;
    QTimer m_timer;
    ImageADScrollViewDelegate* delegate_ = nullptr;
};

}  // namespace briarton
