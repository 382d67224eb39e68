#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/QtTranslations.h"
#include "Platform/Qt/UIKit/PhoneStyle.h"
#include "Platform/Qt/WebEngineSetup.h"

// One QApplication for the whole executable, made before any test runs and shown offscreen
// unless the caller chose a platform.
int main(int argc, char** argv) {
    // Pictures the share sheet saves, the browser's profile and the settings stay out of the
    // user's own folders.
    const briarton::test::PrivateHome home;
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    ::testing::InitGoogleTest(&argc, argv);
    briarton::WebEngineSetup::prepareBeforeApplication();
    QApplication app(argc, argv);
    briarton::uikit::PhoneStyle::useForApplication();
    briarton::QtTranslations::install();
    // The browser, camera and Bluetooth modules, as the build left them next to the program.
    briarton::ModuleLoader::addSearchFolder(QStringLiteral(BRIARTON_MODULE_DIR));
    return RUN_ALL_TESTS();
}
