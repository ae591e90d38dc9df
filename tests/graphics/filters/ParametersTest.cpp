/*
 * Checks how filters describe, accept and hand back their parameters, and how the objects that
 * carry vectors and matrices behave. The tests, mostly on Mirror and Rotate, look parameters up by
 * index, set values by name, and read values or the output back through variants. Order matters
 * within a test, because a filter holds the values set earlier and keeps its output until one of
 * them changes.
 */
#include "graphics/filters/ValueObjects.h"
#include "tests/graphics/filters/FilterFixture.h"

#include <cmath>

namespace Korvalune::Testing {
namespace {

using Parameters = FilterFixture;

FVariant object(FUnknown* unknown) {
    return FVariant(unknown);
}

TEST_F(Parameters, StartWithAnEmptyInputBitmapAndNameOneOutput) {
    const auto mirror = filter("Mirror");
    EXPECT_EQ(mirror->getParameterCount(IBitmapFilter::kInput), 3);
    EXPECT_STREQ(mirror->getParameterName(0, IBitmapFilter::kInput), "Bitmap");
    EXPECT_EQ(mirror->getParameterType(0, IBitmapFilter::kInput), IBitmapFilter::kBitmap);
    EXPECT_STREQ(mirror->getParameterName(3, IBitmapFilter::kInput), "");
    EXPECT_STREQ(mirror->getParameterName(-1, IBitmapFilter::kInput), "");
    EXPECT_EQ(mirror->getParameterType(3, IBitmapFilter::kInput), IBitmapFilter::kNone);
    EXPECT_EQ(mirror->getParameterCount(IBitmapFilter::kOutput), 1);
    EXPECT_STREQ(mirror->getParameterName(0, IBitmapFilter::kOutput), "Bitmap");
    // An index past the end answers an empty name for inputs but a null pointer for outputs, so a
    // caller that walks both lists has to handle both.
    EXPECT_EQ(mirror->getParameterName(1, IBitmapFilter::kOutput), nullptr);
    EXPECT_EQ(mirror->getParameterType(0, IBitmapFilter::kOutput), IBitmapFilter::kBitmap);
    EXPECT_EQ(mirror->getParameterType(5, IBitmapFilter::kOutput), IBitmapFilter::kNone);

    const auto rotate = filter("Rotate");
    const IBitmapFilter::ParameterType kinds[] = {IBitmapFilter::kBitmap, IBitmapFilter::kFloat, IBitmapFilter::kVector,
                                                  IBitmapFilter::kFloat, IBitmapFilter::kFloat};
    for (int32 i = 0; i < int32(std::size(kinds)); ++i)
        EXPECT_EQ(rotate->getParameterType(i, IBitmapFilter::kInput), kinds[i]) << i;
    EXPECT_EQ(filter("ReplaceColor")->getParameterType(1, IBitmapFilter::kInput), IBitmapFilter::kInteger);
}

TEST_F(Parameters, RefuseValuesOfAnotherKind) {
    const auto rotate = filter("Rotate");
    const auto matrix = makeOwned<TransformMatrixObject>();
    const auto vector = makeOwned<Vector>(2, 1, 1);
    // Values are not converted: the integer 1 and the text "0.5" are both refused for the float
    // angle. Names match with case, so "Angle" is unknown. The rows run in order on one filter,
    // and the vector accepted for center is still held when the loop ends.
    const struct {
        const char8* name;
        FVariant value;
        ResultCode expected;
    } cases[] = {
        {"Bitmap", FVariant(7), resultInvalidArgument},
        {"Bitmap", object(static_cast<IVector*>(vector.get())), resultInvalidArgument},
        {"Bitmap", object(nullptr), resultInvalidArgument},
        {"angle", FVariant(1), resultInvalidArgument},
        {"angle", FVariant("0.5"), resultInvalidArgument},
        {"angle", FVariant(0.25), resultOk},
        {"center", object(static_cast<ITransformMatrix*>(matrix.get())), resultInvalidArgument},
        {"center", object(nullptr), resultInvalidArgument},
        {"center", FVariant(0.5), resultInvalidArgument},
        {"center", object(static_cast<IVector*>(vector.get())), resultOk},
        {"Angle", FVariant(0.25), resultInvalidArgument},
        {nullptr, FVariant(0.25), resultInvalidArgument},
    };
    for (const auto& [name, value, expected] : cases)
        EXPECT_EQ(rotate->setParameter(name, value), expected) << (name ? name : "null") << " " << value.getType();

    // A copy that owns its value is of the same kind.
    FVariant owned;
    ASSERT_EQ(rotate->getParameter("center", owned, IBitmapFilter::kInput), resultOk);
    EXPECT_TRUE(owned.isOwner());
    // The filter hands back the very object it was given, not a copy of its numbers, so the caller
    // and the filter share one vector.
    EXPECT_EQ(owned.getObject(), static_cast<IVector*>(vector.get()));
    EXPECT_EQ(rotate->setParameter("center", owned), resultOk);
    EXPECT_EQ(rotate->getParameter("centre", owned, IBitmapFilter::kInput), resultInvalidArgument);
}

TEST_F(Parameters, KeepTheOutputUntilAValueChanges) {
    const auto mirror = filter("Mirror");
    FVariant value;
    // Asking for the output before an input bitmap is set is an internal error, while an unknown
    // name, here one in the wrong case, is an invalid argument.
    EXPECT_EQ(mirror->getParameter("Bitmap", value, IBitmapFilter::kOutput), resultInternalError);
    EXPECT_EQ(mirror->getParameter("bitmap", value, IBitmapFilter::kOutput), resultInvalidArgument);
    ASSERT_EQ(setBitmap(mirror, bitmap(2, {0xFF000001, 0xFF000002})), resultOk);
    IBitmap* first = output(mirror);
    ASSERT_TRUE(first);
    EXPECT_EQ(output(mirror), first);
    // This reference keeps the first output alive once the filter lets go of it. Without it the
    // second bitmap could be allocated at the same address, and comparing the pointers would prove
    // nothing.
    const auto kept = share(first);
    EXPECT_EQ(set(mirror, "vertical", 1.0), resultOk);
    IBitmap* second = output(mirror);
    EXPECT_NE(second, first);
    // The first output keeps its pixels after the change. They are swapped although horizontal was
    // never set, so Mirror flips columns by default.
    EXPECT_EQ(pixelsOf(kept.get()), (Pixels{0xFF000002, 0xFF000001}));

    ASSERT_EQ(mirror->getParameter("Bitmap", value, IBitmapFilter::kOutput), resultOk);
    EXPECT_EQ(value.getType(), FVariant::kObject);
}

TEST_F(Parameters, HoldVectorsAndMatricesThatAnswerTheirInterfaces) {
    FVariant center;
    // The filter is a temporary that dies with this statement, so the variant's own reference has
    // to keep the vector alive for the lines below.
    ASSERT_EQ(filter("Rotate")->getParameter("center", center, IBitmapFilter::kInput), resultOk);
    const auto vector = query<IVector>(center.getObject());
    ASSERT_TRUE(vector);
    EXPECT_EQ(vector->getKind(), 2u);
    EXPECT_EQ(vector->getValue0(), 0.5);
    EXPECT_EQ(vector->getValue1(), 0.5);
    EXPECT_EQ(vector->getValue2(), 0.0);
    // The kind is stored as given, 7 included, and the fourth value can be set although the vector
    // began as kind 2.
    vector->setKind(7);
    vector->setValue3(-2.5);
    EXPECT_EQ(vector->getKind(), 7u);
    EXPECT_EQ(vector->getValue3(), -2.5);
    const auto asObject = query<FObject>(vector);
    EXPECT_STREQ(asObject->className(), "Vector");
    EXPECT_TRUE(asObject->isTypeOf("FObject", true));

    const auto matrix = makeOwned<TransformMatrixObject>();
    // These values show any loss on the way. Passing through float would turn 1e300 into infinity,
    // 5e-324 into zero and the neighbour of 1.0 into 1.0 itself.
    const VTransform<double> numbers{0.1, -2, 1e300, std::nextafter(1.0, 2.0), -0.0, 5e-324};
    EXPECT_EQ(matrix->setMatrix(numbers), resultOk);
    VTransform<double> back{};
    EXPECT_EQ(matrix->getMatrix(back), resultOk);
    // Bytes are compared because == would call -0.0 and 0.0 equal.
    EXPECT_EQ(std::memcmp(&back, &numbers, sizeof numbers), 0);
    EXPECT_TRUE(query<ITransformMatrix>(static_cast<ITransformMatrix*>(matrix.get())));
    EXPECT_FALSE(query<IVector>(static_cast<ITransformMatrix*>(matrix.get())));
    EXPECT_STREQ(matrix->className(), "TransformMatrixObject");
}

} // namespace
} // namespace Korvalune::Testing
