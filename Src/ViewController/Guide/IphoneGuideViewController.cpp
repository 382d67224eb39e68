/*
 * Builds and shows the first-run guide. viewDidLoad sizes the controller to the key window, or to
 * the default size when there is none, names the four pictures and builds the pages. updateTheme
 * creates a paging scroll view with one scaled label per picture and puts the start button on the
 * fourth. layOutPages places the pages side by side at the current size. showOverView wraps the
 * controller in a transparent backdrop over the given view, and a click on the button hides the
 * guide, emits closed and deletes it later.
 */
#include "ViewController/Guide/IphoneGuideViewController.h"

#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "Platform/Qt/UIKit/Window.h"

namespace briarton {

using uikit::imageNamed;

void IphoneGuideViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const uikit::Window* window = uikit::Window::keyWindow();
    setGeometry(QRect(QPoint(0, 0), window ? window->size()
                                           : QSize(uikit::Window::defaultWidth, uikit::Window::defaultHeight)));
    imageNameArray_ = {QStringLiteral("guide_pic1.png"), QStringLiteral("guide_pic2.png"),
                       QStringLiteral("guide_pic3.png"), QStringLiteral("guide_pic4.png")};
    updateTheme(nullptr);
}

void IphoneGuideViewController::updateTheme(QObject*) {
    scrollView_ = new uikit::PagingScrollView(this);
    scrollView_->setPageCount(int(imageNameArray_.size()));
    for (int i = 0; i < imageNameArray_.size(); ++i) {
        auto* page = new uikit::Label(scrollView_->contentView());
        page->setObjectName(QStringLiteral("guidePage%1").arg(i));
        // The tags run from 1000 to 1003, one per page in order.
        uikit::setViewTag(page, 1000 + i);
        page->setScaledContents(true);
        page->setPixmap(imageNamed(imageNameArray_.at(i)));
        // Index 3 is the fourth and last picture, the only page that gets the start button.
        if (i == 3) {
            auto* start = new uikit::ImageButton(page);
            start->setObjectName(QStringLiteral("startServiceButton"));
            start->setBackgroundImage(imageNamed(QStringLiteral("guide_pic4_startService.png")));
            start->setText(QStringLiteral("开启服务"));
            start->setFocusPolicy(Qt::TabFocus);
            QFont font;
            font.setPixelSize(15);
            start->setFont(font);
            // The lambda captures the button so that startServiceBtn receives it as sender; the
            // guide is the connection's context, so the connection ends when the guide is deleted.
            connect(start, &QAbstractButton::clicked, this, [this, start] { startServiceBtn(start); });
        }
    }
    layOutPages();
}

void IphoneGuideViewController::layOutPages() {
    if (!scrollView_) {
        return;
    }
    // The page in view stays in view at the new width.
    const int shown = scrollView_->currentPage();
    const int w = width();
    const int h = height();
    scrollView_->setGeometry(rect());
    for (int i = 0; i < imageNameArray_.size(); ++i) {
        // Pages are found by the object name given in updateTheme, so a page whose name differs is
        // not laid out.
        if (auto* page = scrollView_->contentView()->findChild<QWidget*>(QStringLiteral("guidePage%1").arg(i))) {
            page->setGeometry(w * i, 0, w, h);
        }
    }
    if (auto* start = findChild<QWidget*>(QStringLiteral("startServiceButton"))) {
        // The 90 by 25 button is centred horizontally, with its bottom h/9 above the view's
        // bottom; at 375 by 667 it sits at (142, 568).
        start->setGeometry((w - 90) / 2, h - 25 - h / 9, 90, 25);
    }
    // The offset is set without animation, so the jump back to the kept page is not seen.
    scrollView_->setContentOffset(shown * w, false);
}

void IphoneGuideViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    layOutPages();
}

void IphoneGuideViewController::showOverView(QWidget* view) {
    auto* layer = new uikit::OverlayBackdrop(view, Qt::transparent);
    layer->setObjectName(QStringLiteral("guideLayer"));
    setParent(layer);
    // The view is loaded only after reparenting, so viewDidLoad has built the start button before
    // findChild looks for it below.
    loadViewIfNeeded();
    layer->fill(this);
    layer->setDefaultButton(findChild<QAbstractButton*>(QStringLiteral("startServiceButton")));
    show();
    layer->showCovering(view);
}

void IphoneGuideViewController::startServiceBtn(QObject*) {
    // Gone at once: no fade, as the removal never animated.
    hide();
    emit closed();
    // The guide is deleted later rather than at once, because this runs from inside the button's
    // own clicked signal.
    deleteLater();
}

}  // namespace briarton
