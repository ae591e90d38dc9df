#include "examples/DemoFilters.h"

#include "base/FVariant.h"
#include "graphics/IBitmapFilter.h"

#include <stdexcept>
#include <string>

namespace Demo {
namespace {

/// Runs a filter over the bitmap; the output comes with a reference of its own, as the filter keeps the first.
IPtr<IBitmap> runFilter(IBitmapFilterFactory& filters, const char8* name, IBitmap* input,
                        void (*configure)(IBitmapFilter&) = nullptr) {
    const auto filter = adopt(filters.createFilter(name));
    if (!filter)
        throw std::runtime_error(std::string("there is no filter ") + name);
    if (configure)
        configure(*filter);
    FVariant value;
    if (filter->setParameter("Bitmap", FVariant(static_cast<FUnknown*>(input))) != resultOk ||
        filter->getParameter("Bitmap", value, IBitmapFilter::kOutput) != resultOk || !value.getObject())
        throw std::runtime_error(std::string("the filter ") + name + " gave no picture");
    return query<IBitmap>(value.getObject());
}

} // namespace

IPtr<IBitmap> filterPicture(IFactory& factory, IBitmap* picture) {
    IBitmapFilterFactory* filters = factory.getBitmapFilterFactory();
    if (!filters)
        throw std::runtime_error("there are no filters");
    const auto half = runFilter(*filters, "PNMScale", picture, [](IBitmapFilter& scale) {
        // The default size is a vector that the filter owns; it is changed in place and set again.
        FVariant size;
        scale.getParameter("destinationSize", size, IBitmapFilter::kInput);
        const auto vector = query<IVector>(size.getObject());
        vector->setValue0(320);
        vector->setValue1(180);
        scale.setParameter("destinationSize", size);
    });
    return runFilter(*filters, "CIColorInvert", half.get());
}

} // namespace Demo
