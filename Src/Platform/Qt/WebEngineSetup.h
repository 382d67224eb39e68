#pragma once

class QWebEngineProfile;

namespace briarton::WebEngineSetup {

// What the web engine needs before the QApplication exists: the page bridge's "xdcj" scheme
// registered (so that a page's navigation to it reaches the screen, never the desktop), shared
// graphics contexts, and Chromium's sandbox, which stays on unless the process runs as root,
// where Chromium cannot start with it (the log then says so).
void prepareBeforeApplication();

// The one browsing profile of every web screen: cookies live as long as the run; pages may not
// read local files, and unknown schemes are never handed to the desktop.
QWebEngineProfile* sharedProfile();

}  // namespace briarton::WebEngineSetup
