#pragma once

#include "base/FObject.h"

// Process-wide objects that are released when the library is unloaded.

namespace Korvalune {

/// At unload the holder's object is released and the holder set to null. Ignored once that has happened.
/// Threads that register at the same time hold the registry's lock, which is recursive.
void registerSingleton(FObject** holder);
void lockSingletonRegistry();
void unlockSingletonRegistry();

bool singletonsReleased();
/// Releases the singletons in the order of their registration. Runs at unload.
void releaseSingletons();

} // namespace Korvalune
