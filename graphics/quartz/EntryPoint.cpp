/*
 * Chooses the graphics factory: only the name "default" is served, by Metal when
 * createMetalFactory gives a factory and by Quartz otherwise.
 */
#include "graphics/UpwardCalls.h"
#include "graphics/quartz/QuartzFactory.h"
#include "platform/foundation/Guarded.h"

#include <string_view>

using namespace Korvalune;
using namespace Korvalune::Graphics;

IFactory2* createGraphicsFactory(const char8* name) {
    if (!name || std::string_view{name} != "default")
        return nullptr;
    return guarded([]() -> IFactory2* {
        IFactory2* metal = createMetalFactory();
        return metal ? metal : new QuartzFactory;
    });
}
