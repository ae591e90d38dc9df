/*
 * Connects the XML interfaces to their default classes through provider slots, which the create
 * functions read on each call.
 */
#include "kits/xml/Modules.h"

#include "kits/Provider.h"
#include "kits/xml/Parser.h"
#include "kits/xml/Writer.h"

namespace Korvalune::Xml {
namespace {

template <typename Interface, typename Class>
void installDefaultProvider() {
    // Static, because the slot keeps its address after the function returns.
    static constexpr Core::DefaultProvider<Interface, Class> provider;
    // A provider that is already in the slot stays.
    if (!Core::providerSlot<Interface>)
        Core::providerSlot<Interface> = &provider;
}

// Initializing this constant is what runs the installation at load; its value is always true.
[[maybe_unused]] const bool installedAtLoad = (installDefaultProviders(), true);

} // namespace

void installDefaultProviders() {
    installDefaultProvider<IWriter, Writer>();
    installDefaultProvider<IParser, Parser>();
}

IPtr<IWriter> createWriter() {
    return Core::providerSlot<IWriter>->getMaker().make();
}

IPtr<IParser> createParser() {
    return Core::providerSlot<IParser>->getMaker().make();
}

} // namespace Korvalune::Xml
