#pragma once

namespace briarton::QtOwnSettings {

// Qt's own widgets keep no settings file for this app. Qt's file chooser writes one each time a
// chooser goes (the folders it was in, its side bar), into the QtProject.conf that every Qt program
// of the user shares and that others may be allowed to read, and brings it back into the next
// chooser; the photo chooser starts every pick afresh and wants none of it, and the write syncs the
// file to disk on the main thread. Call once at the start, before anything of Qt reads its settings.
void keepNone();

}  // namespace briarton::QtOwnSettings
