#pragma once

#include <QString>

namespace briarton::ModuleLoader {

// The heavy pieces (the browser, the camera, Bluetooth, the curl transport) live in modules of
// their own, libbriarton_<name>.so, which the app loads the first time something needs one, so that
// the start maps none of them. A module is looked for in the folders added here, then next to the program,
// then in ../lib/briarton beside it.
void addSearchFolder(const QString& folder);

// The module's entry point of that name, the module loaded on the first call and kept for the
// rest of the run; null, with a log line saying what is missing, when the module or the entry
// cannot be found. Any thread.
void* entry(const char* module, const char* name);

// The entry point as the function type the module's header declares.
template <typename Function>
Function* entryOf(const char* module, const char* name) {
    return reinterpret_cast<Function*>(entry(module, name));
}

}  // namespace briarton::ModuleLoader
