#include "bench/support/Comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

namespace Korvalune::Bench {
namespace {

constexpr std::string_view kReferenceSuffix = " (reference)";

struct Comparison {
    std::string name;
    Target target;
};

std::vector<Comparison> comparisons;
std::optional<double> meanTarget;
std::string meanApart;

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
                const double time = run.cpu_accumulated_time * 1e6 / static_cast<double>(run.iterations);
                double& best = microseconds.try_emplace(run.run_name.function_name, time).first->second;
                best = std::min(best, time);
            }
        }
    }

    std::map<std::string, double> microseconds;
    bool failed = false;
};

void printRatio(double ratio, const Target& target) {
    const bool speedUp = target.kind == Target::Kind::speedUp;
    std::printf(" %7.2f x as %s", ratio, speedUp ? "fast" : "long");
    if (target.bound) {
        const bool met = speedUp ? ratio >= *target.bound : ratio <= *target.bound;
        std::printf("  %s %g%s", speedUp ? "at least" : "at most", *target.bound, met ? "" : ": missed");
    }
    std::printf("\n");
}

void printTable(const std::map<std::string, double>& microseconds) {
    std::printf("%-64s %12s %12s %7s\n", "", "ours, us", "reference", "ratio");
    Mean all, others;
    for (const auto& [name, target] : comparisons) {
        const auto ours = microseconds.find(name);
        const auto reference = microseconds.find(name + std::string(kReferenceSuffix));
        if (ours == microseconds.end() || reference == microseconds.end())
            continue;
        std::printf("%-64s %12.3f %12.3f", name.c_str(), ours->second, reference->second);
        double ratio = ours->second / reference->second;
        if (target.kind == Target::Kind::speedUp) {
            ratio = 1 / ratio;
            all.add(ratio);
            if (name != meanApart)
                others.add(ratio);
        }
        printRatio(ratio, target);
    }
    if (!meanTarget || all.count == 0)
        return;
    if (!meanApart.empty() && others.count > 0 && others.count < all.count) {
        std::printf("%-90s", ("geometric mean without " + meanApart).c_str());
        printRatio(std::exp(others.logSum / others.count), timesAsFast());
    }
    std::printf("%-90s", "geometric mean");
    printRatio(std::exp(all.logSum / all.count), timesAsFast(meanTarget));
}

} // namespace

void compare(const std::string& name, Target target, Body ours, Body reference) {
    comparisons.push_back({name, target});
    benchmark::RegisterBenchmark(name.c_str(), std::move(ours));
    benchmark::RegisterBenchmark((name + std::string(kReferenceSuffix)).c_str(), std::move(reference));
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
    printTable(times.microseconds);
    benchmark::Shutdown();
    return times.failed ? 1 : 0;
}
