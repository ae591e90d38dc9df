/*
 * Holds a filter's parameters as two lists, names and values, that share their indices, and
 * computes the output only when it is read. Derived filters add their parameters in `setDefaults`
 * and build `result` in `process`. `setParameter` checks a value against the stored one and drops
 * `result`; `getParameter` then calls `process` when there is no result. The input bitmap is
 * simply the parameter "Bitmap".
 */
#include "graphics/filters/FilterBase.h"

#include "graphics/IBitmapFactory.h"
#include "graphics/filters/ValueObjects.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kBitmapName = "Bitmap";
constexpr int32 kGrowthStep = 10;

// Outlives each call, so `getParameterValue` can return a reference even for an unknown name.
const FVariant kEmptyValue;

bool isInput(int32 direction) {
    return direction == IBitmapFilter::kInput;
}

} // namespace

FilterBase::FilterBase(IFactory* factory, bool addBitmapParam)
    : factory(share(factory)), names(0, kGrowthStep), values(0, kGrowthStep) {
    // The null object stands for a bitmap not yet given, and `getParameterType` reads it as
    // `kBitmap`. Appended during construction, it has index 0.
    if (addBitmapParam)
        append(kBitmapName, FVariant(static_cast<FUnknown*>(nullptr)));
}

// Both lists must grow together, or an index would pair a name with another parameter's value.
void FilterBase::append(const char8* name, const FVariant& value) {
    names.add(String(name));
    values.add(value);
}

void FilterBase::addParameter(const char8* name, double value) {
    append(name, FVariant(value));
}

void FilterBase::addParameter(const char8* name, uint32 value) {
    append(name, FVariant(value));
}

// Takes over the caller's reference, so a newly made vector can be passed directly. The release
// must follow the append, which needs the vector alive.
void FilterBase::addParameter(const char8* name, Vector* value) {
    append(name, FVariant(static_cast<IVector*>(value)));
    if (value)
        value->release();
}

int32 FilterBase::findParameter(const char8* name) const {
    if (!name)
        return -1;
    const ConstString wanted(name);
    for (int32 i = 0; i < names.total(); ++i) {
        if (names.at(i).compare(wanted) == 0)
            return i;
    }
    return -1;
}

const FVariant& FilterBase::getParameterValue(const char8* name) const {
    const int32 index = findParameter(name);
    return index < 0 ? kEmptyValue : values.at(index);
}

int32 FilterBase::getParameterCount(int32 direction) {
    return isInput(direction) ? names.total() : 1;
}

const char8* FilterBase::getParameterName(int32 index, int32 direction) {
    if (!isInput(direction))
        return index == 0 ? kBitmapName : nullptr;
    return names.at(index).text8();
}

uint32 FilterBase::getParameterType(int32 index, int32 direction) {
    if (!isInput(direction))
        return index == 0 ? IBitmapFilter::kBitmap : kNone;
    const FVariant& value = values.at(index);
    switch (value.getValueType()) {
    case FVariant::kInteger:
        return kInteger;
    case FVariant::kFloat:
        return kFloat;
    case FVariant::kObject: {
        FUnknown* object = value.getObject();
        if (!object)
            return IBitmapFilter::kBitmap;
        if (query<ITransformMatrix>(object))
            return kMatrix;
        if (query<IVector>(object))
            return kVector;
        return IBitmapFilter::kBitmap;
    }
    default:
        return kNone;
    }
}

ResultCode FilterBase::setParameter(const char8* name, const FVariant& value) {
    return guarded([&] {
        const int32 index = findParameter(name);
        if (index < 0)
            return resultInvalidArgument;
        FVariant& stored = values.at(index);
        // The first value fixes the type: a float parameter such as "grayFactor" refuses an
        // integer, without any conversion.
        if (stored.getValueType() != value.getValueType())
            return resultInvalidArgument;
        if (value.getValueType() & FVariant::kObject) {
            FUnknown* object = value.getObject();
            // Objects share one variant type, so their interface is checked as well; the stored
            // object decides which one is needed.
            const bool fits = [&] {
                switch (getParameterType(index, kInput)) {
                case kMatrix:
                    return query<ITransformMatrix>(object) != nullptr;
                case kVector:
                    return query<IVector>(object) != nullptr;
                case IBitmapFilter::kBitmap:
                    return query<IBitmap>(object) != nullptr;
                default:
                    return false;
                }
            }();
            if (!fits)
                return resultInvalidArgument;
        }
        stored = value;
        // The old output no longer matches the parameters; without this the next read would return
        // it instead of calling `process`.
        result = nullptr;
        return resultOk;
    });
}

ResultCode FilterBase::getParameter(const char8* name, FVariant& value, int32 direction) {
    return guarded([&] {
        if (isInput(direction)) {
            const int32 index = findParameter(name);
            if (index < 0)
                return resultInvalidArgument;
            value = values.at(index);
            return resultOk;
        }
        if (!name || std::strcmp(name, kBitmapName) != 0)
            return resultInvalidArgument;
        if (!result)
            process();
        if (!result)
            return resultInternalError;
        // Lent from `result`, which the next successful `setParameter` clears.
        value.borrow(static_cast<FUnknown*>(result.get()));
        return resultOk;
    });
}

// The pointer must not be kept across a change of "Bitmap", since only the parameter holds the
// bitmap.
IBitmap* FilterBase::getInputBitmap() const {
    // The parameter keeps the bitmap alive; the query's own reference is not needed.
    return query<IBitmap>(getParameterValue(kBitmapName).getObject()).get();
}

IPtr<IBitmap> FilterBase::createOutputBitmap(const VSize<double>* size) const {
    VSize<double> wanted;
    if (size) {
        wanted = *size;
    } else if (IBitmap* input = getInputBitmap()) {
        wanted = input->getSize();
    } else {
        return nullptr;
    }
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(wanted.width > 0 && wanted.height > 0) || !factory)
        return nullptr;
    IBitmapFactory* bitmaps = factory->getBitmapFactory();
    return bitmaps ? adopt(bitmaps->createBitmap(wanted)) : nullptr;
}

void FilterBase::passInputThrough() {
    // `result` needs a reference of its own, because the parameter may be replaced while the
    // output is in use.
    result = share(getInputBitmap());
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
