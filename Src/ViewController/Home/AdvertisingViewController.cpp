/*
 * Shows the start-up advertisement as a full-window label in a transparent backdrop layer and
 * removes it when a single-shot timer fires. loadView creates the label. viewDidLoad fills it with
 * either the given picture or the configured address and starts the timer for runningTime seconds.
 * resizeEvent keeps the label the size of the view, and removeTheView hides the controller and
 * deletes it later.
 */
#include "ViewController/Home/AdvertisingViewController.h"

#include <QLabel>

#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Base/HomePictures.h"

namespace briarton {

AdvertisingViewController::AdvertisingViewController(QWidget* parent) : BaseViewController(parent) {
    theTimer_.setSingleShot(true);
    connect(&theTimer_, &QTimer::timeout, this, &AdvertisingViewController::removeTheView);
}

void AdvertisingViewController::loadView() {
    adImageView_ = new QLabel(this);
    adImageView_->setObjectName("adImageView");
    adImageView_->setScaledContents(true);
}

void AdvertisingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::red);
    setPalette(palette);
    // A picture given through addAdImage before the view loads wins over the address.
    if (adImage_.isNull()) {
        showPicture(adImageView_, url_.toStdString(), "1242x2208.png");
    } else {
        ImageDownloader::setPlaceholder(adImageView_, adImage_);
    }
    // Text that is not a number reads as 0, as does a negative count, so the timer fires at once;
    // "5" gives 5000 ms.
    theTimer_.start(std::max(0, runningTime_.toInt()) * 1000);
}

void AdvertisingViewController::showOverWindowOf(QWidget* widget) {
    uikit::Window* window = uikit::Window::windowOf(widget);
    if (!window) {
        window = uikit::Window::keyWindow();
    }
    // With no window to cover, the controller deletes itself rather than staying without a parent.
    if (!window) {
        deleteLater();
        return;
    }
    auto* layer = new uikit::OverlayBackdrop(window, Qt::transparent);
    layer->setObjectName(QStringLiteral("advertisingLayer"));
    // Reparented into the layer, the controller is deleted along with it.
    setParent(layer);
    layer->fill(view());
    show();
    window->addOverlay(layer);
}

void AdvertisingViewController::addAdImage(const QPixmap& image) {
    adImage_ = image;
    if (adImageView_) {
        // The label forgets the address's picture, so that neither its download still on the way
        // nor a resize brings it back over the given one.
        ImageDownloader::setPlaceholder(adImageView_, adImage_);
    }
}

void AdvertisingViewController::removeTheView() {
    theTimer_.stop();
    hide();
    deleteLater();
}

void AdvertisingViewController::resizeEvent(QResizeEvent*) {
    if (adImageView_) {
        adImageView_->setGeometry(rect());
    }
}

}  // namespace briarton
