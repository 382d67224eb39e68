// A test process runs as the resident's app runs: made by the same preparation, it is that process.
#include <fstream>
#include <string>

#include <QApplication>
#include <QFont>
#include <QSettings>

#include <gtest/gtest.h>

#include "Platform/Qt/Application.h"
#include "Platform/Qt/UIKit/PhoneStyle.h"

namespace briarton::test {
namespace {

// The process's file mode mask, as the system reports it.
std::string umaskOfThisProcess() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            return line.substr(line.find_first_not_of(" \t", 6));
        }
    }
    return "unknown";
}

// What the app's start gives its process, this test process has: the app's own application class,
// whose dispatch catches what leaves an event handler; its names, which name the data, cache and
// log folders; files made private to their owner; no settings file of Qt's own; the phone's style
// and font; Qt's own texts in Chinese.
TEST(AppProcess, ATestProcessIsPreparedAsTheAppIs) {
    EXPECT_NE(Application::instance(), nullptr) << "a plain QApplication catches nothing that leaves a handler";
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "briarton");
    EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "Briarton");
    EXPECT_EQ(umaskOfThisProcess(), "0077");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        const QSettings qtOwn(format, QSettings::UserScope, QStringLiteral("QtProject"));
        EXPECT_TRUE(qtOwn.fileName().startsWith(QStringLiteral("/dev/null/"))) << qtOwn.fileName().toStdString();
    }
    EXPECT_NE(qobject_cast<uikit::PhoneStyle*>(QApplication::style()), nullptr);
    EXPECT_EQ(QApplication::font().family().toStdString(), "WenQuanYi Micro Hei");
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancel");
}

}  // namespace
}  // namespace briarton::test
