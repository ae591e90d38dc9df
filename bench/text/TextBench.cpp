#include "bench/support/Labels.h"

namespace Korvalune::Bench {

using namespace TextLabels;

void registerComparisons() {
    const Labels repeated{"Filter cutoff frequency (Hz)"};
    compareLabels("repeated 28-character label, 12 px", timesAsFast(1), repeated, 12);
    compareLabels("repeated 28-character label, 48 px", timesAsFast(), repeated, 48);

    // More texts than the caches hold, so each is shaped anew. Cairo never shapes.
    Labels changing;
    for (int i = 0; i < 50'000; ++i)
        changing.push_back(std::to_string(10'000 + i) + " Hz");
    compareLabels("ever-changing 8-character value, 12 px", timesAsFast(), changing, 12);
}

} // namespace Korvalune::Bench
