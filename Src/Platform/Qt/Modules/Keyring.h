#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <QString>
#include <QtGlobal>

#include "DataAccess/SecretStore.h"

namespace briarton {

// The module's entry point: the store over the desktop's secret service (QtKeychain) when one
// answers within the time-out, owned by the caller; otherwise null, with why.
using OpenKeyring = SecretStore*(const QString& service, qint64 timeoutMilliseconds, std::string* why);
inline constexpr const char* kKeyringModule = "keyring";
inline constexpr const char* kOpenKeyringEntry = "briartonOpenKeyring";

namespace Keyring {

inline constexpr std::chrono::milliseconds kDefaultTimeout{10'000};

// Where the app keeps its secrets: the desktop's secret service, from the keyring module
// (libbriarton_keyring, the one part of the app that links QtKeychain, loaded on this first call),
// its writes run in the background; otherwise, when no service answers or the module is missing,
// an in-memory store, with a log line that says so: kept passwords then last only as long as the
// process.
std::unique_ptr<SecretStore> open(const QString& service, std::chrono::milliseconds timeout = kDefaultTimeout);

}  // namespace Keyring

}  // namespace briarton
