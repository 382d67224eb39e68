// The longest time the main thread is busy in one go while a resident taps through every screen:
// the crawl of the crawler test (tests/app/crawler), walked with the app in this process against
// the local community server, past the first paint of the window. A stretch of work is one event
// handler, or handlers that follow one another without the main thread coming back to wait in
// between; the figure is the longest stretch of the walk, with the event of its longest handler.
// Each walk also prints its few longest stretches with the screen in front and the tap they followed. The baseline is the same app left alone on its main screen for a few seconds (the
// carousel turning, the timers running). The goal is a walk without a stretch over 50 ms; on a busy
// machine the main thread's own processor time in the longest stretch says more than its length.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QMetaEnum>
#include <QTest>

#include <benchmark/benchmark.h>

#include "Platform/Qt/AppProcess.h"
#include "Platform/Qt/ModuleLoader.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"
#include "RatioReporter.h"
#include "app/crawler/AppUnderTest.h"
#include "app/crawler/ScreenChecks.h"
#include "app/crawler/ScreenExplorer.h"

namespace {

using Clock = std::chrono::steady_clock;
// Handlers closer together than this are one stretch: the thread did not get back to waiting.
constexpr auto kSameStretch = std::chrono::microseconds(500);

// One stretch of work: how long, the event and receiver of its longest handler, the screen in
// front when it ended and the tap it followed.
struct Stretch {
    Clock::time_point start;
    Clock::duration length{};
    // The main thread's own processor time in it: much less than its length when the thread
    // waited (on a lock, the disk, another thread) or the machine was busy.
    Clock::duration busy{};
    Clock::duration longestHandler{};
    std::string handler;
    std::string screen;
    std::string afterTap;
};

// The longest stretch a walk may have on a quiet machine.
constexpr double kGoalMs = 50.0;

// Stretches kept besides the longest, so that the report names what else comes near the goal.
constexpr std::size_t kWorstKept = 5;

// The app's application object, timing every delivery that does not happen inside another one.
class TimedApplication : public briarton::Application {
public:
    using briarton::Application::Application;

    // What names the screen in front, for the stretches kept.
    std::function<std::string()> screenInFront;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!measuring_ || depth_ > 0) {
            ++depth_;
            const bool handled = briarton::Application::notify(receiver, event);
            --depth_;
            return handled;
        }
        const auto start = Clock::now();
        if (start - lastEnd_ > kSameStretch) {
            keep(current_);
            current_ = {};
            current_.afterTap = tap_;
            current_.start = start;
            stretchStart_ = start;
            stretchBusyStart_ = threadBusy();
        }
        const int type = event->type();
        const char* receiverClass = receiver ? receiver->metaObject()->className() : "?";
        ++depth_;
        const bool handled = briarton::Application::notify(receiver, event);
        --depth_;
        lastEnd_ = Clock::now();
        const auto handler = lastEnd_ - start;
        if (handler > current_.longestHandler) {
            current_.longestHandler = handler;
            const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
            current_.handler = std::string(name ? name : std::to_string(type).c_str()) + " to " + receiverClass;
        }
        current_.length = lastEnd_ - stretchStart_;
        current_.busy = threadBusy() - stretchBusyStart_;
        if (current_.length > kNamedFrom && screenInFront) {
            current_.screen = screenInFront();
        }
        return handled;
    }

    void startMeasuring() {
        measuring_ = true;
        worst_.clear();
        current_ = {};
        lastEnd_ = Clock::time_point();
        tap_ = "(before the first tap)";
    }
    void stopMeasuring() {
        measuring_ = false;
        keep(current_);
        current_ = {};
    }
    // The tap the crawl makes next, by its path.
    void tapping(std::string path) { tap_ = std::move(path); }

    // The longest stretches, longest first.
    const std::vector<Stretch>& worst() const { return worst_; }
    double longestStretchMs() const { return worst_.empty() ? 0.0 : ms(worst_.front().length); }
    double longestHandlerMs() const { return worst_.empty() ? 0.0 : ms(worst_.front().longestHandler); }
    double longestStretchBusyMs() const { return worst_.empty() ? 0.0 : ms(worst_.front().busy); }
    std::string where() const { return worst_.empty() ? std::string() : worst_.front().handler; }

    static Clock::duration threadBusy() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(now.tv_sec) +
                                                           std::chrono::nanoseconds(now.tv_nsec));
    }

    static double ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

private:
    // Stretches shorter than this are not worth asking the window which screen is in front.
    static constexpr auto kNamedFrom = std::chrono::milliseconds(20);

    void keep(const Stretch& stretch) {
        if (stretch.length == Clock::duration::zero()) {
            return;
        }
        const auto at = std::find_if(worst_.begin(), worst_.end(),
                                     [&stretch](const Stretch& kept) { return kept.length < stretch.length; });
        if (worst_.size() < kWorstKept || at != worst_.end()) {
            worst_.insert(at, stretch);
            if (worst_.size() > kWorstKept) {
                worst_.pop_back();
            }
        }
    }

    bool measuring_ = false;
    int depth_ = 0;
    Clock::time_point stretchStart_;
    Clock::duration stretchBusyStart_{};
    Clock::time_point lastEnd_;
    Stretch current_;
    std::vector<Stretch> worst_;
    std::string tap_;
};

TimedApplication* application = nullptr;
// The main thread's processor time in each walk's longest stretch, by the walk.
std::map<std::string, double> busyOfLongest;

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

void report(benchmark::State& state, const char* walk) {
    state.SetIterationTime(application->longestStretchMs() / 1000.0);
    state.counters["longest_stretch_ms"] = application->longestStretchMs();
    state.counters["longest_handler_ms"] = application->longestHandlerMs();
    state.counters["longest_stretch_busy_ms"] = application->longestStretchBusyMs();
    busyOfLongest[walk] = application->longestStretchBusyMs();
    state.SetLabel(application->where());
    // Printed as each walk ends, before the table: what held the main thread, and where.
    std::fprintf(stderr, "longest stretches, %s:\n", walk);
    for (const Stretch& stretch : application->worst()) {
        // The start on the monotonic clock, as `perf record -k mono` stamps its samples.
        std::fprintf(stderr, "  %6.1f ms, %.1f ms busy, at %.6f s (%s, %.1f ms) on %s after %s\n",
                     TimedApplication::ms(stretch.length), TimedApplication::ms(stretch.busy),
                     std::chrono::duration<double>(stretch.start.time_since_epoch()).count(), stretch.handler.c_str(),
                     TimedApplication::ms(stretch.longestHandler),
                     stretch.screen.empty() ? "?" : stretch.screen.c_str(), stretch.afterTap.c_str());
    }
}

// The class of the screen in front, for naming a stretch.
std::function<std::string()> screenIn(const briarton::test::ScreenExplorer& explorer) {
    return [&explorer] {
        const QObject* screen = explorer.frontScreen();
        return std::string(screen ? screen->metaObject()->className() : "(none)");
    };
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
        explorer.beforeTap = [](const QString& path) { application->tapping(path.toStdString()); };
        application->screenInFront = screenIn(explorer);
        application->startMeasuring();
        const briarton::test::CrawlReport walked = explorer.crawl();
        application->stopMeasuring();
        application->screenInFront = nullptr;
        state.counters["screens"] = double(walked.reached.size());
        state.counters["taps"] = walked.taps;
        report(state, (std::string(resident.kind) + "'s walk").c_str());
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
        briarton::test::ScreenExplorer explorer(app, briarton::test::residentOwner());
        application->screenInFront = screenIn(explorer);
        application->startMeasuring();
        QTest::qWait(3000);
        application->stopMeasuring();
        application->screenInFront = nullptr;
        report(state, "idle main screen");
    }
}
BENCHMARK(BM_IdleMainScreenLongestStall)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    briarton::bench::DefaultFlags flags(argc, argv, briarton::bench::interleavedRepetitions(1));
    benchmark::Initialize(flags.argc(), flags.argv());
    int qtArgc = 1;
    // As the app starts, with its style: its scroll bars lie over the content and take no width from
    // the rows, so a list that grows past the screen is not built again narrower.
    const auto app = briarton::AppProcess::makeApplication<TimedApplication>(qtArgc, argv);
    application = app.get();
    briarton::ModuleLoader::addSearchFolder(QStringLiteral(BRIARTON_MODULE_DIR));
    briarton::uikit::ViewAnimation::setAnimationsEnabled(false);
    briarton::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int kind = 0; kind < 4; ++kind) {
        const std::string name = "BM_CrawlLongestStall/" + std::to_string(kind) + "/iterations:1/manual_time";
        // The table's time unit is milliseconds.
        const auto busy = busyOfLongest.find(std::string(residentOfArg(kind).kind) + "'s walk");
        const double longest = reporter.median(name);
        std::printf("longest main-thread stretch, %s's walk: %.1f ms, %.1f ms of it busy (goal: %.0f ms at most: %s)\n",
                    residentOfArg(kind).kind, longest, busy == busyOfLongest.end() ? 0.0 : busy->second, kGoalMs,
                    longest <= kGoalMs ? "met" : "not met");
    }
    reporter.printRatio("longest stretch: owner's walk / idle main screen", "BM_CrawlLongestStall/0/iterations:1/manual_time",
                        "BM_IdleMainScreenLongestStall/iterations:1/manual_time", false);
    benchmark::Shutdown();
    return 0;
}
