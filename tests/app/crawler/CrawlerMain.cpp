#include <cstdlib>

#include <QFont>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "Platform/Qt/Application.h"
#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/QtTranslations.h"
#include "Platform/Qt/UIKit/PhoneStyle.h"
#include "Platform/Qt/WebEngineSetup.h"
#include "app/crawler/CrashNote.h"
#include "app/crawler/ScreenChecks.h"

// The app's own application object, whose event dispatch catches what leaves a handler, shown
// offscreen unless the caller chose a platform.
int main(int argc, char** argv) {
    // Pictures the share sheet saves, the browser's profile and the settings stay out of the
    // user's own folders.
    const briarton::test::PrivateHome home;
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    ::testing::InitGoogleTest(&argc, argv);
    briarton::test::printNoteOnCrash();
    // Before the application object, so that every QObject of the app is counted.
    briarton::test::startCountingObjects();
    briarton::WebEngineSetup::prepareBeforeApplication();
    briarton::Application app(argc, argv);
    // Styled and translated as the program starts itself.
    briarton::uikit::PhoneStyle::useForApplication();
    briarton::QtTranslations::install();
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    QApplication::setFont(font);
    briarton::ModuleLoader::addSearchFolder(QStringLiteral(BRIARTON_MODULE_DIR));
    return RUN_ALL_TESTS();
}
