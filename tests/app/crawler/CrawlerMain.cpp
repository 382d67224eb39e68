#include <cstdlib>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "Platform/Qt/AppProcess.h"
#include "Platform/Qt/ModuleLoader.h"
#include "app/crawler/CrashNote.h"
#include "app/crawler/ScreenChecks.h"

// The application object made as the app makes its own (its event dispatch catches what leaves a
// handler), shown offscreen unless the caller chose a platform.
int main(int argc, char** argv) {
    // Pictures the share sheet saves, the browser's profile and the settings stay out of the
    // user's own folders.
    const briarton::test::PrivateHome home;
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    ::testing::InitGoogleTest(&argc, argv);
    briarton::test::printNoteOnCrash();
    // Before the application object, so that every QObject of the app is counted.
    briarton::test::startCountingObjects();
    const auto app = briarton::AppProcess::makeApplication(argc, argv);
    briarton::ModuleLoader::addSearchFolder(QStringLiteral(BRIARTON_MODULE_DIR));
    return RUN_ALL_TESTS();
}
