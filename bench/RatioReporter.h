#pragma once

// The console table, then figures set against their baselines of the same run: each benchmark's
// median time per iteration over its repetitions (--benchmark_repetitions), divided by the
// baseline's.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace briarton::bench {

// The middle value, or the mean of the two middle ones; 0 for none.
inline double medianOf(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The command line with the flags every figure needs on a shared machine put first, so that the
// caller's own flags still win: repetitions, whose medians the ratios use, and the repetitions of
// all benchmarks run in a shuffled order, so that a figure and its baseline see the same moments
// of the machine's load instead of one running before the other.
class DefaultFlags {
public:
    DefaultFlags(int argc, char** argv, std::vector<std::string> defaults) : texts_(std::move(defaults)) {
        arguments_.push_back(argv[0]);
        for (std::string& text : texts_) {
            arguments_.push_back(text.data());
        }
        arguments_.insert(arguments_.end(), argv + 1, argv + argc);
        count_ = static_cast<int>(arguments_.size());
        arguments_.push_back(nullptr);
    }
    int* argc() { return &count_; }
    char** argv() { return arguments_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> arguments_;
    int count_ = 0;
};

inline std::vector<std::string> interleavedRepetitions(int repetitions) {
    return {"--benchmark_repetitions=" + std::to_string(repetitions), "--benchmark_enable_random_interleaving=true"};
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                seconds_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
                cpuSeconds_[run.run_name.str()].push_back(run.GetAdjustedCPUTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median time per iteration of a benchmark, by its name as the table shows it; 0 when it
    // did not run.
    double median(const std::string& name) const { return medianIn(seconds_, name); }

    // "<label>: <figure> / <baseline> = <ratio>" when both ran, by wall-clock time and, on a busy
    // machine the steadier figure for work within this process, by CPU time.
    void printRatio(const char* label, const std::string& figure, const std::string& baseline,
                    bool withCpuTime = true) const {
        const double ours = median(figure);
        const double base = median(baseline);
        if (ours > 0 && base > 0) {
            std::printf("%s: %.4g / %.4g = %.2f (medians, time unit of the table)", label, ours, base, ours / base);
            const double oursCpu = medianIn(cpuSeconds_, figure);
            const double baseCpu = medianIn(cpuSeconds_, baseline);
            if (withCpuTime && oursCpu > 0 && baseCpu > 0) {
                std::printf("; CPU time: %.4g / %.4g = %.2f", oursCpu, baseCpu, oursCpu / baseCpu);
            }
            std::printf("\n");
        }
    }

private:
    using Times = std::map<std::string, std::vector<double>>;

    static double medianIn(const Times& times, const std::string& name) {
        const auto found = times.find(name);
        return found == times.end() ? 0 : medianOf(found->second);
    }

    Times seconds_;
    Times cpuSeconds_;
};

}  // namespace briarton::bench
