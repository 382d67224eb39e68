/*
 * Builds the preview screen: a tiled background, a custom title view, a back button, and a black
 * ZoomingScrollView holding an AspectFitImageView. The picture file is read again each time the
 * screen will appear, so a changed file shows anew. The zoom is reset to 1 and the picture frame
 * comes from fittedFrame, using the window's size, or the window default size when there is no
 * window. A file that cannot be read is logged and leaves the view empty.
 */
#include "ViewController/CommonView/ShowBigImageViewController.h"

#include <algorithm>
#include <cmath>

#include <QImageReader>

#include <spdlog/spdlog.h>

#include "Platform/Qt/UIKit/HexColor.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/Window.h"
#include "Platform/Qt/UIKit/ZoomingScrollView.h"
#include "ViewController/CommonView/ScrollPhotoView.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {
// Space kept free of the picture: the status strip shortens the usable height, and the navigation
// bar moves a wide picture upwards.
constexpr int kStatusBarHeight = 20;
constexpr int kNavigationBarHeight = 44;
}  // namespace

ShowBigImageViewController::ShowBigImageViewController(const QString& imageUrl, QWidget* parent)
    : BaseViewController(parent), imgUrl_(imageUrl) {
    setObjectName(QStringLiteral("ShowBigImageViewController"));
}

QRect ShowBigImageViewController::fittedFrame(QSize picture, QSize screen) {
    // A size with zero or negative width or height gives an empty frame, which also keeps the
    // divisions below away from zero.
    if (picture.isEmpty()) {
        return QRect();
    }
    const double width = screen.width();
    const double height = screen.height() - kStatusBarHeight;
    const double widthAtFullHeight = picture.width() * height / picture.height();
    // Screen 320x480 leaves a height of 460. A 1000x500 picture would be 920 wide at full height,
    // which is too wide, so h = 160, y = (460 - 160 - 44) / 2 = 128, giving (0,128,320,160). A
    // 300x600 picture is 230 wide, giving (45,0,230,460).
    if (widthAtFullHeight > width) {
        const int h = int(std::lround(picture.height() * width / picture.width()));
        // max keeps y at 0 when the picture leaves less than the bar's height of room.
        const int y = std::max(0, int((height - h - kNavigationBarHeight) / 2));
        return QRect(0, y, int(width), h);
    }
    const int w = int(std::lround(widthAtFullHeight));
    const int x = std::max(0, int((width - w) / 2));
    return QRect(x, 0, w, int(height));
}

QSize ShowBigImageViewController::screenSize() const {
    const uikit::Window* window = uikit::Window::windowOf(this);
    // Falls back to the window class's default size while the screen is in no window.
    return window ? window->size() : QSize(uikit::Window::defaultWidth, uikit::Window::defaultHeight);
}

void ShowBigImageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette tiled = palette();
    tiled.setBrush(QPalette::Window, QBrush(uikit::imageNamed(QStringLiteral("background.png"))));
    setPalette(tiled);

    auto* title = new uikit::Label(QStringLiteral("预览"));
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFixedSize(60, 40);
    QFont bold(QStringLiteral("Helvetica"));
    bold.setBold(true);
    bold.setPixelSize(20);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    // The green title on a light plate: straight on the bar's orange it would hardly read.
    title->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px;")
                             .arg(uikit::colorWithHexColor("0x2c7431").name(), css(kTitlePlateColor)));
    navigationItem()->setTitleView(title);

    auto* back = new uikit::ImageButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setFixedSize(54, 30);
    back->setBackgroundImage(uikit::imageNamed(QStringLiteral("common_nav_btn_back")));
    // A second image for the pressed state.
    back->setBackgroundImage(uikit::imageNamed(QStringLiteral("common_nav_btn_back_pre")), uikit::ControlStateHighlighted);
    back->setText(QStringLiteral("返回"));
    back->setTitleColor(kBigImageBackTextColor);
    connect(back, &QAbstractButton::clicked, this, &ShowBigImageViewController::onBackButtonClicked);
    navigationItem()->setLeftView(back);

    photoSrcollView_ = new uikit::ZoomingScrollView(this);
    photoSrcollView_->setObjectName(QStringLiteral("photoSrcollView"));
    photoSrcollView_->setAutoFillBackground(true);
    QPalette black = photoSrcollView_->palette();
    black.setColor(QPalette::Window, Qt::black);
    photoSrcollView_->setPalette(black);
    // Covers the whole screen; resizeEvent keeps it that way.
    photoSrcollView_->setGeometry(rect());
    photoView_ = new AspectFitImageView;
    photoView_->setObjectName(QStringLiteral("photoView"));
    // Starts at the screen's size; showImage sets the real frame once a picture has been read.
    photoSrcollView_->setZoomView(photoView_, QRect(QPoint(0, 0), size()));
    photoSrcollView_->setZoomScales(1, kMaximumZoomScale);
}

void ShowBigImageViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
    }
    showImage();
}

void ShowBigImageViewController::showImage() {
    if (!photoView_) {
        return;
    }
    QImageReader reader(imgUrl_);
    // Applies the file's orientation tag, so the size given to fittedFrame is that of the upright
    // picture.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        spdlog::warn("preview: cannot read the picture {}: {}", imgUrl_.toStdString(), reader.errorString().toStdString());
        // Clears any picture left from an earlier appearance.
        photoView_->setImage(QPixmap());
        return;
    }
    photoView_->setImage(QPixmap::fromImage(picture));
    // The zoom goes back to 1 before the new frame is set.
    photoSrcollView_->setZoomScale(1);
    photoSrcollView_->setZoomViewFrame(fittedFrame(picture.size(), screenSize()));
}

void ShowBigImageViewController::resizeEvent(QResizeEvent*) {
    if (photoSrcollView_) {
        photoSrcollView_->setGeometry(rect());
    }
}

void ShowBigImageViewController::onBackButtonClicked() {
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

}  // namespace briarton
