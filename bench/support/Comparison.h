#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>

/// Every figure is a ratio to a reference that is measured in the same run. A benchmark program defines
/// `registerComparisons`; the main function runs both sides of each comparison in turns, keeps the best time of
/// each, and prints one table.
namespace Korvalune::Bench {

using Body = std::function<void(benchmark::State&)>;

struct Target {
    enum class Kind { speedUp, cost, addedPeak } kind;
    std::optional<double> bound;
};

/// Ours should be at least this many times as fast as the reference.
inline Target timesAsFast(std::optional<double> atLeast = {}) {
    return {Target::Kind::speedUp, atLeast};
}

/// Ours should take at most this many times as long as the reference.
inline Target timesAsLong(std::optional<double> atMost = {}) {
    return {Target::Kind::cost, atMost};
}

/// Ours should add at most this many megabytes to the process's peak resident memory.
inline Target megabytesAtMost(double atMost) {
    return {Target::Kind::addedPeak, atMost};
}

/// One iteration of `ours` must do the same work as one of `reference`. Times are the calling thread's CPU time.
void compare(const std::string& name, Target target, Body ours, Body reference);

/// Adds a row that says the comparison was not made, and why: a missing reference is shown, never passed over.
void notCompared(const std::string& name, const std::string& because);

/// Measures how much running the step that `prepare` gives adds to the peak resident memory of a child process, in
/// which both run: the peak only grows, so a step measured in this one would hide behind whatever ran before it.
void measureAddedPeak(const std::string& name, Target target, std::function<std::function<void()>()> prepare);

/// Adds a last row: the geometric mean of the program's `timesAsFast` ratios. When `apart` names one of them, a row
/// before it gives the mean of the others, so that one outlying ratio cannot hide how the rest fare.
void reportGeometricMean(double atLeast, const std::string& apart = {});

void registerComparisons();

} // namespace Korvalune::Bench
