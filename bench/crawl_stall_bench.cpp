// The longest time the main thread is busy in one go while a resident taps through every screen:
// the crawl of the crawler test (tests/app/crawler), walked with the app in this process against
// the local community server, past the first paint of the window. A stretch of work is one event
// handler, or handlers that follow one another without the main thread coming back to wait in
// between; the figure is the longest stretch of the walk, with the event and screen of its longest
// handler. The baseline is the same app left alone on its main screen for a few seconds (the
// carousel turning, the timers running). The goal is a walk without a stretch of 100 ms or more.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QElapsedTimer>
#include <QFont>
#include <QMetaEnum>
#include <QTest>

#include <benchmark/benchmark.h>

#include "Platform/Qt/Application.h"
#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"
#include "RatioReporter.h"
#include "app/crawler/AppUnderTest.h"
#include "app/crawler/ScreenChecks.h"
#include "app/crawler/ScreenExplorer.h"
#include "Platform/Qt/WebEngineSetup.h"

namespace {

using Clock = std::chrono::steady_clock;
// Handlers closer together than this are one stretch: the thread did not get back to waiting.
constexpr auto kSameStretch = std::chrono::microseconds(500);

// The app's application object, timing every delivery that does not happen inside another one.
class TimedApplication : public briarton::Application {
public:
    using briarton::Application::Application;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!measuring_ || depth_ > 0) {
            ++depth_;
            const bool handled = briarton::Application::notify(receiver, event);
            --depth_;
            return handled;
        }
        const auto start = Clock::now();
        if (start - lastEnd_ > kSameStretch) {
            stretchStart_ = start;
        }
        const int type = event->type();
        ++depth_;
        const bool handled = briarton::Application::notify(receiver, event);
        --depth_;
        lastEnd_ = Clock::now();
        const auto handler = lastEnd_ - start;
        if (handler > longestHandler_) {
            longestHandler_ = handler;
            const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
            where_ = std::string(name ? name : std::to_string(type).c_str()) + " to " +
                     (receiver ? receiver->metaObject()->className() : "?");
        }
        longestStretch_ = std::max(longestStretch_, lastEnd_ - stretchStart_);
        return handled;
    }

    void startMeasuring() {
        measuring_ = true;
        longestStretch_ = longestHandler_ = Clock::duration::zero();
        lastEnd_ = Clock::time_point();
        where_.clear();
    }
    void stopMeasuring() { measuring_ = false; }
    double longestStretchMs() const { return std::chrono::duration<double, std::milli>(longestStretch_).count(); }
    double longestHandlerMs() const { return std::chrono::duration<double, std::milli>(longestHandler_).count(); }
    const std::string& where() const { return where_; }

private:
    bool measuring_ = false;
    int depth_ = 0;
    Clock::time_point stretchStart_;
    Clock::time_point lastEnd_;
    Clock::duration longestStretch_{};
    Clock::duration longestHandler_{};
    std::string where_;
};

TimedApplication* application = nullptr;

const briarton::test::Resident& residentOfArg(int index) {
    using namespace briarton::test;
    switch (index) {
    case 0:
        return residentOwner();
    case 1:
        return residentTenant();
    case 2:
        return residentUnbound();
    default:
        return residentVisitor();
    }
}

void report(benchmark::State& state) {
    state.SetIterationTime(application->longestStretchMs() / 1000.0);
    state.counters["longest_stretch_ms"] = application->longestStretchMs();
    state.counters["longest_handler_ms"] = application->longestHandlerMs();
    state.SetLabel(application->where());
}

// One walk per iteration, each in an app launched afresh and logged in; the measuring starts once
// the main screen shows, well past the first paint.
void BM_CrawlLongestStall(benchmark::State& state) {
    const briarton::test::Resident& resident = residentOfArg(int(state.range(0)));
    for (auto _ : state) {
        briarton::test::AppUnderTest app;
        if (!app.launch() || !app.logIn(resident)) {
            state.SkipWithError("the app did not reach its main screen");
            return;
        }
        briarton::test::ScreenExplorer explorer(app, resident);
        application->startMeasuring();
        const briarton::test::CrawlReport walked = explorer.crawl();
        application->stopMeasuring();
        state.counters["screens"] = double(walked.reached.size());
        state.counters["taps"] = walked.taps;
        report(state);
    }
}
BENCHMARK(BM_CrawlLongestStall)->DenseRange(0, 3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleMainScreenLongestStall(benchmark::State& state) {
    for (auto _ : state) {
        briarton::test::AppUnderTest app;
        if (!app.launch() || !app.logIn(briarton::test::residentOwner())) {
            state.SkipWithError("the app did not reach its main screen");
            return;
        }
        application->startMeasuring();
        QTest::qWait(3000);
        application->stopMeasuring();
        report(state);
    }
}
BENCHMARK(BM_IdleMainScreenLongestStall)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    briarton::bench::DefaultFlags flags(argc, argv, briarton::bench::interleavedRepetitions(1));
    benchmark::Initialize(flags.argc(), flags.argv());
    briarton::WebEngineSetup::prepareBeforeApplication();
    int qtArgc = 1;
    TimedApplication app(qtArgc, argv);
    application = &app;
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    QApplication::setFont(font);
    briarton::ModuleLoader::addSearchFolder(QStringLiteral(BRIARTON_MODULE_DIR));
    briarton::uikit::ViewAnimation::setAnimationsEnabled(false);
    briarton::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int kind = 0; kind < 4; ++kind) {
        const std::string name = "BM_CrawlLongestStall/" + std::to_string(kind) + "/iterations:1/manual_time";
        // The table's time unit is milliseconds.
        std::printf("longest main-thread stretch, %s's walk: %.1f ms (goal: under 100 ms)\n", residentOfArg(kind).kind,
                    reporter.median(name));
    }
    reporter.printRatio("longest stretch: owner's walk / idle main screen", "BM_CrawlLongestStall/0/iterations:1/manual_time",
                        "BM_IdleMainScreenLongestStall/iterations:1/manual_time", false);
    benchmark::Shutdown();
    return 0;
}
