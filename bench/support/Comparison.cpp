/*
 * Registers benchmarks in pairs, runs them, and turns the least time of each side into a table of
 * ratios. The registering calls fill `comparisons`, whose order is the order of the rows. During
 * the run `BestTimes` gathers figures in maps keyed by benchmark name, and `printTable` joins the
 * two by name, so registration must come before the run and the table after it. Peak memory takes
 * the same path, as a counter whose value a forked child supplies.
 */
#include "bench/support/Comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Korvalune::Bench {
namespace {

constexpr std::string_view kReferenceSuffix = " (reference)";
constexpr const char* kAddedPeakCounter = "added peak, MB";

struct Comparison {
    std::string name;
    Target target;
    /// Why the comparison was not made, if it was not.
    std::string notComparedBecause;
};

std::vector<Comparison> comparisons;
std::optional<double> meanTarget;
std::string meanApart;

// Summing logarithms makes the geometric mean exp(logSum / count): ratios 2 and 8 give 4. Ratios
// must be above zero, and `count` must be checked before dividing.
struct Mean {
    double logSum = 0;
    int count = 0;

    void add(double ratio) {
        logSum += std::log(ratio);
        ++count;
    }
};

/// Keeps each benchmark's best time: other work on the machine can only add to it.
class BestTimes : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                failed = true;
            } else if (run.run_type == Run::RT_Iteration) {
                // The accumulated time is in seconds over the whole run, so 0.05 s over 1,000
                // iterations gives 50 us. Aggregates of the repetitions fail the test above.
                const double time = run.cpu_accumulated_time * 1e6 / static_cast<double>(run.iterations);
                // `function_name` is the registered name without suffixes such as the iteration
                // count, so it matches the name in `comparisons`.
                keepLeast(microseconds, run.run_name.function_name, time);
                if (const auto counter = run.counters.find(kAddedPeakCounter); counter != run.counters.end())
                    keepLeast(megabytes, run.run_name.function_name, counter->second.value);
            }
        }
    }

    std::map<std::string, double> microseconds, megabytes;
    bool failed = false;

private:
    static void keepLeast(std::map<std::string, double>& values, const std::string& name, double value) {
        double& least = values.try_emplace(name, value).first->second;
        least = std::min(least, value);
    }
};

/// A figure of /proc/self/status in kilobytes, or none: VmRSS, the resident memory now, or VmHWM, its peak since the
/// process began or the peak was last forgotten.
std::optional<double> statusKilobytes(std::string_view field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return {};
    std::optional<double> kilobytes;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        const std::string_view text(line);
        // The colon must follow at once, so that a longer name that merely begins with `field`
        // does not match. `atof` skips the blanks after it and stops at the unit.
        if (text.starts_with(field) && text.substr(field.size()).starts_with(':'))
            kilobytes = std::atof(line + field.size() + 1);
    }
    std::fclose(status);
    return kilobytes;
}

/// Forks a child that prepares the step, gives back what its heap holds free and forgets its peak so far, runs the
/// step, and tells its peak less what it held just before the step. A child starts with its parent's resident
/// memory as its peak, not with the parent's peak.
std::optional<double> addedPeakInChild(const std::function<std::function<void()>()>& prepare) {
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::function<void()> step = prepare();
        // Free heap pages left over from `prepare` would count in `before`, and the step could
        // reuse them without raising the peak.
        malloc_trim(0);
        if (FILE* references = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", references);
            std::fclose(references);
        }
        const std::optional<double> before = statusKilobytes("VmRSS");
        step();
        const std::optional<double> peak = statusKilobytes("VmHWM");
        // -1 marks a figure that could not be read; the clamp to zero keeps a real result from
        // looking like it.
        const double added = before && peak ? std::max(0.0, *peak - *before) : -1;
        const bool told = write(ends[1], &added, sizeof added) == sizeof added;
        _exit(told && added >= 0 ? 0 : 1);
    }
    // With its own write end open, the parent would never see end of file and would wait forever
    // in `read` if the child died before it wrote.
    close(ends[1]);
    double added = 0;
    const bool told = child > 0 && read(ends[0], &added, sizeof added) == sizeof added;
    close(ends[0]);
    int status = 0;
    // The order matters: a failed fork stops before `waitpid`, while a child that did start is
    // waited for before its answer is judged, so a failed one leaves no zombie.
    if (child < 0 || waitpid(child, &status, 0) != child || !told || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    constexpr double kKilobytesInMegabyte = 1024;
    return added / kKilobytesInMegabyte;
}

void printRatio(double ratio, const Target& target) {
    const bool speedUp = target.kind == Target::Kind::speedUp;
    std::printf(" %7.2f x as %s", ratio, speedUp ? "fast" : "long");
    if (target.bound) {
        // A speed-up's bound is a floor and a cost's a ceiling: against 1.1, a ratio of 1.2 meets
        // the first and misses the second. A miss changes only the text, not the exit status.
        const bool met = speedUp ? ratio >= *target.bound : ratio <= *target.bound;
        std::printf("  %s %g%s", speedUp ? "at least" : "at most", *target.bound, met ? "" : ": missed");
    }
    std::printf("\n");
}

void printPeak(const std::string& name, double megabytes, const Target& target) {
    std::printf("%-88s %12s %12s %7.2f MB added", name.c_str(), "", "", megabytes);
    if (target.bound)
        std::printf("  at most %g%s", *target.bound, megabytes <= *target.bound ? "" : ": missed");
    std::printf("\n");
}

void printTable(const BestTimes& times) {
    const std::map<std::string, double>& microseconds = times.microseconds;
    std::printf("%-88s %12s %12s %7s\n", "", "ours, us", "reference", "ratio");
    Mean all, others;
    for (const auto& [name, target, notComparedBecause] : comparisons) {
        if (!notComparedBecause.empty()) {
            std::printf("%-88s not compared: %s\n", name.c_str(), notComparedBecause.c_str());
            continue;
        }
        if (target.kind == Target::Kind::addedPeak) {
            if (const auto peak = times.megabytes.find(name); peak != times.megabytes.end())
                printPeak(name, peak->second, target);
            continue;
        }
        const auto ours = microseconds.find(name);
        const auto reference = microseconds.find(name + std::string(kReferenceSuffix));
        // A side has no time when a filter left it out or its runs failed; the row is then
        // dropped.
        if (ours == microseconds.end() || reference == microseconds.end())
            continue;
        std::printf("%-88s %12.3f %12.3f", name.c_str(), ours->second, reference->second);
        double ratio = ours->second / reference->second;
        if (target.kind == Target::Kind::speedUp) {
            // Turned over so that larger is better: 20 us against 50 us gives 0.4, shown as 2.5 x
            // as fast. Costs stay as they are and enter neither mean.
            ratio = 1 / ratio;
            all.add(ratio);
            if (name != meanApart)
                others.add(ratio);
        }
        printRatio(ratio, target);
    }
    if (!meanTarget || all.count == 0)
        return;
    // The counts differ only if the name in `meanApart` was among the speed-ups measured;
    // otherwise this row would repeat the next.
    if (!meanApart.empty() && others.count > 0 && others.count < all.count) {
        std::printf("%-114s", ("geometric mean without " + meanApart).c_str());
        printRatio(std::exp(others.logSum / others.count), timesAsFast());
    }
    std::printf("%-114s", "geometric mean");
    printRatio(std::exp(all.logSum / all.count), timesAsFast(meanTarget));
}

} // namespace

void compare(const std::string& name, Target target, Body ours, Body reference) {
    comparisons.push_back({name, target, {}});
    benchmark::RegisterBenchmark(name.c_str(), std::move(ours));
    benchmark::RegisterBenchmark((name + std::string(kReferenceSuffix)).c_str(), std::move(reference));
}

void notCompared(const std::string& name, const std::string& because) {
    // The target is a filler: `printTable` sees the reason first and never reads it.
    comparisons.push_back({name, timesAsLong(), because});
}

void measureAddedPeak(const std::string& name, Target target, std::function<std::function<void()>()> prepare) {
    comparisons.push_back({name, target, {}});
    // One iteration means one child per run, whatever the minimum time; repetitions still apply,
    // and the least peak is kept. A failure reaches `BestTimes` as an error, so the program
    // returns 1.
    benchmark::RegisterBenchmark(name.c_str(), [prepare = std::move(prepare)](benchmark::State& state) {
        std::optional<double> megabytes;
        for ([[maybe_unused]] auto iteration : state)
            megabytes = addedPeakInChild(prepare);
        if (!megabytes)
            return state.SkipWithError("the child that measures the peak failed");
        state.counters[kAddedPeakCounter] = *megabytes;
    })->Iterations(1);
}

void reportGeometricMean(double atLeast, const std::string& apart) {
    meanTarget = atLeast;
    meanApart = apart;
}

} // namespace Korvalune::Bench

int main(int argc, char** argv) {
    using namespace Korvalune::Bench;

    // Defaults come first, so that the command line overrides them.
    std::string defaults[] = {"--benchmark_min_time=0.05", "--benchmark_repetitions=5",
                              "--benchmark_enable_random_interleaving=true"};
    // These pointers refer to the strings in `defaults`, which must outlive the parsing.
    std::vector<char*> arguments{argv[0]};
    for (std::string& argument : defaults)
        arguments.push_back(argument.data());
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 2;

    registerComparisons();
    BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    printTable(times);
    benchmark::Shutdown();
    return times.failed ? 1 : 0;
}
