// From process start to the first painted window, and the memory the process holds then: the app
// next to the least Qt Widgets window (built with the benchmarks, one line of the app's Chinese
// text in the app's font). Each run starts the program in a virtual display (Xvfb) with a fresh home
// folder, watches Qt's painting log for the first flush of a window to the screen, reads the
// process's resident memory at that moment, and kills it. The figures are medians over the
// repetitions.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RatioReporter.h"
#include "support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPaintDeadline = std::chrono::seconds(20);

// A child process with its standard error readable by the parent.
struct Child {
    pid_t pid = -1;
    int errors = -1;
};

Child spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            bool keepErrorsOpen) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& variable : environment) {
            envp.push_back(const_cast<char*>(variable.c_str()));
        }
        envp.push_back(nullptr);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(pipeFds[1], keepErrorsOpen ? STDERR_FILENO : devNull);
        close(pipeFds[0]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

void stop(Child& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.errors >= 0) {
        close(child.errors);
    }
    child = {};
}

// One X server for the whole run, on a display number it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int numberPipe[2];
        if (pipe(numberPipe) != 0) {
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(numberPipe[0]);
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            const std::string fd = std::to_string(numberPipe[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(numberPipe[1]);
        server_.pid = pid;
        std::string number;
        char c;
        pollfd wait{numberPipe[0], POLLIN, 0};
        while (poll(&wait, 1, 10000) > 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(numberPipe[0]);
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
    ~VirtualDisplay() { stop(server_); }

    const std::optional<std::string>& display() const { return display_; }

private:
    Child server_;
    std::optional<std::string> display_;
};

VirtualDisplay& virtualDisplay() {
    static VirtualDisplay display;
    return display;
}

// Resident memory of a process in kB, from /proc.
long residentKilobytes(pid_t pid) {
    FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    long kilobytes = -1;
    char line[256];
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1) {
            break;
        }
    }
    if (status) {
        std::fclose(status);
    }
    return kilobytes;
}

// Reads the child's log until Qt says it flushes a painted window; false at the deadline or when
// the child ends first.
bool waitForFirstFlush(const Child& child) {
    std::string pending;
    const auto deadline = Clock::now() + kPaintDeadline;
    char buffer[4096];
    while (Clock::now() < deadline) {
        pollfd wait{child.errors, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        const ssize_t got = read(child.errors, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        if (pending.find("Flushing") != std::string::npos) {
            return true;
        }
        if (pending.size() > 8192) {
            pending.erase(0, pending.size() - 64);
        }
    }
    return false;
}

void firstPaint(benchmark::State& state, const char* program) {
    const auto& display = virtualDisplay().display();
    if (!display) {
        state.SkipWithError("no virtual display: install Xvfb (the xvfb package)");
        return;
    }
    double megabytes = 0;
    for (auto _ : state) {
        briarton::test::TemporaryDirectory home;
        const std::vector<std::string> environment = {
            "DISPLAY=" + *display,
            "HOME=" + home.path().string(),
            "PATH=/usr/bin:/bin",
            "LANG=C.UTF-8",
            "QT_QPA_PLATFORM=xcb",
            "QT_LOGGING_RULES=qt.widgets.painting=true",
        };
        const auto started = Clock::now();
        Child child = spawn({program}, environment, true);
        const bool painted = child.pid > 0 && waitForFirstFlush(child);
        const auto elapsed = Clock::now() - started;
        const long kilobytes = painted ? residentKilobytes(child.pid) : -1;
        stop(child);
        if (!painted || kilobytes < 0) {
            state.SkipWithError("the program painted no window");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        megabytes += kilobytes / 1024.0;
    }
    state.counters["MB_at_first_paint"] = benchmark::Counter(megabytes, benchmark::Counter::kAvgIterations);
}

void BM_FirstPaint_App(benchmark::State& state) { firstPaint(state, BRIARTON_APP_PROGRAM); }
BENCHMARK(BM_FirstPaint_App)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstPaint_MinimalWindow(benchmark::State& state) { firstPaint(state, BRIARTON_MINIMAL_WINDOW_PROGRAM); }
BENCHMARK(BM_FirstPaint_MinimalWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Keeps the memory counter's medians as well as the times'.
class FirstPaintReporter : public briarton::bench::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto counter = run.counters.find("MB_at_first_paint");
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && counter != run.counters.end()) {
                memory_[run.run_name.str()].push_back(counter->second.value);
            }
        }
        RatioReporter::ReportRuns(runs);
    }
    void printMemoryRatio() const {
        const double app = memoryMedian("BM_FirstPaint_App/iterations:10/manual_time");
        const double minimal = memoryMedian("BM_FirstPaint_MinimalWindow/iterations:10/manual_time");
        if (app > 0 && minimal > 0) {
            std::printf("memory at first paint: app / minimal window: %.1f MB / %.1f MB = %.2f (medians)\n", app,
                        minimal, app / minimal);
        }
    }

private:
    double memoryMedian(const std::string& name) const {
        const auto found = memory_.find(name);
        return found == memory_.end() ? 0 : briarton::bench::medianOf(found->second);
    }
    std::map<std::string, std::vector<double>> memory_;
};

}  // namespace

// Unless the command line says otherwise, five repetitions of each program in random interleaved
// order: on a shared machine the load drifts, and runs taken side by side keep the ratio fair.
int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    const auto given = [&](const char* flag) {
        return std::any_of(arguments.begin(), arguments.end(),
                           [flag](const char* argument) { return std::string(argument).rfind(flag, 0) == 0; });
    };
    if (!given("--benchmark_repetitions")) {
        arguments.push_back(repetitions.data());
    }
    if (!given("--benchmark_enable_random_interleaving")) {
        arguments.push_back(interleaving.data());
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    FirstPaintReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("process start to first paint: app / minimal window",
                        "BM_FirstPaint_App/iterations:10/manual_time",
                        "BM_FirstPaint_MinimalWindow/iterations:10/manual_time", false);
    reporter.printMemoryRatio();
    benchmark::Shutdown();
    return 0;
}
