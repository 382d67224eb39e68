/*
 * Runs the scanner screen: a full-window label shows each camera frame, a dimmed overlay with a
 * square frame and an animated scan line sits above it, and every frame is also offered to the QR
 * decoder. The camera opens on a worker once the screen is painted, and scanning runs only between
 * viewDidAppear and viewDidDisappear. The first decoded text sets finished_, which stops the
 * decoder and camera for good. Only a house invitation reaches the delegate and pops the screen.
 */
#include "ViewController/Account/QRcodeViewController.h"

#include <QPropertyAnimation>
#include <QTimer>

#include <spdlog/spdlog.h>

#include "Platform/Qt/Modules/CameraDevice.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/InvitationCode.h"
#include "ViewController/Account/QRFrameDecoder.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/WebViewController.h"

namespace briarton {

namespace {

// The frame is a 210-point square whose top edge sits 70 points from the top; the scan line
// travels 202 points per 1500 ms sweep.
constexpr int kSide = 210;
constexpr int kTop = 70;
constexpr int kLineTravel = 202;
constexpr int kLinePeriodMs = 1500;

}  // namespace

// The decoder is parented here and connected before any frame can arrive, so its first result
// always reaches readerDidReadText.
QRcodeViewController::QRcodeViewController() {
    decoder_ = new QRFrameDecoder(this);
    connect(decoder_, &QRFrameDecoder::decoded, this, &QRcodeViewController::readerDidReadText);
}

QRcodeViewController::~QRcodeViewController() {
    if (camera_) {
        camera_->stop();
    }
}

// The QPointer lets readerDidReadText tell a QObject delegate that has since been destroyed (null
// pointer, flag set) from a plain delegate (flag clear).
void QRcodeViewController::setQrcodeViewDelegate(QRcodeViewDelegate* delegate) {
    delegate_ = delegate;
    delegateObject_ = dynamic_cast<QObject*>(delegate);
    delegateIsObject_ = delegateObject_ != nullptr;
}

void QRcodeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("扫一扫"));
    showCustomNavigationBackButton();
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::black));

    // Camera frames are painted into this label, and camera messages replace them as text.
    preview_ = new uikit::Label(this);
    preview_->setObjectName(QStringLiteral("readerView"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("color: white; background: black;"));
    preview_->setWordWrap(true);
    preview_->setGeometry(rect());
    preview_->show();

    // The camera module and media backend are loaded on a worker once the screen has been painted,
    // not in the tap that opened it.
    Camera::prepareOnceShown(this, [this] { openCamera(); });

    // A placeholder: layoutOverlay deletes it and builds the real overlay a few lines below.
    overlay_ = new QWidget(this);
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay_->show();
    // The scan line is a child of the screen, not of the overlay, so it survives each overlay
    // rebuild; layoutOverlay corrects its x.
    scanLine_ = addImage(this, QRectF(55, kTop, kSide, 8), QStringLiteral("scan_line.png"));
    scanLine_->setObjectName(QStringLiteral("scanLine"));
    layoutOverlay();

    // The timer period equals the animation length, so each sweep starts as the previous one ends.
    lineTimer_ = new QTimer(this);
    lineTimer_->setInterval(kLinePeriodMs);
    connect(lineTimer_, &QTimer::timeout, this, &QRcodeViewController::moveLine);
    lineTimer_->start();
}

void QRcodeViewController::openCamera() {
    // The camera opens asynchronously; if a code was read in the meantime, no camera is opened.
    if (finished_) {
        return;  // a code was read already: the scan is over
    }
    if (Camera::available()) {
        camera_ = Camera::open(this);
    }
    if (!camera_) {
        preview_->setText(QStringLiteral("未找到摄像头，无法扫描邀请码"));
        return;
    }
    // Frames and failures come back through these handlers; a failure replaces the preview with
    // the reason.
    camera_->setHandlers({.frame = [this](const QImage& frame) { cameraFrame(frame); },
                          .failed =
                              [this](const QString& text) {
                                  spdlog::warn("camera: {}", text.toStdString());
                                  preview_->setText(QStringLiteral("无法打开摄像头：%1").arg(text));
                              }});
    camera_->deliverFrames();
    // Shown and scanning already: the camera starts now rather than as the screen appeared.
    if (decoder_->isRunning()) {
        camera_->start();
    }
}

void QRcodeViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // Resizes can come before viewDidLoad has built the views; preview_ being set shows they
    // exist.
    if (preview_) {
        preview_->setGeometry(rect());
        layoutOverlay();
    }
}

// The frame stays centred on wider windows, and the dimming covers all around it.
void QRcodeViewController::layoutOverlay() {
    // For a 375-wide window, left = (375 - 210) / 2 = 82: the dimming is a full-width strip above
    // y 70, blocks 82 and 83 wide beside the frame, and everything below y 280.
    const int w = width();
    const int h = height();
    const int left = (w - kSide) / 2;
    // The overlay is rebuilt from scratch on every resize rather than moved piece by piece.
    delete overlay_;
    overlay_ = new QWidget(this);
    overlay_->setObjectName(QStringLiteral("scanOverlay"));
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay_->setGeometry(rect());
    addFill(overlay_, QRect(0, 0, w, kTop), kScannerDimmingColor);
    addFill(overlay_, QRect(0, kTop, left, kSide), kScannerDimmingColor);
    addFill(overlay_, QRect(left + kSide, kTop, w - left - kSide, kSide), kScannerDimmingColor);
    addFill(overlay_, QRect(0, kTop + kSide, w, h - kTop - kSide), kScannerDimmingColor);
    addImage(overlay_, QRectF(left, kTop, 16, 16), QStringLiteral("scan_1.png"));
    addImage(overlay_, QRectF(left + kSide - 16, kTop, 16, 16), QStringLiteral("scan_2.png"));
    addImage(overlay_, QRectF(left, kTop + kSide - 16, 16, 16), QStringLiteral("scan_3.png"));
    addImage(overlay_, QRectF(left + kSide - 16, kTop + kSide - 16, 16, 16), QStringLiteral("scan_4.png"));
    // The hint sits at a fixed y of 300, just below the frame's bottom edge at 280.
    addLabel(overlay_, QRect(left + 5, 300, w - left - 5, 15), QStringLiteral("将二维码/条码放入框内，即可自动扫描"),
             {.fontSize = 12, .color = Qt::white})
        ->setObjectName(QStringLiteral("hint"));
    overlay_->show();
    // Raising keeps the overlay above the preview label, and then the scan line above the overlay.
    overlay_->raise();
    if (scanLine_) {
        scanLine_->move(left, scanLine_->y());
        scanLine_->raise();
    }
    // Only the inside of the frame is searched, in the frame's share of the picture.
    decoder_->setViewArea(QRect(left + 16, kTop, kSide - 32, kSide - 16), size());
}

void QRcodeViewController::moveLine() {
    // The line is hidden once a code is read, so sweeps stop even though the timer keeps firing.
    if (!scanLine_ || !scanLine_->isVisible()) {
        return;
    }
    auto* animation = new QPropertyAnimation(scanLine_, "pos", scanLine_);
    animation->setDuration(kLinePeriodMs);
    const QPoint from = scanLine_->pos();
    // upOrdown_ starts false, so the first sweep goes down to y 272, the next back up to 70, and
    // so on.
    animation->setEndValue(QPoint(from.x(), upOrdown_ ? kTop : kTop + kLineTravel));
    upOrdown_ = !upOrdown_;
    // The animation is a child of the line and deletes itself when it finishes.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QRcodeViewController::cameraFrame(const QImage& frame) {
    // The decoder drops the frame itself while it is stopped or still busy, so it is always safe
    // to offer.
    decoder_->offerImage(frame);
    if (!frame.isNull() && preview_) {
        // Scaling by expanding fills the label and crops the overflow, the same covering fit that
        // setViewArea assumes.
        preview_->setPixmap(QPixmap::fromImage(frame.scaled(preview_->size(), Qt::KeepAspectRatioByExpanding)));
    }
}

void QRcodeViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Once a code has been read, reappearing does not restart the scan.
    if (finished_) {
        return;
    }
    decoder_->start();
    if (camera_) {
        camera_->start();
    }
}

void QRcodeViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The black bar images are set for the scanner here, and viewWillDisappear puts the usual ones
    // back.
    setNavigationBarBackgroudImage(QStringLiteral("orcode_nav_black_88.png"), QStringLiteral("nav_black.png"));
}

void QRcodeViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    setNavigationBarBackgroudImage(QStringLiteral("nav_bg_88.png"), QStringLiteral("nav_bg128.png"));
}

void QRcodeViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    decoder_->stop();
    if (camera_) {
        camera_->stop();
    }
}

bool QRcodeViewController::isScanning() const { return decoder_->isRunning(); }

void QRcodeViewController::readerDidReadText(const QByteArray& text) {
    // Guards against a second text, for example one passed in directly, after the scan has ended.
    if (finished_) {
        return;
    }
    // The first code ends the scan, whatever it holds.
    finished_ = true;
    decoder_->stop();
    if (camera_) {
        camera_->stop();
    }
    if (scanLine_) {
        scanLine_->hide();
    }
    // The text is parsed whatever it holds. Anything that is not a house invitation leaves the
    // screen open with scanning stopped until the user goes back.
    const Dict records = invitationRecords(text.toStdString());
    if (!isHouseInvitation(records)) {
        spdlog::info("scanner: the code read is not a house invitation");
        return;
    }
    // A QObject delegate that has been destroyed leaves a null QPointer, and is then skipped.
    QRcodeViewDelegate* delegate = delegateIsObject_ && !delegateObject_ ? nullptr : delegate_;
    if (delegate) {
        delegate->qrcodeCallBack(records);
    }
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void QRcodeViewController::openWebPage(const QString& address) {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto* page = new WebViewController;
    page->setWebURL(address);
    page->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
}

}  // namespace briarton
