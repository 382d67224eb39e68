#pragma once

#include <memory>

#include "Door/device/BleCentral.h"

namespace briarton {

// The module's entry point: a central over the machine's adapter (Qt Bluetooth).
using MakeBleCentral = BleCentral*();
inline constexpr const char* kBluetoothModule = "bluetooth";
inline constexpr const char* kMakeBleCentralEntry = "briartonMakeBleCentral";

namespace Bluetooth {

// A central over the machine's adapter, from the Bluetooth module (libbriarton_bluetooth), the one
// part of the app that links Qt Bluetooth, loaded with the first central. Without the module, a
// central that reports Bluetooth as unsupported, as on a machine without an adapter, and does
// nothing else: the door attempts end as they do there, and the log says what is missing.
std::unique_ptr<BleCentral> makeSystemCentral();

// The central that stands in when the module is missing.
std::unique_ptr<BleCentral> makeUnsupportedCentral();

}  // namespace Bluetooth

}  // namespace briarton
