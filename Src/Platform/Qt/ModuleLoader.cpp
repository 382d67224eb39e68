#include "Platform/Qt/ModuleLoader.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QThreadPool>

#include <spdlog/spdlog.h>

namespace briarton::ModuleLoader {

namespace {

// Modules are loaded from any thread: the HTTP module by the first worker that sends a request, the
// camera's by its worker, the main thread's first needs. A load maps libraries for tens of
// milliseconds, so this lock, which guards the table of modules below, is never held across a load
// or a look-up in a library: the main thread asking for a module loaded long ago never waits for
// another module's load.
std::mutex& tableMutex() {
    static std::mutex mutex;
    return mutex;
}

// Told whenever a module's load ends, for those who need that module and found it loading.
std::condition_variable& loadEnded() {
    static std::condition_variable ended;
    return ended;
}

// Modules load one at a time in the whole process (the header's promise).
std::mutex& loadMutex() {
    static std::mutex mutex;
    return mutex;
}

QStringList& addedFolders() {
    static QStringList folders;
    return folders;
}

QStringList searchFolders(QStringList folders) {
    const QString programFolder = QCoreApplication::applicationDirPath();
    folders << programFolder << QDir(programFolder).filePath(QStringLiteral("../lib/briarton"));
    return folders;
}

// A module once loaded stays for the run: what it made may live until the end. A module that could
// not be loaded is not tried again. The entries found are kept, since the dynamic loader's look-up
// waits for any load under way in the process.
struct Module {
    bool loading = true;
    std::unique_ptr<QLibrary> library;
    std::map<std::string, void*, std::less<>> entries;
};

std::map<std::string, Module, std::less<>>& modules() {
    static std::map<std::string, Module, std::less<>> table;
    return table;
}

std::unique_ptr<QLibrary> loadFrom(const QStringList& folders, const char* module) {
    const QString file = QStringLiteral("libbriarton_%1.so").arg(QString::fromUtf8(module));
    QStringList errors;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(file);
        if (!QFile::exists(path)) {
            continue;
        }
        auto library = std::make_unique<QLibrary>(path);
        if (library->load()) {
            spdlog::info("modules: loaded {}", path.toStdString());
            return library;
        }
        errors << library->errorString();
    }
    spdlog::error("modules: {} cannot be loaded ({}); looked in {}", file.toStdString(),
                  errors.isEmpty() ? std::string("not found") : errors.join(QStringLiteral("; ")).toStdString(),
                  folders.join(QStringLiteral(", ")).toStdString());
    return nullptr;
}

// The module's library, loaded by this thread if no one has begun to, waited for if another thread
// is loading it; null if it could not be loaded.
QLibrary* load(const char* module) {
    std::unique_lock table(tableMutex());
    auto [found, isNew] = modules().try_emplace(module);
    if (!isNew) {
        loadEnded().wait(table, [&] { return !found->second.loading; });
        return found->second.library.get();
    }
    const QStringList folders = searchFolders(addedFolders());
    table.unlock();
    std::unique_ptr<QLibrary> library;
    {
        const std::lock_guard oneAtATime(loadMutex());
        library = loadFrom(folders, module);
    }
    table.lock();
    found->second.library = std::move(library);
    found->second.loading = false;
    table.unlock();
    loadEnded().notify_all();
    return found->second.library.get();
}

}  // namespace

void addSearchFolder(const QString& folder) {
    const std::lock_guard lock(tableMutex());
    if (!addedFolders().contains(folder)) {
        addedFolders() << folder;
    }
}

void loadInBackground(std::initializer_list<const char*> modules, std::function<void()> loaded) {
    QThreadPool::globalInstance()->start([names = std::vector<std::string>(modules.begin(), modules.end()),
                                          loaded = std::move(loaded)] {
        bool found = true;
        for (const std::string& name : names) {
            found = load(name.c_str()) != nullptr && found;
        }
        QCoreApplication* application = QCoreApplication::instance();
        if (found && loaded && application) {
            QMetaObject::invokeMethod(application, loaded, Qt::QueuedConnection);
        }
    });
}

void* entry(const char* module, const char* name) {
    {
        const std::lock_guard lock(tableMutex());
        if (const auto found = modules().find(module); found != modules().end() && !found->second.loading) {
            if (const auto known = found->second.entries.find(name); known != found->second.entries.end()) {
                return known->second;
            }
        }
    }
    QLibrary* library = load(module);
    if (!library) {
        return nullptr;
    }
    void* function = reinterpret_cast<void*>(library->resolve(name));
    if (!function) {
        spdlog::error("modules: {} has no entry {}", library->fileName().toStdString(), name);
    }
    const std::lock_guard lock(tableMutex());
    modules().find(module)->second.entries.emplace(name, function);
    return function;
}

}  // namespace briarton::ModuleLoader
