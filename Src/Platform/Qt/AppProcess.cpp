#include "Platform/Qt/AppProcess.h"

#include <QApplication>
#include <QString>

#include "Foundation/PrivateFiles.h"
#include "Platform/Qt/QtOwnSettings.h"
#include "Platform/Qt/QtTranslations.h"
#include "Platform/Qt/UIKit/PhoneStyle.h"
#include "Platform/Qt/WebEngineSetup.h"

namespace briarton::AppProcess::detail {

void prepareBeforeApplication() {
    // Before anything makes a file: the data, cache and log folders and their files are the user's alone.
    PrivateFiles::keepNewFilesPrivate();
    // No file of Qt's own names the folders a resident picked photos in.
    QtOwnSettings::keepNone();
    WebEngineSetup::prepareBeforeApplication();
}

void prepareApplication() {
    QApplication::setApplicationName(QStringLiteral("briarton"));
    QApplication::setApplicationDisplayName(QStringLiteral("Briarton"));
    uikit::PhoneStyle::useForApplication();
    QtTranslations::install();
}

}  // namespace briarton::AppProcess::detail
