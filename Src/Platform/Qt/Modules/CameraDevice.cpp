#include "Platform/Qt/Modules/CameraDevice.h"

#include "Platform/Qt/ModuleLoader.h"

namespace briarton::Camera {

bool available() {
    auto* hasCamera = ModuleLoader::entryOf<HasCameraDevice>(kCameraModule, kHasCameraDeviceEntry);
    return hasCamera && hasCamera();
}

CameraDevice* open(QObject* owner) {
    auto* open = ModuleLoader::entryOf<OpenCameraDevice>(kCameraModule, kOpenCameraDeviceEntry);
    return open ? open(owner) : nullptr;
}

}  // namespace briarton::Camera
