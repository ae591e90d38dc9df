#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace Korvalune {

/// Runs the body of an interface operation or of a C call, neither of which may throw. When the body runs out of
/// memory, the answer is `resultOutOfMemory` for a result code, and otherwise null, false, zero or nothing.
template <typename Body>
auto guarded(Body&& body) noexcept -> decltype(body()) {
    using Answer = decltype(body());
    try {
        return body();
    } catch (const std::exception&) {
        if constexpr (requires { outOfMemoryAnswer(std::declval<Answer>()); })
            return outOfMemoryAnswer(Answer());
        else
            return Answer();
    }
}

} // namespace Korvalune
