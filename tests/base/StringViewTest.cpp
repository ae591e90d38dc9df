/*
 * Checks that a StringView measures a plain pointer up to its terminator, takes null as empty, and
 * hashes like std::string_view.
 */
#include "base/StringView.h"

#include <gtest/gtest.h>

namespace Korvalune::Core {
namespace {

TEST(StringView, MeasuresToTheTerminatorAndTakesNullAsEmpty) {
    // The zero inside the array separates the two ways of measuring: the bare pointer gives 2, an
    // explicit length of 4 reaches past it.
    const char text[] = {'a', 'b', 0, 'c'};
    const struct {
        StringView view;
        const char* data;
        size_t length;
    } cases[] = {
        {text, text, 2}, {nullptr, nullptr, 0}, {"", "", 0}, {{text, 4}, text, 4}, {{text + 3, text + 4}, text + 3, 1}};
    for (const auto& [view, data, length] : cases) {
        EXPECT_EQ(view.data(), data);
        EXPECT_EQ(view.size(), length);
    }
    static_assert(StringView(nullptr).empty() && StringView("xyz").size() == 3);
    EXPECT_EQ(std::hash<StringView>()(std::string("ab")), std::hash<std::string_view>()("ab"));
}

} // namespace
} // namespace Korvalune::Core
