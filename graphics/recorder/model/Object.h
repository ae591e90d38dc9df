#pragma once

#include "kits/dtk/Object.h"

namespace Korvalune::Graphics::Recorder {

class Domain;

/// The base of everything in a recording. Objects come from `createObject`, which links them to their entity.
///
/// Each type describes itself in `reflect`. Recordings are written and read through that description alone, so the
/// names in it, misspelt ones included, and the order of the declarations are the file format.
struct Object : RTK::Derived<Object, DTK::Object<Domain, Object>> {
    static void reflect(auto& type) { type.setName("Object"); }
};

} // namespace Korvalune::Graphics::Recorder
