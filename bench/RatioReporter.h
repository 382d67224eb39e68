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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                seconds_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median time per iteration of a benchmark, by its name as the table shows it; 0 when it
    // did not run.
    double median(const std::string& name) const {
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? 0 : medianOf(found->second);
    }

    // "<label>: <figure> / <baseline> = <ratio>" when both ran.
    void printRatio(const char* label, const std::string& figure, const std::string& baseline) const {
        const double ours = median(figure);
        const double base = median(baseline);
        if (ours > 0 && base > 0) {
            std::printf("%s: %.4g / %.4g = %.2f (medians, time unit of the table)\n", label, ours, base, ours / base);
        }
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace briarton::bench
