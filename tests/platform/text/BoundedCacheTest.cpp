/*
 * Fills a cache past its budget and watches through weak pointers, which keep nothing alive, what
 * it lets go of.
 */
#include "platform/text/BoundedCache.h"

#include <gtest/gtest.h>

#include <vector>

using Korvalune::Platform::BoundedCache;

TEST(BoundedCache, KeepsWhatIsInUseWithinItsBudget) {
    struct Value {
        int key;
        size_t bytes;

        size_t byteCount() const { return bytes; }
    };
    BoundedCache<Value> cache{105'000};
    const auto get = [&](int key, uint64_t hash, size_t bytes = 10'000) {
        return std::weak_ptr{cache.get(
            hash, [&](const Value& value) { return value.key == key; },
            [&] {
                return Value{key, bytes};
            })};
    };

    std::vector<std::weak_ptr<const Value>> values;
    for (int key = 0; key < 30; ++key) {
        // Asking for key 0 after each new key keeps it the most recently used. Ten values of
        // 10,000 bytes fit, so 0 and 21 to 29 stay.
        values.push_back(get(key, key));
        get(0, 0);
    }
    for (int key = 0; key < 30; ++key)
        EXPECT_EQ(values[key].expired(), key > 0 && key <= 20) << key;

    // A value this large is handed out but not kept, and pushes nothing else out.
    EXPECT_TRUE(get(40, 40, 100'000).expired());
    EXPECT_FALSE(values[21].expired());
    // Hash 0 is also that of key 0, which is still cached.
    EXPECT_EQ(get(41, 0).lock()->key, 41) << "equal hashes do not make equal keys";
}
