/*
 * Checks the registry that creates filters by name: its order, its answers to unknown names, and
 * how registering and unregistering change it. Most tests use the registry of the fixture's
 * graphics factory; the last builds registries around a context that cannot serve as one. The
 * replacement test registers a creator that calls back into the same registry and counts its calls
 * in a global, which has to be reset before counting.
 */
#include "base/FObject.h"
#include "base/FUnknownImpl.h"
#include "graphics/UpwardCalls.h"
#include "tests/graphics/filters/FilterFixture.h"

#include <string>

namespace Korvalune::Testing {
namespace {

using Registry = FilterFixture;

// The order matters: the tests compare it by index, and rely on Mirror following Tint.
const char8* const kSoftwareNames[] = {"AdjustHSL", "Desaturate", "ReplaceColor", "Tint",
                                       "Mirror",    "Rotate",     "PNMScale",     "MeanColor"};

std::vector<std::string> namesOf(IBitmapFilterFactory* registry) {
    std::vector<std::string> names;
    for (int32 i = 0; i < registry->getFilterCount(); ++i)
        names.emplace_back(registry->getFilterName(i));
    return names;
}

/// Makes a Desaturate filter whatever it is asked for, and counts its calls.
int creatorCalls = 0;
// The context has to answer IFactory, as the result of the query is used at once. The nested
// createFilter() runs while the registry is still serving the outer one. Registered under
// "Desaturate", this creator would call itself without end.
IBitmapFilter* alwaysDesaturate(const char8*, FUnknown* context) {
    ++creatorCalls;
    return query<IFactory>(context)->getBitmapFilterFactory()->createFilter("Desaturate");
}

TEST_F(Registry, ListsTheSoftwareFiltersFirstInTheirOrder) {
    const auto names = namesOf(registry);
    // The registry may list more filters after these, so the count is a lower bound. Stopping here
    // on failure keeps the loop from reading past the end of `names`.
    ASSERT_GE(names.size(), std::size(kSoftwareNames));
    for (size_t i = 0; i < std::size(kSoftwareNames); ++i)
        EXPECT_EQ(names[i], kSoftwareNames[i]);
    EXPECT_EQ(graphics->getBitmapFilterFactory(), registry);
    for (const char8* name : kSoftwareNames)
        EXPECT_TRUE(filter(name)) << name;
}

TEST_F(Registry, AnswersNothingForNamesItDoesNotHold) {
    EXPECT_FALSE(filter(nullptr));
    EXPECT_FALSE(filter("adjustHSL"));
    EXPECT_FALSE(filter("AdjustHSL "));
    EXPECT_FALSE(filter(""));
    EXPECT_STREQ(registry->getFilterName(-1), "");
    EXPECT_STREQ(registry->getFilterName(registry->getFilterCount()), "");
    // A name that is not held gives resultFalse, whereas a null argument is invalid.
    EXPECT_EQ(registry->unregisterFilter("NoSuchFilter"), resultFalse);
    EXPECT_EQ(registry->unregisterFilter(nullptr), resultInvalidArgument);
    EXPECT_EQ(registry->registerFilter(nullptr, "Name"), resultInvalidArgument);
    EXPECT_EQ(registry->registerFilter(alwaysDesaturate, nullptr), resultInvalidArgument);
}

TEST_F(Registry, MovesAReplacedNameToTheEndAndUsesItsNewCreator) {
    const int32 count = registry->getFilterCount();
    ASSERT_EQ(registry->registerFilter(alwaysDesaturate, "Tint"), resultOk);
    EXPECT_EQ(registry->getFilterCount(), count);
    EXPECT_STREQ(registry->getFilterName(count - 1), "Tint");
    // Tint was at index 3, and taking it out moved Mirror up from 4 to 3.
    EXPECT_STREQ(registry->getFilterName(3), "Mirror");
    creatorCalls = 0;
    const auto made = filter("Tint");
    EXPECT_EQ(creatorCalls, 1);
    // Parameter 1 is called grayFactor, which shows that a Desaturate filter was made under the
    // name Tint.
    EXPECT_STREQ(made->getParameterName(1, IBitmapFilter::kInput), "grayFactor");

    // Unregistering removes the name altogether; the creator that was replaced does not come back.
    EXPECT_EQ(registry->unregisterFilter("Tint"), resultOk);
    EXPECT_EQ(registry->getFilterCount(), count - 1);
    EXPECT_FALSE(filter("Tint"));
    EXPECT_EQ(registry->registerFilter(alwaysDesaturate, "Fresh"), resultOk);
    EXPECT_STREQ(registry->getFilterName(count - 1), "Fresh");
}

TEST_F(Registry, IsAnObjectOfItsOwnClass) {
    EXPECT_TRUE(query<IBitmapFilterFactory>(registry));
    EXPECT_TRUE(query<FUnknown>(registry));
    EXPECT_TRUE(query<FObject>(registry));
    EXPECT_FALSE(query<IBitmapFilter>(registry));
    const auto object = query<FObject>(registry);
    EXPECT_STREQ(object->className(), "BitmapFilterFactory");
    EXPECT_TRUE(object->isTypeOf("FObject", true));
    // With false the name has to be that of the object's own class; with true a base class matches
    // as well.
    EXPECT_FALSE(object->isTypeOf("FObject", false));
}

/// A context that is no graphics factory.
class Stranger : public Implements<Directly<IDependent>> {
public:
    void update(FUnknown*, int32) override {}
};

TEST(RegistryWithoutFactory, MakesFiltersThatHaveNoOutput) {
    const auto stranger = makeOwned<Stranger>();
    for (FUnknown* context : {static_cast<FUnknown*>(stranger.get()), static_cast<FUnknown*>(nullptr)}) {
        const auto registry = adopt(createBitmapFilterFactory(context));
        ASSERT_TRUE(registry);
        // Here the count is exact: a registry without a graphics factory holds just the software
        // filters.
        EXPECT_EQ(registry->getFilterCount(), int32(std::size(kSoftwareNames)));
        const auto mirror = adopt(registry->createFilter("Mirror"));
        ASSERT_TRUE(mirror);
        const auto host = adopt(createGraphicsFactory("default"));
        const auto input = adopt(host->getBitmapFactory()->createBitmap({4, 4}));
        // The filter accepts a bitmap made by another factory. With an input in place, the error
        // below cannot come from a missing one.
        EXPECT_EQ(mirror->setParameter("Bitmap", FVariant(static_cast<FUnknown*>(input.get()))), resultOk);
        FVariant value;
        EXPECT_EQ(mirror->getParameter("Bitmap", value, IBitmapFilter::kOutput), resultInternalError);
    }
}

} // namespace
} // namespace Korvalune::Testing
