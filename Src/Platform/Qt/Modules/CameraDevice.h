#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

class QWidget;

namespace briarton {

// What the camera tells its screen. A screen sets the handlers it needs; the others stay empty.
struct CameraHandlers {
    // Each frame, once frames were asked for.
    std::function<void(const QImage& frame)> frame{};
    // The camera cannot run: the system's text.
    std::function<void(const QString& text)> failed{};
    std::function<void(bool ready)> readyForCapture{};
    std::function<void(const QImage& photo)> captured{};
    std::function<void(const QString& text)> captureFailed{};
};

// The default camera, from the camera module (libbriarton_camera), the one part of the app that
// links Qt Multimedia; the screens reach it only through this class and its handlers. It belongs to
// the QObject it was opened for.
class CameraDevice : public QObject {
public:
    using QObject::QObject;

    virtual void setHandlers(CameraHandlers handlers) = 0;
    // Frames as pictures, to the frame handler.
    virtual void deliverFrames() = 0;
    // The live picture in a new child widget of the parent.
    virtual QWidget* makePreview(QWidget* parent) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // A still, to the captured handler.
    virtual void capture() = 0;
};

// The module's entry points.
using HasCameraDevice = bool();
using OpenCameraDevice = CameraDevice*(QObject* owner);
// True with the text of the first QR code found in the picture.
using DecodeQrCode = bool(const QImage& picture, QByteArray* text);
inline constexpr const char* kCameraModule = "camera";
inline constexpr const char* kHasCameraDeviceEntry = "briartonHasCameraDevice";
inline constexpr const char* kOpenCameraDeviceEntry = "briartonOpenCameraDevice";
inline constexpr const char* kDecodeQrCodeEntry = "briartonDecodeQrCode";

namespace Camera {

// Whether the machine has a camera; false too when the camera module is missing (the log says so).
// The first call loads the module and starts the media backend, which holds the calling thread for
// a while, and a call while prepare()'s worker starts them waits for it: the main thread asks
// whenAvailable() instead.
bool available();
// Answers whether the machine has a camera on the main thread while `context` lives: at once when
// prepare()'s worker has made the module and the backend ready, else once it has (starting it when
// nobody did), so that the main thread never waits for the worker. Main thread only.
void whenAvailable(QObject* context, std::function<void(bool camera)> answer);
// Loads the camera module and starts the media backend by asking available(), on a worker thread,
// once per run, so that the main thread waits for neither. Then, or at once when that has been
// done, `ready` runs on the main thread while `context` lives. Main thread only.
void prepare(QObject* context = nullptr, std::function<void()> ready = {});
// prepare() once the screen has shown and been painted, so that the worker's loading does not
// compete with the tap that opened it; `ready` as there, while the screen lives.
void prepareOnceShown(QWidget* screen, std::function<void()> ready = {});
// The default camera for the owner; null when the module is missing.
CameraDevice* open(QObject* owner);
// The text of the first QR code in the picture, read by the module's reader (zbar); nothing when
// there is none or the module is missing. Any thread.
std::optional<QByteArray> decodeQrCode(const QImage& picture);

// For tests: told on the calling thread each time one of the above reaches into the camera module,
// before it does (the first time loads the module). Empty: nobody is told.
void setModuleUseObserver(std::function<void()> observer);

}  // namespace Camera

}  // namespace briarton
