/*
 * Shows a strip of three thumbnail pictures in a draggable scroll area and opens a modal photo
 * pager when one is clicked. viewDidLoad builds the labels, tags each with its index and makes the
 * controller their event filter. eventFilter turns a left-button release on one of them into
 * openViewer with that tag. The pager gets every thumbnail, the full-picture addresses built from
 * the same base, and the clicked label as the one it lifts.
 */
#include "ViewController/CommonView/ZoomViewController.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>

#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "ViewController/CommonView/PhotoPagerViewController.h"

namespace briarton {

namespace {

// The demo community server's pictures at its default address.
constexpr const char* kDefaultPictureBase = "http://127.0.0.1:8080/backend/pictures/";
// Each table must hold exactly three names, because addresses() takes a reference to an array of
// three; a table of any other length does not compile against it.
const char* const kThumbnails[] = {"garden.png", "lobby.png", "playground.png"};
const char* const kPictures[] = {"pool.png", "gate.png", "library.png"};

// Appends each name straight onto the base with no separator, so the base has to end in its own
// slash.
QStringList addresses(const QString& base, const char* const (&names)[3]) {
    QStringList urls;
    for (const char* name : names) {
        urls.append(base + QString::fromLatin1(name));
    }
    return urls;
}

}  // namespace

ZoomViewController::ZoomViewController(QWidget* parent)
    : BaseViewController(parent),
      pictureBase_(QString::fromLatin1(kDefaultPictureBase)) {
    setObjectName(QStringLiteral("ZoomViewController"));
}

QStringList ZoomViewController::thumbnailUrls() const { return addresses(pictureBase_, kThumbnails); }

QStringList ZoomViewController::pictureUrls() const { return addresses(pictureBase_, kPictures); }

void ZoomViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    scrollView_ = new QScrollArea(this);
    scrollView_->setObjectName(QStringLiteral("scrollView"));
    scrollView_->setFrameShape(QFrame::NoFrame);
    scrollView_->setGeometry(10, 200, 380, 380);
    uikit::DragFollower::follow(scrollView_, Qt::Vertical | Qt::Horizontal);
    auto* content = new QWidget;
    // Thumbnail i sits at x = i * 80, so the third spans 160 to 240, inside this 300-wide content.
    content->resize(300, 100);
    scrollView_->setWidget(content);
    const QStringList urls = thumbnailUrls();
    for (int i = 0; i < urls.size(); ++i) {
        auto* thumbnail = new QLabel(content);
        thumbnail->setObjectName(QStringLiteral("thumbnail%1").arg(i));
        thumbnail->setGeometry(i * 80, 10, 80, 80);
        thumbnail->setAlignment(Qt::AlignCenter);
        // The tag is the thumbnail's index in thumbnails_, which eventFilter reads back to pick
        // the picture to open.
        uikit::setViewTag(thumbnail, i);
        thumbnail->installEventFilter(this);
        // Without a shared downloader the label stays empty but still opens the viewer.
        if (ImageDownloader* downloader = ImageDownloader::shared()) {
            downloader->setImage(thumbnail, urls.at(i), QPixmap(), ImageDownloader::ContentMode::ScaleAspectFit);
        }
        thumbnails_.append(thumbnail);
    }
}

bool ZoomViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Only labels this screen made count; the release is consumed so it goes no further.
        if (auto* thumbnail = qobject_cast<QLabel*>(watched); thumbnail && thumbnails_.contains(thumbnail)) {
            openViewer(uikit::viewTag(thumbnail));
            return true;
        }
    }
    return BaseViewController::eventFilter(watched, event);
}

void ZoomViewController::openViewer(int index) {
    if (index < 0 || index >= thumbnails_.size()) {
        return;
    }
    auto* viewer = new PhotoPagerViewController;
    viewer->setThumbArray(thumbnails_);
    viewer->setImageUrlArr(pictureUrls());
    viewer->setLiftedImageView(thumbnails_.at(index));
    viewer->setHidesBottomBarWhenPushed(true);
    presentModalViewController(viewer, true);
}

}  // namespace briarton
