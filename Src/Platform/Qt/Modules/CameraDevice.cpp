#include "Platform/Qt/Modules/CameraDevice.h"

#include <mutex>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/UIKit/OncePainted.h"

namespace briarton::Camera {

namespace {

// Main thread only.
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

// One thread at a time reaches into the module: a question on the main thread while the worker
// starts the media backend waits for it, rather than starting the backend a second time beside it.
std::mutex& moduleLock() {
    static std::mutex lock;
    return lock;
}

std::mutex observerLock;
std::function<void()> observer;

template <typename Function>
Function* moduleEntry(const char* name) {
    {
        const std::lock_guard lock(observerLock);
        if (observer) {
            observer();
        }
    }
    return ModuleLoader::entryOf<Function>(kCameraModule, name);
}

}  // namespace

void setModuleUseObserver(std::function<void()> told) {
    const std::lock_guard lock(observerLock);
    observer = std::move(told);
}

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
    // The module maps Qt Multimedia and its libraries, and the backend's first question loads its
    // plugin and GStreamer and lists the devices: together some tens of milliseconds of the
    // thread's own time, which a worker spends instead of the main thread. The application waits
    // for the global pool's workers before it goes.
    QThreadPool::globalInstance()->start([] {
        (void)available();
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(application, [] { tellReady(); }, Qt::QueuedConnection);
        }
    });
}

void whenAvailable(QObject* context, std::function<void(bool camera)> answer) {
    // The worker has let go of the module's lock before it said it was done: asking now waits for
    // nobody.
    if (preparation == Preparation::Done) {
        answer(available());
        return;
    }
    prepare(context, [answer = std::move(answer)] { answer(available()); });
}

bool available() {
    const std::lock_guard lock(moduleLock());
    auto* hasCamera = moduleEntry<HasCameraDevice>(kHasCameraDeviceEntry);
    return hasCamera && hasCamera();
}

CameraDevice* open(QObject* owner) {
    const std::lock_guard lock(moduleLock());
    auto* open = moduleEntry<OpenCameraDevice>(kOpenCameraDeviceEntry);
    return open ? open(owner) : nullptr;
}

std::optional<QByteArray> decodeQrCode(const QImage& picture) {
    auto* decode = moduleEntry<DecodeQrCode>(kDecodeQrCodeEntry);
    QByteArray text;
    if (decode && decode(picture, &text)) {
        return text;
    }
    return std::nullopt;
}

}  // namespace briarton::Camera
