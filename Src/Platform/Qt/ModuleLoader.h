#pragma once

#include <functional>
#include <initializer_list>

#include <QString>

namespace briarton::ModuleLoader {

// The heavy pieces (the browser, the camera, Bluetooth, the curl transport) live in modules of
// their own, libbriarton_<name>.so, which the app loads the first time something needs one, so that
// the start maps none of them. A module is looked for in the folders added here, then next to the program,
// then in ../lib/briarton beside it.
void addSearchFolder(const QString& folder);

// The module's entry point of that name, the module loaded on the first call and kept for the
// rest of the run; null, with a log line saying what is missing, when the module or the entry
// cannot be found. Any thread. An entry asked for before is kept and given at once: the main thread
// asking for it again never waits for a module that loads meanwhile on a worker. (The first look-up
// of a name still waits for such a load: the dynamic loader looks up under the lock a load holds.)
void* entry(const char* module, const char* name);

// Loads the modules on a worker thread, one after the other, so that the first entry asked for
// later does not wait for their libraries to be mapped; then, when the last one loaded, runs
// `loaded` on the main thread. Modules load one at a time in the whole process: list first what
// others may soon need. A module needed while it loads is waited for, never loaded twice.
void loadInBackground(std::initializer_list<const char*> modules, std::function<void()> loaded = {});

// The entry point as the function type the module's header declares.
template <typename Function>
Function* entryOf(const char* module, const char* name) {
    return reinterpret_cast<Function*>(entry(module, name));
}

}  // namespace briarton::ModuleLoader
