// The project's path and its anchor timed in turns on the same inputs: repetitions interleaved
// (the order swapped each time) and medians compared, so a busy machine slows both alike and the
// ratio holds from one machine to another.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace PairedMeasure {

inline double millisecondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "--reps=N" on the command line, else `fallback`.
inline int repetitions(int argc, char** argv, int fallback) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--reps=", 7) == 0) return std::max(1, std::atoi(argv[i] + 7));
    return fallback;
}

// Runs each side once to warm up, then `reps` interleaved pairs; prints both medians and the
// ratio against `target`. Gives the ratio.
inline double compare(const char* name, const char* anchorName, int reps, double target,
                      const std::function<void()>& project, const std::function<void()>& anchor) {
    project();
    anchor();
    std::vector<double> projectMs;
    std::vector<double> anchorMs;
    for (int r = 0; r < reps; ++r) {
        if (r % 2 == 0) {
            projectMs.push_back(millisecondsOf(project));
            anchorMs.push_back(millisecondsOf(anchor));
        } else {
            anchorMs.push_back(millisecondsOf(anchor));
            projectMs.push_back(millisecondsOf(project));
        }
    }
    const double p = median(projectMs);
    const double a = median(anchorMs);
    const double ratio = p / a;
    std::printf("%s: median project %.2f ms, median anchor %.2f ms (%s), %d interleaved runs\n", name, p, a, anchorName,
                reps);
    std::printf("ratio=%.3f target<=%.2f %s %s\n", ratio, target, ratio <= target ? "ok" : "OVER", name);
    std::fflush(stdout);
    return ratio;
}

}  // namespace PairedMeasure
