#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "Platform/Qt/Application.h"

namespace briarton::AppProcess {

namespace detail {
void prepareBeforeApplication();
void prepareApplication();
}  // namespace detail

// The application object, in a process prepared as the resident's app prepares its own: every file
// and folder it makes is its owner's alone, Qt's own widgets keep no settings file, the browser
// module finds what it needs before the application object, and the application is the app's own
// class (which catches what leaves an event handler) with the app's names (which name its data,
// cache and log folders), its phone style and its translations. The app, its tests, its crawler and
// the benchmarks that show its screens each make their application object here and nowhere else, so
// that what a test or a benchmark runs is the process the resident runs. Call it before anything of
// Qt, and before anything that makes a file the app keeps.
template <class App = Application, class... More>
std::unique_ptr<App> makeApplication(int& argc, char** argv, More&&... more) {
    static_assert(std::is_base_of_v<Application, App>, "the app's own application class");
    detail::prepareBeforeApplication();
    auto application = std::make_unique<App>(argc, argv, std::forward<More>(more)...);
    detail::prepareApplication();
    return application;
}

}  // namespace briarton::AppProcess
