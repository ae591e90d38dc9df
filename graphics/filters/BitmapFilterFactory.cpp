/*
 * Keeps a table from filter name to creator function and makes filters through it. Construction
 * fills the table with the built-in names, then loads the plug-in and hands it the factory, so
 * that its entry function can register more creators or replace built-in ones. `createFilter`
 * looks a name up and passes it on to the creator, since one creator may serve many names.
 * Destruction runs the plug-in's exit function before it lets go of the library.
 */
#include "graphics/filters/BitmapFilterFactory.h"

#include "graphics/UpwardCalls.h"
#include "graphics/filters/ColorFilters.h"
#include "graphics/filters/GeometricFilters.h"
#include "platform/foundation/Guarded.h"

#include <dlfcn.h>

namespace Korvalune::Graphics {
namespace {

constexpr const char8* kBuiltinNames[] = {"AdjustHSL", "Desaturate", "ReplaceColor", "Tint",
                                          "Mirror",    "Rotate",     "PNMScale",     "MeanColor"};
constexpr const char16* kPluginName = u"turbopixel";
constexpr const char8* kPluginEntry = "BitmapFilterEntry";
constexpr const char8* kPluginExit = "BitmapFilterExit";

/// Keeps the code that holds `function` mapped for the rest of the process. A plug-in's filters may outlive its
/// registry, and their code must outlive them.
void keepCodeMapped(void* function) {
    // `dladdr` finds the file that holds the address. `RTLD_NOLOAD` then reaches only a library
    // that is already loaded, and `RTLD_NODELETE` keeps it mapped after the last `dlclose`.
    Dl_info info{};
    if (dladdr(function, &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

BitmapFilterFactory::BitmapFilterFactory(FUnknown* context) : context(context) {
    for (const char8* name : kBuiltinNames)
        registerFilter(BitmapFilterImplementation::createBuiltinFilter, name);
    plugin = makeOwned<FDynLibrary>();
    openPlugin();
}

void BitmapFilterFactory::openPlugin() {
    if (!plugin->init(kPluginName, true))
        return;
    const auto entry = reinterpret_cast<PluginEntry>(plugin->getProcAddress(kPluginEntry));
    if (!entry)
        return;
    // Pinned before the entry runs, because the entry may register creators that point into this
    // code.
    keepCodeMapped(reinterpret_cast<void*>(entry));
    entry(this, plugin->getHandle());
}

BitmapFilterFactory::~BitmapFilterFactory() {
    // The exit function is code of the plug-in, so it must run while `plugin` is still held. The
    // table still exists too, so filters can be unregistered here.
    if (const auto exit = reinterpret_cast<PluginExit>(plugin ? plugin->getProcAddress(kPluginExit) : nullptr))
        exit(this);
    plugin = nullptr;
}

IBitmapFilter* BitmapFilterFactory::createFilter(const char8* name) {
    if (!name)
        return nullptr;
    const BitmapFilterCreator creator = guarded([&] { return table.lookupValue(String(name)); });
    return creator ? creator(name, context) : nullptr;
}

int32 BitmapFilterFactory::getFilterCount() {
    return table.total();
}

const char8* BitmapFilterFactory::getFilterName(int32 index) {
    const char8* name = table.at(index).key.text8();
    return name ? name : "";
}

ResultCode BitmapFilterFactory::registerFilter(BitmapFilterCreator creator, const char8* name) {
    if (!creator || !name)
        return resultInvalidArgument;
    return guarded([&] {
        String key(name);
        // An earlier entry of this name goes first, so the latest registration wins: a plug-in
        // that registers "Tint" takes over from the software filter.
        table.remove({key});
        if (table.contains({key}))
            return resultFalse;
        table.add({std::move(key), creator});
        return resultOk;
    });
}

ResultCode BitmapFilterFactory::unregisterFilter(const char8* name) {
    if (!name)
        return resultInvalidArgument;
    return guarded([&] { return table.remove({String(name)}) ? resultOk : resultFalse; });
}

namespace BitmapFilterImplementation {
namespace {

template <typename Filter>
IPtr<FilterBase> make(IFactory* factory) {
    return adopt<FilterBase>(new Filter(factory, true));
}

} // namespace

IBitmapFilter* createBuiltinFilter(const char8* name, FUnknown* context) {
    if (!name)
        return nullptr;
    using Maker = IPtr<FilterBase> (*)(IFactory*);
    // The position of a name in `kBuiltinNames` picks the maker, so both arrays need the same
    // order; the assertion compares only their lengths. "Rotate" is at 5 and gives `make<Rotate>`.
    static constexpr Maker kMakers[] = {make<AdjustHSL>, make<Desaturate>, make<ReplaceColor>, make<Tint>,
                                        make<Mirror>,    make<Rotate>,     make<PNMScale>,     make<MeanColor>};
    static_assert(std::size(kMakers) == std::size(kBuiltinNames));
    const auto found = std::find_if(std::begin(kBuiltinNames), std::end(kBuiltinNames),
                                    [&](const char8* builtin) { return std::strcmp(name, builtin) == 0; });
    if (found == std::end(kBuiltinNames))
        return nullptr;
    return guarded([&]() -> IBitmapFilter* {
        const auto factory = query<IFactory>(context);
        const auto filter = kMakers[found - std::begin(kBuiltinNames)](factory.get());
        filter->setDefaults();
        // `detach` hands the caller a reference of its own, while `filter` drops the one from
        // construction.
        return share<IBitmapFilter>(filter.get()).detach();
    });
}

} // namespace BitmapFilterImplementation

IBitmapFilterFactory* createBitmapFilterFactory(FUnknown* context) {
    return guarded([&]() -> IBitmapFilterFactory* { return new BitmapFilterFactory(context); });
}

} // namespace Korvalune::Graphics
