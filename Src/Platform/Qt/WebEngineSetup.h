#pragma once

namespace briarton::WebEngineSetup {

// What the web module's browser needs before the QApplication exists, though the module itself
// loads only when the first web screen opens: Chromium's sandbox stays on unless the process runs
// as root, where Chromium cannot start with it (the log then says so). Shared OpenGL contexts are
// not asked for: they would load the OpenGL driver before the first paint, for a browser that
// may never open; the browser composes its pages in software instead. The pages' scroll bars are
// the phone's thin indicators.
void prepareBeforeApplication();

}  // namespace briarton::WebEngineSetup
