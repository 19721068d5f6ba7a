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

#include <sys/wait.h>
#include <unistd.h>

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

// `rounds` pairs of one time of each side, the side measured first turned every round.
inline void inTurns(int rounds, const std::function<double()>& project, const std::function<double()>& anchor,
                    std::vector<double>& projectMs, std::vector<double>& anchorMs) {
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            projectMs.push_back(project());
            anchorMs.push_back(anchor());
        } else {
            anchorMs.push_back(anchor());
            projectMs.push_back(project());
        }
    }
}

// Runs each side once to warm up, then `reps` interleaved pairs; prints both medians and the
// ratio against `target`. Gives the ratio.
inline double compare(const char* name, const char* anchorName, int reps, double target,
                      const std::function<void()>& project, const std::function<void()>& anchor) {
    project();
    anchor();
    std::vector<double> projectMs;
    std::vector<double> anchorMs;
    inTurns(
        reps, [&] { return millisecondsOf(project); }, [&] { return millisecondsOf(anchor); }, projectMs, anchorMs);
    const double p = median(projectMs);
    const double a = median(anchorMs);
    const double ratio = p / a;
    std::printf("%s: median project %.2f ms, median anchor %.2f ms (%s), %d interleaved runs\n", name, p, a, anchorName,
                reps);
    std::printf("ratio=%.3f target<=%.2f %s %s\n", ratio, target, ratio <= target ? "ok" : "OVER", name);
    std::fflush(stdout);
    return ratio;
}

// As compare, but each side runs in a child process of its own in every round, forked from the
// same parent: it runs `warmUps` times untimed, then `timed` times, and its round counts the
// median of those. Neither side finds the heap, the caches or the mappings the other left (a
// side that frees its blocks in another order changes how fast the next side allocates), and
// each keeps across its own runs what it keeps in the app (kept blocks, per-thread parsers).
// Rounds alternate which side is forked first. The sides must not need the event loop. Gives the
// median of the rounds' ratios, held to `target`.
inline double compareInFreshProcesses(const char* name, const char* anchorName, int rounds, double target,
                                      const std::function<void()>& project, const std::function<void()>& anchor,
                                      int warmUps = 1, int timed = 3) {
    std::fflush(stdout);
    std::fflush(stderr);
    const auto inChild = [&](const std::function<void()>& side) {
        int fds[2];
        if (pipe(fds) != 0) std::abort();
        const pid_t pid = fork();
        if (pid < 0) std::abort();
        if (pid == 0) {
            close(fds[0]);
            for (int i = 0; i < warmUps; ++i) side();
            std::vector<double> ms;
            for (int i = 0; i < timed; ++i) ms.push_back(millisecondsOf(side));
            const double m = median(ms);
            const ssize_t written = write(fds[1], &m, sizeof m);
            _exit(written == ssize_t(sizeof m) ? 0 : 1);
        }
        close(fds[1]);
        double m = -1;
        const ssize_t got = read(fds[0], &m, sizeof m);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got != ssize_t(sizeof m) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s: a child process failed\n", name);
            std::exit(2);
        }
        return m;
    };
    std::vector<double> projectMs;
    std::vector<double> anchorMs;
    inTurns(
        rounds, [&] { return inChild(project); }, [&] { return inChild(anchor); }, projectMs, anchorMs);
    const double p = median(projectMs);
    const double a = median(anchorMs);
    // Each round's two sides ran a fraction of a second apart: the ratio within a round cancels
    // a machine that is slower for a while (both sides' times moved together by 1.7 here, from
    // one second to the next, on a shared machine), where the ratio of the medians does not.
    std::vector<double> roundRatios;
    for (size_t r = 0; r < projectMs.size(); ++r) roundRatios.push_back(projectMs[r] / anchorMs[r]);
    const double ratio = median(roundRatios);
    const auto [pMin, pMax] = std::minmax_element(projectMs.begin(), projectMs.end());
    const auto [aMin, aMax] = std::minmax_element(anchorMs.begin(), anchorMs.end());
    const auto [rMin, rMax] = std::minmax_element(roundRatios.begin(), roundRatios.end());
    std::printf("%s: median project %.2f ms (%.2f-%.2f), median anchor %.2f ms (%.2f-%.2f) (%s), %d rounds, "
                "each side in a fresh process (%d untimed, median of %d); ratio of the medians %.3f, rounds' "
                "ratios %.3f-%.3f\n",
                name, p, *pMin, *pMax, a, *aMin, *aMax, anchorName, rounds, warmUps, timed, p / a, *rMin, *rMax);
    std::printf("ratio=%.3f target<=%.2f %s %s\n", ratio, target, ratio <= target ? "ok" : "OVER", name);
    std::fflush(stdout);
    return ratio;
}

}  // namespace PairedMeasure
