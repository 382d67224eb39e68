#include "Platform/Qt/ModuleLoader.h"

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

// Modules are loaded from any thread: the HTTP module by the first worker that sends a request.
std::mutex& loaderMutex() {
    static std::mutex mutex;
    return mutex;
}

QStringList& addedFolders() {
    static QStringList folders;
    return folders;
}

QStringList searchFolders() {
    QStringList folders = addedFolders();
    const QString programFolder = QCoreApplication::applicationDirPath();
    folders << programFolder << QDir(programFolder).filePath(QStringLiteral("../lib/briarton"));
    return folders;
}

// A module once loaded stays for the run: what it made may live until the end. A module that could
// not be loaded is not tried again.
std::map<std::string, std::unique_ptr<QLibrary>>& modules() {
    static std::map<std::string, std::unique_ptr<QLibrary>> loaded;
    return loaded;
}

QLibrary* load(const char* module) {
    auto& loaded = modules();
    if (const auto found = loaded.find(module); found != loaded.end()) {
        return found->second.get();
    }
    const QString file = QStringLiteral("libbriarton_%1.so").arg(QString::fromUtf8(module));
    QStringList errors;
    for (const QString& folder : searchFolders()) {
        const QString path = QDir(folder).filePath(file);
        if (!QFile::exists(path)) {
            continue;
        }
        auto library = std::make_unique<QLibrary>(path);
        if (library->load()) {
            spdlog::info("modules: loaded {}", path.toStdString());
            return loaded.emplace(module, std::move(library)).first->second.get();
        }
        errors << library->errorString();
    }
    spdlog::error("modules: {} cannot be loaded ({}); looked in {}", file.toStdString(),
                  errors.isEmpty() ? std::string("not found") : errors.join(QStringLiteral("; ")).toStdString(),
                  searchFolders().join(QStringLiteral(", ")).toStdString());
    loaded.emplace(module, nullptr);
    return nullptr;
}

}  // namespace

void addSearchFolder(const QString& folder) {
    const std::lock_guard lock(loaderMutex());
    if (!addedFolders().contains(folder)) {
        addedFolders() << folder;
    }
}

void loadInBackground(std::initializer_list<const char*> modules, std::function<void()> loaded) {
    QThreadPool::globalInstance()->start([names = std::vector<std::string>(modules.begin(), modules.end()),
                                          loaded = std::move(loaded)] {
        bool found = true;
        for (const std::string& name : names) {
            const std::lock_guard lock(loaderMutex());
            found = load(name.c_str()) != nullptr && found;
        }
        QCoreApplication* application = QCoreApplication::instance();
        if (found && loaded && application) {
            QMetaObject::invokeMethod(application, loaded, Qt::QueuedConnection);
        }
    });
}

void* entry(const char* module, const char* name) {
    const std::lock_guard lock(loaderMutex());
    QLibrary* library = load(module);
    if (!library) {
        return nullptr;
    }
    void* function = reinterpret_cast<void*>(library->resolve(name));
    if (!function) {
        spdlog::error("modules: {} has no entry {}", library->fileName().toStdString(), name);
    }
    return function;
}

}  // namespace briarton::ModuleLoader
