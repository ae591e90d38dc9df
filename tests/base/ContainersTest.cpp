/*
 * Checks containers and variants for order, misses, growth and ownership. The typed suite takes
 * `TArray` and `TDLinkedList` through the same steps by way of `TContainer`, so both have to
 * behave alike; the other tests deal with one type each. Steps within a test build on the contents
 * that earlier ones left.
 */
#include "base/FObject.h"
#include "base/FVariant.h"
#include "base/String.h"
#include "base/TArray.h"
#include "base/TDictionary.h"

#include <gmock/gmock.h>

namespace Korvalune {
namespace {

using testing::ElementsAre;

// The caller owns the new iterator, hence the `unique_ptr`.
std::vector<int> elementsOf(const TContainer<int>& container) {
    std::vector<int> elements;
    for (const std::unique_ptr<TIterator<int>> iterator(container.newIterator()); !iterator->done();)
        elements.push_back(iterator->next());
    return elements;
}

template <typename Container>
class Containers : public testing::Test {};

using ContainerTypes = testing::Types<TArray<int>, TDLinkedList<int>>;
TYPED_TEST_SUITE(Containers, ContainerTypes);

TYPED_TEST(Containers, KeepOrderAndAnswerMissesWithTheErrorValue) {
    const std::unique_ptr<TContainer<int>> made(TypeParam().newInstance());
    TContainer<int>& container = *made;
    // Misses answer with this value; -7 is not among the elements, so it can't be mistaken for
    // one.
    container.error() = -7;
    for (const int item : {1, 2, 3, 2, 5, 6})
        EXPECT_TRUE(container.add(item));
    EXPECT_EQ(container.occurrences(2), 2);
    // Compares addresses, since 2 is stored at both 1 and 3: the lookup has to return the first
    // element itself, not a copy.
    EXPECT_EQ(&container.lookup(2), &container.at(1));
    EXPECT_THAT((std::array{container.at(-1), container.at(6), container.lookup(4)}), testing::Each(-7));
    EXPECT_FALSE(container.contains(-7));
    EXPECT_FALSE(container.remove(4) || container.removeAt(6) || container.removeAt(-1));

    // Only the first 2 goes, leaving 1, 3, 2, 5, 6; then index 0 leaves 3, 2, 5, 6, and index 3
    // takes the 6.
    EXPECT_TRUE(container.remove(2) && container.removeAt(0) && container.removeAt(3));
    EXPECT_THAT(elementsOf(container), ElementsAre(3, 2, 5));

    const std::unique_ptr<TIterator<int>> iterator(container.newIterator());
    iterator->last();
    // Braces evaluate their elements from left to right, so the calls run in this order. The
    // fourth steps past the start and gets the error value.
    EXPECT_THAT((std::array{iterator->previous(), iterator->previous(), iterator->previous(), iterator->previous()}),
                ElementsAre(5, 2, 3, -7));
    iterator->first();
    EXPECT_TRUE(container.remove(*iterator));
    EXPECT_THAT(elementsOf(container), ElementsAre(2, 5));

    container.removeAll();
    EXPECT_TRUE(container.isEmpty());
    container.add(8);
    EXPECT_THAT(elementsOf(container), ElementsAre(8));
}

TEST(TArray, GrowsByItsDelta) {
    // With a delta of 10, 21 elements need three steps, hence 30. Under 0 and -2 the array can't
    // grow, so each `add` has to fail.
    const struct { int32 delta, size, total; } cases[] = {{10, 30, 21}, {-1, 40, 21}, {0, 0, 0}, {-2, 0, 0}};
    for (const auto& [delta, size, total] : cases) {
        TArray<int> array(0, delta);
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(array.add(i), total > 0);
        EXPECT_EQ(array.size(), size) << delta;
        EXPECT_EQ(array.total(), total) << delta;
    }
}

TEST(TArray, InsertsOneOfItsOwnElements) {
    struct Stack : TArray<String> {
        Stack() : TArray(0, 1) {}
        // Position 0 puts each new element in front. The third `add` gets a reference to "a" at
        // index 1 while a delta of 1 makes the array grow, so the value has to outlast the move of
        // the elements.
        int32 addPosition(const String&) const override { return 0; }
    } stack;
    stack.add("a");
    stack.add("b");
    stack.add(stack.at(1));
    EXPECT_THAT(std::vector(stack.begin(), stack.end()), ElementsAre("a", "b", "a"));
}

TEST(TDictionary, ComparesKeysExactly) {
    TDictionary<String, int> dictionary("none", -1);
    dictionary.add({"Tint", 4});
    EXPECT_EQ(dictionary.lookupValue(u"Tint"), 4);
    EXPECT_EQ(dictionary.lookupValue("tint"), -1);
    // Index 1 is past the only entry, so the error pair given to the constructor comes back.
    EXPECT_TRUE(dictionary.at(1).key == "none");
}

TEST(FVariant, CopiesOwnTheirTextsAndReferences) {
    const auto object = makeOwned<FObject>();
    TArray<FVariant> values;
    {
        // Both strings end with this block, so the checks after it pass only if the variants hold
        // copies.
        const std::string text(40, 'x');
        const std::u16string wideText(40, u'y');
        for (const FVariant& value :
             {FVariant(text.c_str()), FVariant(wideText.c_str()), FVariant(object.get()), FVariant(-5), FVariant(0.5)})
            values.add(value);
        // Equal characters alone do not make two text variants equal.
        EXPECT_FALSE(values.contains(text.c_str()));
    }
    const uint16 types[] = {20, 48, 24, 1, 2};
    for (int32 i = 0; i < values.total(); ++i) {
        FVariant& value = values.at(i);
        // Assigning a variant to itself must lose neither its text nor its reference.
        value = values.at(i);
        EXPECT_EQ(value.getType(), types[i]);
    }
    // The source points into the text that the assignment replaces; 38 characters into 40 leaves
    // "xx".
    values.at(0) = values.at(0).getString8() + 38;
    EXPECT_STREQ(values.at(0).getString8(), "xx");
    EXPECT_EQ(values.at(1).getString16(), std::u16string(40, u'y'));
    EXPECT_EQ(values.indexOf(-5), 3);
    // One reference is held by `object`, one by the array and one is added here. Clearing the
    // array leaves 2, and the release brings that to 1.
    EXPECT_EQ(object->addRef(), 3u);
    values.removeAll();
    EXPECT_EQ(object->release(), 1u);
}

} // namespace
} // namespace Korvalune
