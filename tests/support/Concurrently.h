#pragma once

#include <latch>
#include <thread>
#include <vector>

namespace Korvalune {

/// Runs `body(index)` on that many threads, which start together, and waits for them all.
inline void concurrently(int threadCount, auto body) {
    std::latch ready(threadCount);
    std::vector<std::jthread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&, index] {
            ready.arrive_and_wait();
            body(index);
        });
    }
}

} // namespace Korvalune
