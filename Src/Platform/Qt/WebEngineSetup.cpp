#include "Platform/Qt/WebEngineSetup.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

#include <spdlog/spdlog.h>

namespace briarton::WebEngineSetup {

namespace {

// The browser's scroll bars as the app's lists show theirs: a thin indicator over the page's edge
// while it scrolls, taking no width from the page, instead of a desktop bar with arrow buttons.
constexpr const char* kOverlayScrollBars = "--enable-features=OverlayScrollbar";

}  // namespace

void prepareBeforeApplication() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("OverlayScrollbar")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + kOverlayScrollBars);
    }
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        spdlog::warn("web pages: running as root, so the browser's sandbox is off");
    } else if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        spdlog::warn("web pages: the browser's sandbox is off (QTWEBENGINE_DISABLE_SANDBOX)");
    }
}

}  // namespace briarton::WebEngineSetup
