#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IFactory.h"

/// The few calls from the Quartz backend into the folders above it. Each is defined where it belongs.
namespace Korvalune::Graphics {

/// A new Metal factory; null when the library was built without its shaders.
IFactory2* createMetalFactory();

/// Drops the GPU copies of a bitmap's content.
void dropBitmapTextures(BitmapUUID content) noexcept;

/// A new filter registry with the software filters and those of the plug-in. It keeps `context` without a reference.
IBitmapFilterFactory* createBitmapFilterFactory(FUnknown* context);

/// Registers the CoreImage filters of a category, or all of them when `category` is null.
void registerCoreImageFilters(IBitmapFilterFactory* registry, const char8* category);

/// A new recorder factory.
IDrawRecorderFactory* createDrawRecorderFactory();

} // namespace Korvalune::Graphics
