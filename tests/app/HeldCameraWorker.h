#pragma once

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

#include <QThread>

#include "Platform/Qt/Modules/CameraDevice.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {

// Whether this process has mapped the camera module: once it has, the worker has nothing left to
// start, and a test that holds it holds nothing.
inline bool cameraModuleLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libbriarton_camera.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Holds any thread but the main one where it reaches into the camera module (the camera's worker
// with the module's lock taken, a decoder's thread about to read a frame) until the test lets it
// go. A thread the test forgets goes on by itself after the longest wait of a screen test, which
// no passing test reaches: then the main thread waited for it.
class HeldCameraWorker {
public:
    HeldCameraWorker() {
        Camera::setModuleUseObserver([this, main = QThread::currentThread()] {
            if (QThread::currentThread() == main) {
                return;
            }
            std::unique_lock lock(lock_);
            holding_ = true;
            letGo_.wait_for(lock, std::chrono::milliseconds(kEventWaitMs), [this] { return released_; });
            holding_ = false;
        });
    }
    ~HeldCameraWorker() {
        letGo();
        Camera::setModuleUseObserver({});
    }
    HeldCameraWorker(const HeldCameraWorker&) = delete;
    HeldCameraWorker& operator=(const HeldCameraWorker&) = delete;

    bool holding() const {
        const std::lock_guard lock(lock_);
        return holding_;
    }
    void letGo() {
        {
            const std::lock_guard lock(lock_);
            released_ = true;
        }
        letGo_.notify_all();
    }

private:
    mutable std::mutex lock_;
    std::condition_variable letGo_;
    bool holding_ = false;
    bool released_ = false;
};

}  // namespace briarton::test
