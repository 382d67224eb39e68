// The camera module: the default camera over Qt Multimedia, loaded by the app the first time a
// screen asks for a camera.
#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include "Platform/Qt/Modules/CameraDevice.h"

namespace briarton {

namespace {

// The camera, image capture and capture session are created as children of the device and deleted
// with it. Each Qt signal is forwarded to its handler only when that handler is set, so a screen
// that leaves a handler empty simply drops that event.
class QtCameraDevice final : public CameraDevice {
public:
    explicit QtCameraDevice(QObject* owner) : CameraDevice(owner) {
        camera_ = new QCamera(QMediaDevices::defaultVideoInput(), this);
        capture_ = new QImageCapture(this);
        session_ = new QMediaCaptureSession(this);
        session_->setCamera(camera_);
        session_->setImageCapture(capture_);
        // Handlers are read when the signal fires, so setHandlers may come after construction and
        // may replace them at any time.
        connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
            if (handlers_.failed) {
                handlers_.failed(text);
            }
        });
        connect(capture_, &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
            if (handlers_.readyForCapture) {
                handlers_.readyForCapture(ready);
            }
        });
        connect(capture_, &QImageCapture::imageCaptured, this, [this](int, const QImage& photo) {
            if (handlers_.captured) {
                handlers_.captured(photo);
            }
        });
        connect(capture_, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString& text) {
            if (handlers_.captureFailed) {
                handlers_.captureFailed(text);
            }
        });
    }
    // The camera is stopped before its child objects are deleted.
    ~QtCameraDevice() override { camera_->stop(); }

    void setHandlers(CameraHandlers handlers) override { handlers_ = std::move(handlers); }

    void deliverFrames() override {
        // The sink is a child of the device. Each frame becomes a QImage only when a frame handler
        // is set and the frame is valid.
        auto* sink = new QVideoSink(this);
        session_->setVideoSink(sink);
        connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (handlers_.frame && frame.isValid()) {
                handlers_.frame(frame.toImage());
            }
        });
    }

    QWidget* makePreview(QWidget* parent) override {
        // The widget is a child of parent, not of the device, so it lives as long as its parent.
        auto* preview = new QVideoWidget(parent);
        session_->setVideoOutput(preview);
        return preview;
    }

    void start() override { camera_->start(); }
    void stop() override { camera_->stop(); }
    // The result comes back through imageCaptured or errorOccurred, reaching the captured or
    // captureFailed handler.
    void capture() override { capture_->capture(); }

private:
    CameraHandlers handlers_;
    QCamera* camera_ = nullptr;
    QImageCapture* capture_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
};

}  // namespace

}  // namespace briarton

// True when the system lists at least one video input.
extern "C" Q_DECL_EXPORT bool briartonHasCameraDevice() { return !QMediaDevices::videoInputs().isEmpty(); }

extern "C" Q_DECL_EXPORT briarton::CameraDevice* briartonOpenCameraDevice(QObject* owner) {
    // The owner is passed to the QObject base, so the owner deletes the device.
    return new briarton::QtCameraDevice(owner);
}
