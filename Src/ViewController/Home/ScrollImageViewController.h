#pragma once

#include <QList>
#include <QTimer>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/ViewController.h"

namespace briarton {

class ModuleLinkPerformer;
class ScrollImageItemView;
namespace uikit {
class PageControl;
class PagingScrollView;
}  // namespace uikit

// The ad carousel of the tab screens and the rental home: one page per ad, turning every 3 seconds
// (back to the first page without animation), paused while the user drags. Its view is a table
// header or part of another screen's view; a tap on a page runs the ad dispatch through the
// embedding screen's performer.
class ScrollImageViewController : public uikit::ViewController {
    Q_OBJECT
public:
    static constexpr int kTurnIntervalMs = 3000;

    // The page timer runs from creation.
    explicit ScrollImageViewController(QWidget* parent = nullptr);

    // Replaces the pages by one per ad, page control on page 0. A position beyond the new pages
    // moves back to the last of them.
    void showImagesWithAdvertisingEntityArray(const Dict& ads);
    // Starts the page timer when none runs.
    void shouldPlay();
    void setPerformer(ModuleLinkPerformer* performer);

    uikit::PagingScrollView* scrollView() const { return m_scrollView; }
    uikit::PageControl* pageControl() const { return m_pageCtl; }
    const QList<ScrollImageItemView*>& imageItems() const { return imageItems_; }
    int imageCount() const { return m_imageCount; }
    bool isTurning() const { return m_timer.isActive(); }

    // The timer's tick: the next page.
    void runTimePage();

protected:
    // The view's height for a screen of that size.
    virtual int viewHeight(QSize screen) const;
    void loadView() override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void turnPage(bool animated);
    void layOutPages();

    uikit::PagingScrollView* m_scrollView = nullptr;
    uikit::PageControl* m_pageCtl = nullptr;
    QList<ScrollImageItemView*> imageItems_;
    Dict m_dataSource = Dict::array();
    int m_imageCount = 0;
    bool settling_ = false;
    QTimer m_timer;
    ModuleLinkPerformer* performer_ = nullptr;
};

// The community news list's carousel: the same, with a taller view.
class CommunityNewAdViewController : public ScrollImageViewController {
    Q_OBJECT
public:
    using ScrollImageViewController::ScrollImageViewController;

protected:
    int viewHeight(QSize screen) const override;
};

}  // namespace briarton
