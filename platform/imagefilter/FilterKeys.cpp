/*
 * Defines the string constants that name filter attributes, attribute types, inputs, outputs and
 * categories. They are made by createAttributeKey() while static objects are set up, so static
 * initialisers in other files can't count on finding them set. The included declarations have to
 * come first, since a const object at namespace scope is otherwise private to its file.
 */
#include "platform/imagefilter/CIFilter.h"
#include "platform/text/AttributeKey.h"

using Korvalune::Platform::createAttributeKey;

const CFStringRef kCIAttributeFilterName = createAttributeKey("CIAttributeFilterName");
const CFStringRef kCIAttributeFilterCategories = createAttributeKey("CIAttributeFilterCategories");
const CFStringRef kCIAttributeClass = createAttributeKey("CIAttributeClass");
const CFStringRef kCIAttributeType = createAttributeKey("CIAttributeType");
const CFStringRef kCIAttributeDefault = createAttributeKey("CIAttributeDefault");
const CFStringRef kCIAttributeMin = createAttributeKey("CIAttributeMin");
const CFStringRef kCIAttributeMax = createAttributeKey("CIAttributeMax");
const CFStringRef kCIAttributeSliderMin = createAttributeKey("CIAttributeSliderMin");
const CFStringRef kCIAttributeSliderMax = createAttributeKey("CIAttributeSliderMax");

// The catalog stores the addresses of these and of the categories, and reads the strings when
// describe() runs.
const CFStringRef kCIAttributeTypeScalar = createAttributeKey("CIAttributeTypeScalar");
const CFStringRef kCIAttributeTypeDistance = createAttributeKey("CIAttributeTypeDistance");
const CFStringRef kCIAttributeTypeAngle = createAttributeKey("CIAttributeTypeAngle");
const CFStringRef kCIAttributeTypePosition = createAttributeKey("CIAttributeTypePosition");
const CFStringRef kCIAttributeTypeRectangle = createAttributeKey("CIAttributeTypeRectangle");

// FilterCatalog.cpp writes the two input keys as its own literals, so a spelling changed here has
// to change there too.
const CFStringRef kCIInputImageKey = createAttributeKey("inputImage");
const CFStringRef kCIInputBackgroundImageKey = createAttributeKey("inputBackgroundImage");
const CFStringRef kCIOutputImageKey = createAttributeKey("outputImage");

const CFStringRef kCICategoryBlur = createAttributeKey("CICategoryBlur");
const CFStringRef kCICategoryColorAdjustment = createAttributeKey("CICategoryColorAdjustment");
const CFStringRef kCICategoryColorEffect = createAttributeKey("CICategoryColorEffect");
const CFStringRef kCICategoryCompositeOperation = createAttributeKey("CICategoryCompositeOperation");
const CFStringRef kCICategoryGeometryAdjustment = createAttributeKey("CICategoryGeometryAdjustment");
const CFStringRef kCICategoryGenerator = createAttributeKey("CICategoryGenerator");
const CFStringRef kCICategoryGradient = createAttributeKey("CICategoryGradient");
const CFStringRef kCICategoryStillImage = createAttributeKey("CICategoryStillImage");
const CFStringRef kCICategoryBuiltIn = createAttributeKey("CICategoryBuiltIn");
