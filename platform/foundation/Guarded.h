#pragma once

#include "platform/foundation/Export.h"

#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

/// The count of bodies run by `guarded` on the calling thread that failed for want of memory; it only grows, and it
/// lives as long as the thread. A call that answers nothing, or that does without a cache entry, goes on after such a
/// failure, so this count is how the operation around it learns of the failure.
KORVALUNE_C_API uint64_t* korvaluneMemoryFailures();

namespace Korvalune {

/// Runs the body of an interface operation or of a C call, neither of which may throw. When the body runs out of
/// memory, the answer is `resultOutOfMemory` for a result code, and otherwise null, false, zero or nothing; the
/// failure is counted for the calling thread.
template <typename Body>
auto guarded(Body&& body) noexcept -> decltype(body()) {
    using Answer = decltype(body());
    try {
        return body();
    } catch (const std::exception&) {
        ++*korvaluneMemoryFailures();
        if constexpr (requires { outOfMemoryAnswer(std::declval<Answer>()); })
            return outOfMemoryAnswer(Answer());
        else
            return Answer();
    }
}

/// Whether `body` ran without failing for want of memory anywhere inside it, said or unsaid.
template <typename Body>
bool ranWhole(Body&& body) noexcept {
    const uint64_t& failures = *korvaluneMemoryFailures();
    const uint64_t before = failures;
    guarded(body);
    return failures == before;
}

/// Runs an interface operation as `guarded` does, and answers as for want of memory also when a call inside it failed
/// so and went on: `resultOutOfMemory` for a result code, and null for an object, which the body answers owned (an
/// `IPtr`, released here) or, when the object keeps it, bare. Answers of other types stand as the body gave them: the
/// body decides what they say after a failure.
template <typename Body>
auto guardedOperation(Body&& body) noexcept -> decltype(body()) {
    using Answer = decltype(body());
    const uint64_t& failures = *korvaluneMemoryFailures();
    const uint64_t before = failures;
    if constexpr (std::is_void_v<Answer>) {
        guarded(body);
    } else {
        Answer answer = guarded(body);
        if (failures != before) {
            if constexpr (requires { outOfMemoryAnswer(answer); })
                return outOfMemoryAnswer(answer);
            else if constexpr (std::is_pointer_v<Answer>)
                return nullptr;
            else if constexpr (requires { answer.reset(); })
                answer.reset();
        }
        return answer;
    }
}

} // namespace Korvalune
