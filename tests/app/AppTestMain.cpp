#include <cstdlib>

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/QtTranslations.h"
#include "Platform/Qt/WebEngineSetup.h"

// One QApplication for the whole executable, made before any test runs and shown offscreen
// unless the caller chose a platform.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    ::testing::InitGoogleTest(&argc, argv);
    briarton::WebEngineSetup::prepareBeforeApplication();
    QApplication app(argc, argv);
    // The screens' texts are Chinese; this family has the glyphs wherever the packages are installed.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    QApplication::setFont(font);
    briarton::QtTranslations::install();
    // The browser, camera and Bluetooth modules, as the build left them next to the program.
    briarton::ModuleLoader::addSearchFolder(QStringLiteral(BRIARTON_MODULE_DIR));
    return RUN_ALL_TESTS();
}
