#pragma once

#include "base/FDynLibrary.h"
#include "base/FObject.h"
#include "base/String.h"
#include "base/TDictionary.h"
#include "graphics/IBitmapFilter.h"

namespace Korvalune::Graphics {

/// The filters by name, in order of registration: the software filters, those of the plug-in "turbopixel" when it
/// is present beside the library, then whatever is registered later. Keeps its context without a reference.
/// Takes no lock: changes must not overlap any other use.
class BitmapFilterFactory final : public FObjectImpl<BitmapFilterFactory, FObject, IBitmapFilterFactory> {
public:
    static constexpr const char8* kClassName = "BitmapFilterFactory";

    explicit BitmapFilterFactory(FUnknown* context);
    ~BitmapFilterFactory() override;

    IBitmapFilter* createFilter(const char8* name) override;
    int32 getFilterCount() override;
    const char8* getFilterName(int32 index) override;
    ResultCode registerFilter(BitmapFilterCreator creator, const char8* name) override;
    ResultCode unregisterFilter(const char8* name) override;

private:
    using PluginEntry = void (*)(IBitmapFilterFactory* factory, void* nativeHandle);
    using PluginExit = void (*)(IBitmapFilterFactory* factory);

    void openPlugin();

    TDictionary<String, BitmapFilterCreator> table{String(), nullptr};
    FUnknown* const context;
    IPtr<FDynLibrary> plugin;
};

namespace BitmapFilterImplementation {

/// Makes the software filter of that name on the context's `IFactory`; null for any other name.
IBitmapFilter* createBuiltinFilter(const char8* name, FUnknown* context);

} // namespace BitmapFilterImplementation

} // namespace Korvalune::Graphics
