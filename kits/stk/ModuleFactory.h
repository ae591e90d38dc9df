#pragma once

#include "kits/rtk/ModuleFactory.h"
#include "kits/xml/Modules.h"

namespace Korvalune::STK::XML {

/// Hands out XML writers and parsers by module id. The one in use is a `Core::Singleton`.
class ModuleFactory final : public RTK::ModuleFactory<Xml::IModule> {
public:
    ModuleFactory() {
        registerEntry<Xml::IWriter>();
        registerEntry<Xml::IParser>();
    }
};

} // namespace Korvalune::STK::XML
