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

std::optional<QByteArray> decodeQrCode(const QImage& picture) {
    auto* decode = ModuleLoader::entryOf<DecodeQrCode>(kCameraModule, kDecodeQrCodeEntry);
    QByteArray text;
    if (decode && decode(picture, &text)) {
        return text;
    }
    return std::nullopt;
}

}  // namespace briarton::Camera
