/*
 * Picks the app's secret store. When the keyring module loads and its service answers, it uses
 * that store, wrapped so its writes run in the background; otherwise it uses an in-memory store
 * and logs a warning.
 */
#include "Platform/Qt/Modules/Keyring.h"

#include <spdlog/spdlog.h>

#include "DataAccess/BackgroundSecretStore.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Platform/Qt/ModuleLoader.h"

namespace briarton::Keyring {

std::unique_ptr<SecretStore> open(const QString& service, std::chrono::milliseconds timeout) {
    // This default reason is kept when the module is missing; openKeyring may overwrite it with
    // its own.
    std::string why = "the keyring module (libbriarton_keyring) cannot be loaded";
    if (auto* openKeyring = ModuleLoader::entryOf<OpenKeyring>(kKeyringModule, kOpenKeyringEntry)) {
        // This call blocks on the module's probe for up to timeout, which is 10 s by default.
        if (std::unique_ptr<SecretStore> store{openKeyring(service, timeout.count(), &why)}) {
            spdlog::info("KeychainSecretStore: passwords are kept in the desktop's secret service");
            // A keyring that prompts or stalls must not hold up the login whose save writes the password.
            return std::make_unique<BackgroundSecretStore>(std::move(store));
        }
    }
    spdlog::warn("KeychainSecretStore: no secret service answers ({}); passwords kept for automatic login are "
                 "held in memory only and are gone when the app ends, so the next start asks for the password again",
                 why);
    return std::make_unique<InMemorySecretStore>();
}

}  // namespace briarton::Keyring
