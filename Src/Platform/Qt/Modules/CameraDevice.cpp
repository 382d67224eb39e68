#include "Platform/Qt/Modules/CameraDevice.h"

#include <utility>
#include <vector>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/UIKit/OncePainted.h"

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

}  // namespace

void prepareOnceShown(QWidget* screen, std::function<void()> ready) {
    uikit::runOncePainted(screen, [screen, ready = std::move(ready)]() mutable { prepare(screen, std::move(ready)); });
}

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
