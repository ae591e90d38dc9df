#pragma once

#include "graphics/recorder/model/Object.h"
#include "kits/stk/DefaultSerialization.h"

namespace Korvalune::Graphics::Recorder {

/// The format of recordings. The one instance is made while the library loads, and may be read from any thread.
class XML final : public STK::XML::DefaultSerialization<Object> {
public:
    XML();

    static const XML& instance() { return Core::Singleton<XML>::instance(); }

private:
    void registerSerializers() override;
};

} // namespace Korvalune::Graphics::Recorder
