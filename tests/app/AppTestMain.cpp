#include <cstdlib>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "Platform/Qt/AppProcess.h"
#include "Platform/Qt/ModuleLoader.h"

// One application object for the whole executable, made as the app makes its own before any test
// runs, and shown offscreen unless the caller chose a platform.
int main(int argc, char** argv) {
    // Pictures the share sheet saves, the browser's profile and the settings stay out of the
    // user's own folders.
    const briarton::test::PrivateHome home;
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    ::testing::InitGoogleTest(&argc, argv);
    const auto app = briarton::AppProcess::makeApplication(argc, argv);
    // The browser, camera and Bluetooth modules, as the build left them next to the program.
    briarton::ModuleLoader::addSearchFolder(QStringLiteral(BRIARTON_MODULE_DIR));
    return RUN_ALL_TESTS();
}
