// Briarton: the residents' app of a managed residential community.
//
//   briarton [--settings FILE] [--push FILE | URL]
//   briarton --help | --version
//
// A second start hands its push payload (a JSON file) or address to the app that runs, and ends;
// so does a start on the data folder of an app that runs, whatever its session. The settings file
// (or the file named by BRIARTON_SETTINGS) points the app at a community server and holds the door
// secrets; without one the app uses the shipped defaults.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include "AppDelegate.h"
#include "Communication/HttpTransportMaker.h"
#include "DataAccess/SecretStore.h"
#include "Foundation/PrivateFiles.h"
#include "Platform/Qt/AppProcess.h"
#include "Platform/Qt/CommandLine.h"
#include "Platform/Qt/Modules/HttpTransportModule.h"
#include "Platform/Qt/Modules/Keyring.h"
#include "Platform/Qt/SingleInstance.h"
#include "Platform/Qt/StartBlockedWindow.h"

// Every transport of the app is the HTTP module's, loaded when the first request goes out: the app
// itself links no curl, so the start maps none of it.
std::unique_ptr<briarton::HttpTransport> briarton::makeHttpTransport() {
    return std::make_unique<briarton::ModuleHttpTransport>();
}

namespace {

// Why a start runs no app, on its error output and in a window of its own: a start from a launcher
// has no error output anyone reads. Ends with status 1 once the window is closed.
int refuse(const briarton::SingleInstance::Blocked& why) {
    std::fprintf(stderr, "briarton: %s\n", qPrintable(why.said));
    briarton::StartBlockedWindow refused(why.shown);
    (void)refused.wait();
    return 1;
}

// The settings file named on the command line or in the environment; empty when none is.
QString settingsFile(const briarton::CommandLine& line) {
    return line.settingsFile().isEmpty() ? qEnvironmentVariable(briarton::AppSettings::kEnvironmentVariable)
                                         : line.settingsFile();
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything reads a display or touches the disk: help, the version and a mistake touch nothing.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const briarton::CommandLine line = briarton::CommandLine::parse(arguments);
    switch (line.action()) {
    case briarton::CommandLine::Action::PrintHelp:
    case briarton::CommandLine::Action::PrintVersion:
        std::fputs(qPrintable(line.text()), stdout);
        return 0;
    case briarton::CommandLine::Action::Refuse:
        std::fputs(qPrintable(line.text()), stderr);
        return briarton::CommandLine::kMisuse;
    case briarton::CommandLine::Action::Run:
        break;
    }
    QString messageError;
    const auto message = briarton::SingleInstance::message(line.pushFile(), line.url(), &messageError);
    if (!messageError.isEmpty()) {
        std::fprintf(stderr, "briarton: %s\n", qPrintable(messageError));
        return briarton::CommandLine::kMisuse;
    }
    // Before the data folder is made or locked: settings that cannot be used touch nothing, and a
    // pipe that nobody writes cannot hold the data folder while it hangs the start.
    briarton::AppSettings settings;
    if (const QString file = settingsFile(line); !file.isEmpty()) {
        std::string error;
        auto loaded = briarton::AppSettings::fromFile(QFile::encodeName(file).toStdString(), &error);
        if (!loaded) {
            std::fprintf(stderr, "briarton: the settings cannot be used: %s\n", error.c_str());
            return briarton::CommandLine::kMisuse;
        }
        settings = std::move(*loaded);
    }

    // The first to make a file, and then only the user's own.
    const auto app = briarton::AppProcess::makeApplication(argc, argv);
    // The data and cache folders are the user's alone, or the app does not run: nothing in them is
    // used, and no push is taken. The data folder first: what the start says is about the data.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Both are looked at before either is made or changed.
    for (const auto& [folder, kind] : {std::pair(dataFolder, briarton::SingleInstance::Folder::Data),
                                       std::pair(cacheFolder, briarton::SingleInstance::Folder::Cache)}) {
        if (const std::string why = briarton::PrivateFiles::whyNotUsed(QFile::encodeName(folder).toStdString());
            !why.empty()) {
            return refuse(briarton::SingleInstance::refusedFolder(folder, why, kind));
        }
    }
    std::string refused;
    const auto cache = briarton::PrivateFiles::claimFolder(QFile::encodeName(cacheFolder).toStdString(), &refused);
    if (!cache) {
        return refuse(briarton::SingleInstance::refusedFolder(cacheFolder, refused, briarton::SingleInstance::Folder::Cache));
    }
    // A later start hands its push or address to the app that runs, and ends; the first takes the
    // data folder and listens from here on.
    const QString instanceName = briarton::SingleInstance::defaultName();
    const briarton::Dict handed = message.value_or(briarton::Dict::object());
    auto instance = std::make_unique<briarton::SingleInstance>();
    briarton::SingleInstance::Blocked held;
    briarton::SingleInstance::Start start = instance->start(instanceName, handed, &held);
    if (start == briarton::SingleInstance::Start::Unanswered) {
        // Said in a window too: a start from a launcher has no error output anyone reads. The start
        // goes on once the data folder is free or its app answers.
        std::fprintf(stderr, "briarton: %s\n", qPrintable(held.said));
        briarton::StartBlockedWindow blocked(held.shown, [&] {
            start = instance->start(instanceName, handed, &held, std::chrono::milliseconds(0));
            return start != briarton::SingleInstance::Start::Unanswered;
        });
        if (!blocked.wait()) {
            return 1;
        }
    }
    if (start == briarton::SingleInstance::Start::Refused) {
        return refuse(held);
    }
    if (start == briarton::SingleInstance::Start::NotTaken) {
        std::fprintf(stderr, "briarton: %s\n", qPrintable(held.said));
        return 1;
    }
    if (start == briarton::SingleInstance::Start::HandedOver) {
        return 0;
    }

    // What another account left in the cache while it was open to it is set aside, as the start did
    // in the data folder it now holds, and never taken for the app's own.
    const std::filesystem::path data = instance->dataFolder();
    if (data.empty()) {
        return refuse({QStringLiteral("the system names no data folder for the app; this start runs no app"),
                       QStringLiteral("系统没有为应用指定数据文件夹，这次启动不运行。")});
    }
    briarton::PrivateFiles::setAsideWhatOthersLeft(*cache);
    const briarton::AppFolders folders{data, data, *cache, data / "logs"};
    briarton::AppDelegate delegate(folders, std::move(settings),
                                   [] { return briarton::Keyring::open(QStringLiteral("Briarton")); });
    QObject::connect(app.get(), &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate, background = false](Qt::ApplicationState state) mutable {
        const bool hidden = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
        if (background && !hidden) {
            delegate.applicationWillEnterForeground();
        }
        background = hidden;
        if (state == Qt::ApplicationActive) {
            delegate.applicationDidBecomeActive();
        } else if (hidden) {
            delegate.applicationDidEnterBackground();
        }
    });
    delegate.listenForOtherStarts(std::move(instance));
    delegate.startBrowserEarly();
    delegate.didFinishLaunchingWithOptions();
    if (message && message->contains("push")) {
        delegate.addMessageFromRemoteNotification(message->at("push"), true);
    } else if (message && message->contains("url")) {
        delegate.handleOpenURL(QString::fromStdString(message->at("url").get<std::string>()));
    }
    return QApplication::exec();
}
