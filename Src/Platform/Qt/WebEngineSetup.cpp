#include "Platform/Qt/WebEngineSetup.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

#include <spdlog/spdlog.h>

namespace briarton::WebEngineSetup {

void prepareBeforeApplication() {
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        spdlog::warn("web pages: running as root, so the browser's sandbox is off");
    } else if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        spdlog::warn("web pages: the browser's sandbox is off (QTWEBENGINE_DISABLE_SANDBOX)");
    }
}

}  // namespace briarton::WebEngineSetup
