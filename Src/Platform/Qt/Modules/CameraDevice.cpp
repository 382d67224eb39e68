#include "Platform/Qt/Modules/CameraDevice.h"

#include <utility>
#include <vector>

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Platform/Qt/ModuleLoader.h"

namespace briarton::Camera {

namespace {

// The pause before each step: the main thread goes back to waiting in between, so what it was
// doing (the screen's paint) and each step are apart, and taps and replies come in between.
constexpr int kStepPauseMs = 10;

enum class Preparation { NotStarted, Running, Done };
Preparation preparation = Preparation::NotStarted;

struct Waiting {
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void()> ready;
};
std::vector<Waiting>& waiting() {
    static std::vector<Waiting> list;
    return list;
}

void tellReady() {
    preparation = Preparation::Done;
    std::vector<Waiting> told;
    told.swap(waiting());
    for (Waiting& one : told) {
        if (!one.hasContext || one.context) {
            one.ready();
        }
    }
}

// Waits for the screen to show and its window's next update, which paints it, and then prepares.
class ShownWatcher : public QObject {
public:
    ShownWatcher(QWidget* screen, std::function<void()> ready) : QObject(screen), screen_(screen), ready_(std::move(ready)) {
        if (screen->isVisible()) {
            watchWindow();
        } else {
            screen->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == screen_ && event->type() == QEvent::Show && !window_) {
            screen_->removeEventFilter(this);
            watchWindow();
        } else if (window_ && watched == window_ && event->type() == QEvent::UpdateRequest) {
            window_->removeEventFilter(this);
            // Queued: after the update has painted the window.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    prepare(screen_, std::move(ready_));
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchWindow() {
        window_ = screen_->window();
        window_->installEventFilter(this);
    }

    QWidget* screen_;
    QPointer<QWidget> window_;
    std::function<void()> ready_;
};

}  // namespace

void prepareOnceShown(QWidget* screen, std::function<void()> ready) { new ShownWatcher(screen, std::move(ready)); }

void prepare(QObject* context, std::function<void()> ready) {
    if (ready) {
        waiting().push_back({context, context != nullptr, std::move(ready)});
    }
    if (preparation == Preparation::Done) {
        QTimer::singleShot(0, [] { tellReady(); });
        return;
    }
    if (preparation == Preparation::Running) {
        return;
    }
    preparation = Preparation::Running;
    QTimer::singleShot(kStepPauseMs, [] {
        (void)ModuleLoader::entry(kCameraModule, kHasCameraDeviceEntry);
        QTimer::singleShot(kStepPauseMs, [] {
            (void)available();
            tellReady();
        });
    });
}

bool available() {
    auto* hasCamera = ModuleLoader::entryOf<HasCameraDevice>(kCameraModule, kHasCameraDeviceEntry);
    return hasCamera && hasCamera();
}

CameraDevice* open(QObject* owner) {
    auto* open = ModuleLoader::entryOf<OpenCameraDevice>(kCameraModule, kOpenCameraDeviceEntry);
    return open ? open(owner) : nullptr;
}

std::optional<QByteArray> decodeQrCode(const QImage& picture) {
    auto* decode = ModuleLoader::entryOf<DecodeQrCode>(kCameraModule, kDecodeQrCodeEntry);
    QByteArray text;
    if (decode && decode(picture, &text)) {
        return text;
    }
    return std::nullopt;
}

}  // namespace briarton::Camera
