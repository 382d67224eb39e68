/*
 * Shows the default camera live above a bottom bar with "拍照" and "取消", and emits captured with the
 * still before dismissing itself. One capture session joins the camera, the still-image capture
 * and the preview widget. The shoot button starts disabled and then follows the capture's
 * readiness. A failed capture shows an alert and keeps the screen open for another try. A camera
 * error shows an alert and closes the screen. Every exit goes through close, which stops the
 * camera before dismissing.
 */
#include "ViewController/Home/ServiceAppointment/CameraCaptureViewController.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QPushButton>
#include <QVideoWidget>

#include <spdlog/spdlog.h>

#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/Label.h"

namespace briarton {

namespace {

// Height of the bottom bar. The preview takes the rest: in an 800-high window the preview is
// 0..740 and both buttons sit at y 740.
constexpr int kBarHeight = 60;

}  // namespace

// camera_ is created only in viewDidLoad, so it is still null if the view never loaded. Stopping
// here also covers a controller destroyed without going through close.
CameraCaptureViewController::~CameraCaptureViewController() {
    if (camera_) {
        camera_->stop();
    }
}

void CameraCaptureViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("拍照"));
    setStyleSheet(QStringLiteral("background: black;"));

    // Everything is parented to the controller, so Qt deletes these objects along with it.
    session_ = new QMediaCaptureSession(this);
    camera_ = new QCamera(this);
    capture_ = new QImageCapture(this);
    preview_ = new QVideoWidget(this);
    session_->setCamera(camera_);
    session_->setImageCapture(capture_);
    session_->setVideoOutput(preview_);

    shoot_ = new QPushButton(QStringLiteral("拍照"), this);
    shoot_->setObjectName(QStringLiteral("shoot"));
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    for (QPushButton* button : {shoot_, cancel_}) {
        button->setFont(uikit::systemFontOfSize(16));
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; }"));
        button->setCursor(Qt::PointingHandCursor);
    }
    // Disabled until the capture reports it is ready. The next connect then mirrors every change
    // of readiness onto the button.
    shoot_->setEnabled(false);
    connect(capture_, &QImageCapture::readyForCaptureChanged, shoot_, &QPushButton::setEnabled);
    connect(shoot_, &QPushButton::clicked, capture_, [this] { capture_->capture(); });
    // The index argument is ignored. The signal is emitted before close, so receivers get the
    // photo while this screen is still presented.
    connect(capture_, &QImageCapture::imageCaptured, this, [this](int, const QImage& photo) {
        emit captured(photo);
        close();
    });
    // A capture error leaves the screen open so the user can shoot again. The heap-allocated alert
    // is handed to AlertView and not kept here.
    connect(capture_, &QImageCapture::errorOccurred, this, [](int, QImageCapture::Error, const QString& text) {
        spdlog::warn("CameraCaptureViewController: {}", text.toStdString());
        (new uikit::AlertView(QString(), QStringLiteral("拍照失败，请重试"), nullptr, QStringLiteral("确定")))->show();
    });
    // Without a working camera there is nothing to show, so the screen closes after the alert.
    connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        spdlog::warn("CameraCaptureViewController: {}", text.toStdString());
        (new uikit::AlertView(QString(), QStringLiteral("无法打开摄像头"), nullptr, QStringLiteral("确定")))->show();
        close();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { close(); });
    layout();
    preview_->show();
    camera_->start();
}

// A resize can arrive before viewDidLoad has built the widgets, and layout dereferences them all.
// The preview_ check stands for all of them.
void CameraCaptureViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (preview_) {
        layout();
    }
}

// Cancel is 80 wide at x 10, and shoot is 100 wide and centred. With a width of 400, shoot starts
// at (400 - 100) / 2 = 150.
void CameraCaptureViewController::layout() {
    preview_->setGeometry(0, 0, width(), height() - kBarHeight);
    cancel_->setGeometry(10, height() - kBarHeight, 80, kBarHeight);
    shoot_->setGeometry((width() - 100) / 2, height() - kBarHeight, 100, kBarHeight);
}

// The camera is stopped before dismissing, so it is released even while the controller object
// lives on.
void CameraCaptureViewController::close() {
    camera_->stop();
    dismissModalViewControllerAnimated(true);
}

}  // namespace briarton
