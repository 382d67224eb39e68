/*
 * A modal screen built in viewDidLoad: it opens the camera, puts its preview above a bottom bar
 * holding cancel and shoot, and enables shoot only while the camera reports it is ready. A
 * captured photo goes out through captured and the screen closes. A camera that is missing or
 * reports failure shows a message and closes. close stops the camera before dismissing, and the
 * destructor stops it too when it is still held.
 */
#include "ViewController/CommonView/CameraCaptureViewController.h"

#include <QPushButton>
#include <QTimer>

#include <spdlog/spdlog.h>

#include "Platform/Qt/Modules/CameraDevice.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

namespace {

constexpr int kBarHeight = 60;

}  // namespace

CameraCaptureViewController::~CameraCaptureViewController() {
    if (camera_) {
        camera_->stop();
    }
}

void CameraCaptureViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("拍照"));
    setStyleSheet(QStringLiteral("background: black;"));

    shoot_ = new QPushButton(QStringLiteral("拍照"), this);
    shoot_->setObjectName(QStringLiteral("shoot"));
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    for (QPushButton* button : {shoot_, cancel_}) {
        button->setFont(uikit::systemFontOfSize(16));
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; }"));
        button->setCursor(Qt::PointingHandCursor);
    }
    // Disabled until the camera's readyForCapture handler reports true.
    shoot_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { close(); });
    camera_ = Camera::open(this);
    if (!camera_) {
        preview_ = new QWidget(this);
        layout();
        // Deferred with a zero timer, so the message and the dismissal come after viewDidLoad has
        // returned.
        QTimer::singleShot(0, this, [this] { cameraFailed(QStringLiteral("the camera module is missing")); });
        return;
    }
    preview_ = camera_->makePreview(this);
    camera_->setHandlers({
        .failed = [this](const QString& text) { cameraFailed(text); },
        .readyForCapture = [this](bool ready) { shoot_->setEnabled(ready); },
        .captured =
            [this](const QImage& photo) {
                // Emitted before closing, so the receiver gets the photo while this screen is
                // still presented.
                emit captured(photo);
                close();
            },
        .captureFailed =
            [](const QString& text) {
                spdlog::warn("CameraCaptureViewController: {}", text.toStdString());
                // A failed capture leaves the screen open, so the user can press shoot again.
                showMessage(QStringLiteral("拍照失败，请重试"));
            },
    });
    connect(shoot_, &QPushButton::clicked, this, [this] { camera_->capture(); });
    layout();
    preview_->show();
    camera_->start();
}

void CameraCaptureViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // preview_ is null until viewDidLoad, and layout dereferences it and both buttons.
    if (preview_) {
        layout();
    }
}

void CameraCaptureViewController::layout() {
    // Example at 400 x 700: the preview is 400 x 640, cancel sits at x=10 and shoot is centred at
    // x=(400-100)/2=150, both in the bottom 60 pixels.
    preview_->setGeometry(0, 0, width(), height() - kBarHeight);
    cancel_->setGeometry(10, height() - kBarHeight, 80, kBarHeight);
    shoot_->setGeometry((width() - 100) / 2, height() - kBarHeight, 100, kBarHeight);
}

void CameraCaptureViewController::cameraFailed(const QString& text) {
    spdlog::warn("CameraCaptureViewController: {}", text.toStdString());
    showMessage(QStringLiteral("无法打开摄像头"));
    close();
}

void CameraCaptureViewController::close() {
    if (camera_) {
        camera_->stop();
    }
    dismissModalViewControllerAnimated(true);
}

}  // namespace briarton
