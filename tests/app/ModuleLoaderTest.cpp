// The modules the app loads on first use: an entry of a built module resolves, and a module or
// entry that is not there gives nothing (the screen then says so) instead of ending the app.
#include <gtest/gtest.h>

#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/Modules/WebBrowserView.h"

namespace briarton::test {
namespace {

TEST(ModuleLoader, ResolvesABuiltModulesEntryAndNothingForWhatIsMissing) {
    EXPECT_NE(ModuleLoader::entryOf<MakeWebBrowserView>(kWebModule, kMakeWebBrowserViewEntry), nullptr);
    EXPECT_EQ(ModuleLoader::entry(kWebModule, "noSuchEntry"), nullptr);
    // Asked twice: the failed load is remembered, not retried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(ModuleLoader::entry("absent", kMakeWebBrowserViewEntry), nullptr);
    }
}

}  // namespace
}  // namespace briarton::test
