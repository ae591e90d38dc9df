/*
 * Finds the size at which a font fills a 512-pixel render area, draws each requested glyph there
 * once and stores it as a distance field in one slice of an array texture. `getFontAtlas` looks an
 * atlas up by family, style and device, or has `create` fit the size and build it. `getGlyph` then
 * answers from its map, or grows the texture if needed, renders into the shared pixel buffer,
 * uploads the slice and records it. One mutex guards the glyph state of all atlases and another
 * the registry.
 */
#include "graphics/metal/FontAtlasManager.h"

#include "graphics/metal/DistanceField.h"
#include "platform/foundation/Guarded.h"
#include "platform/text/NSFont.h"

#include <cmath>
#include <mutex>
#include <string>

namespace Korvalune::Graphics::Metal {

namespace {

constexpr double kRenderSize = FontAtlasManager::kRenderSize;
// One byte per texel: 128 * 128 = 16384.
constexpr size_t kSliceBytes = FontAtlasManager::kCellSize * FontAtlasManager::kCellSize;
/// The glyph's left edge lies this many widths of "!" from the slice's left edge.
constexpr double kLeftMargin = 0.35;
/// The sample must fit with a quarter of the width of "!" to spare.
constexpr double kSampleMargin = 0.25;
// Mixes wide letters, a tall accented capital and descenders, so that the measured line height
// covers both extremes.
constexpr char16_t kSampleText[] = u"{\u01FAOJMQYZa@jmqywHello Apple, welcome";
constexpr UniChar kFirstPrivateUse = 0xE000;
constexpr UniChar kLastPrivateUse = 0xF8FF;
/// Bounds of the fitted size. Nothing that has ink fits above the upper one.
constexpr double kMaxFittedSize = 4096;
constexpr float kDefaultSize = 12;

/// All atlases share it: rendering, the distance field and the uploads are done under it.
std::mutex& glyphMutex() {
    static std::mutex mutex;
    return mutex;
}

// Answers a zero size when the string or its attributes cannot be made.
CGSize measure(std::u16string_view text, CTFontRef font) {
    const auto string = adopt(CFStringCreateWithCharacters(
        kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.data()), static_cast<CFIndex>(text.size())));
    const auto attributes = adopt(CFDictionaryCreateMutable(kCFAllocatorDefault, 1));
    if (!string || !attributes || !CFDictionarySetValue(attributes.get(), NSFontAttributeName, font))
        return {};
    return NSStringSizeWithAttributes(string.get(), attributes.get());
}

double bangWidthOf(CTFontRef font) {
    return std::ceil(measure(u"!", font).width);
}

/// What must fit into the render area: a typical letter of a sample text, the font's largest private-use letters,
/// or else its bounding box.
class SizingSample {
public:
    // Picks the kind of sample once, at the face's own size; `extentIn` then measures the same
    // sample at each candidate size. A font without "a" and without the first private-use
    // character keeps the bounding box.
    explicit SizingSample(CTFontRef font) {
        const NSFont* appKitFont = NSFont::fromCTFont(font);
        const auto covered = appKitFont ? appKitFont->coveredCharacterSet() : nullptr;
        if (covered && covered->characterIsMember(u'a')) {
            kind = Kind::text;
        } else if (covered && covered->characterIsMember(kFirstPrivateUse)) {
            kind = Kind::privateUse;
            // Starting below zero lets the first covered character win even if it measures 0, so
            // both characters are set once the loop is done. On a tie the earlier one stays.
            CGFloat widest = -1, tallest = -1;
            for (UniChar character = kFirstPrivateUse; character <= kLastPrivateUse; ++character) {
                if (!covered->characterIsMember(character))
                    continue;
                const CGSize size = measure({reinterpret_cast<const char16_t*>(&character), 1}, font);
                if (size.width > widest) {
                    widest = size.width;
                    widestCharacter = character;
                }
                if (size.height > tallest) {
                    tallest = size.height;
                    tallestCharacter = character;
                }
            }
        }
    }

    CGSize extentIn(CTFontRef font) const {
        switch (kind) {
        case Kind::text: {
            const CGSize size = measure(kSampleText, font);
            // The width is the average over the text, without its terminating zero, while the
            // height is that of the whole line.
            return {std::ceil(size.width / (std::size(kSampleText) - 1)), std::ceil(size.height)};
        }
        case Kind::privateUse:
            return {std::ceil(measure({reinterpret_cast<const char16_t*>(&widestCharacter), 1}, font).width),
                    std::ceil(measure({reinterpret_cast<const char16_t*>(&tallestCharacter), 1}, font).height)};
        default:
            return NSFont::fromCTFont(font) ? NSFont::fromCTFont(font)->boundingRectForFont().size : CGSize{};
        }
    }

private:
    enum class Kind { text, privateUse, boundingBox } kind = Kind::boundingBox;
    UniChar widestCharacter = 0, tallestCharacter = 0;
};

/// The largest size s0 + k, k whole, at which the sample fits into the render area. A fit at one size is taken to
/// mean a fit at every smaller one, so that a binary search finds it with a few fonts, whatever the start; the size
/// stays above 0 and at most `kMaxFittedSize`.
float findFittedSize(ICoreTextFont2& face, double start) {
    const SizingSample sample{face.getCTFont()};
    const auto fits = [&](double size) {
        const auto font = adopt(face.createCopy(size, nullptr));
        if (!font)
            return false;
        // With a "!" 120 wide the margin is 30, so the sample has to stay below 482 in both
        // directions.
        const double margin = bangWidthOf(font.get()) * kSampleMargin;
        const CGSize extent = sample.extentIn(font.get());
        return margin + extent.width < kRenderSize && margin + extent.height < kRenderSize;
    };
    // The smallest whole step that keeps the size above 0: a start of 12 gives -11, hence size 1,
    // and a start of 12.5 gives -12, hence 0.5.
    double lowest = std::floor(-start) + 1;
    double highest = std::floor(kMaxFittedSize - start);
    // When even the smallest size does not fit, it is returned all the same; the search below
    // needs a lower end that fits.
    if (!fits(start + lowest))
        return static_cast<float>(start + lowest);
    if (fits(start + highest))
        return static_cast<float>(start + highest);
    // `lowest` fits and `highest` does not, and each turn keeps it so. From a start of 12 the ends
    // are -11 and 4084, so the first size tried is 12 + 2036 = 2048; about twelve turns are
    // enough.
    while (highest - lowest > 1) {
        const double middle = std::floor((lowest + highest) / 2);
        (fits(start + middle) ? lowest : highest) = middle;
    }
    return static_cast<float>(start + lowest);
}

IPtr<MTLTexture> makeAtlasTexture(MTLDevice& device, uint32 slices) {
    return device.newTextureWithDescriptor({.pixelFormat = MTLPixelFormatR8Unorm,
                                            .width = FontAtlasManager::kCellSize,
                                            .height = FontAtlasManager::kCellSize,
                                            .textureType = MTLTextureType2DArray,
                                            .arrayLength = slices});
}

// Holds neither size, scale nor matrix: the face that first asks for a family and style supplies
// the size and matrix its atlas is built with.
struct FontAtlasKey {
    /// The family name followed by one code unit of the style.
    std::u16string name;
    const MTLDevice* device;

    bool operator==(const FontAtlasKey&) const = default;
};

struct FontAtlasKeyHash {
    size_t operator()(const FontAtlasKey& key) const {
        return std::hash<std::u16string>{}(key.name) ^ std::hash<const void*>{}(key.device);
    }
};

} // namespace

std::unique_ptr<FontAtlasManager> FontAtlasManager::create(IFontFace& face, uint32, const CGAffineTransform* matrix,
                                                           MTLDevice& device) {
    auto font = query<ICoreTextFont2>(&face);
    if (!font || !font->getCTFont())
        return nullptr;
    const double size = face.getSize();
    // A size that is infinite or NaN would spoil the search bounds, so the default replaces it.
    const float fitted = findFittedSize(*font, std::isfinite(size) ? size : kDefaultSize);
    // Two copies at the same size: the layout font leaves out the matrix, and the render font
    // applies it to the outlines.
    auto layoutFont = adopt(font->createCopy(fitted, nullptr));
    auto renderFont = adopt(font->createCopy(fitted, matrix));
    auto texture = makeAtlasTexture(device, kInitialCapacity);
    if (!layoutFont || !renderFont || !texture)
        return nullptr;
    return std::unique_ptr<FontAtlasManager>{new FontAtlasManager(std::move(font), fitted, std::move(layoutFont),
                                                                  std::move(renderFont), std::move(texture), device)};
}

// `spread` and `bangWidth` measure the `layoutFont` member, since the parameter has been moved
// from by then; the member has to stay declared before them. `spread` is half the width of "!"
// rounded up: 130.2 gives 131 and then 65.5.
FontAtlasManager::FontAtlasManager(IPtr<ICoreTextFont2> face, float fitted, IPtr<const CTFont> layout,
                                   IPtr<const CTFont> render, IPtr<MTLTexture> made, MTLDevice& gpu)
    : font(std::move(face)), fittedSize(fitted), layoutFont(std::move(layout)), renderFont(std::move(render)),
      spread(std::ceil(static_cast<float>(measure(u"!", layoutFont.get()).width)) * 0.5f), device(share(&gpu)),
      texture(std::move(made)), pixels(kRenderSize * kRenderSize), bangWidth(bangWidthOf(layoutFont.get())),
      ascent(CTFontGetAscent(renderFont.get())) {
    // Slices are handed out in ascending order, and `grow` relies on it.
    for (uint32 slice = 0; slice < capacity; ++slice)
        freeSlices.push_back(slice);
    const auto gray = adopt(CGColorSpaceCreateDeviceGray());
    // The context draws straight into `pixels`, one byte per pixel without row padding, so the
    // vector must not be resized while the context exists.
    context = adopt(
        CGBitmapContextCreate(pixels.data(), kRenderSize, kRenderSize, 8, kRenderSize, gray.get(), kCGImageAlphaNone));
    // Without antialiasing each pixel is fully inside or outside the outline, which gives the
    // distance field a sharp edge to measure from.
    CGContextSetAllowsAntialiasing(context.get(), false);
    CGContextSetShouldAntialias(context.get(), false);
    // Quartz puts the origin at the bottom. The shift and the flip move it to the top, so y = 10
    // addresses the tenth row below the buffer's first one.
    CGContextTranslateCTM(context.get(), 0, kRenderSize);
    CGContextScaleCTM(context.get(), 1, -1);
}

FontAtlasManager::~FontAtlasManager() = default;

std::optional<GlyphRecord> FontAtlasManager::getGlyph(uint16 glyph, MTLDevice& on) {
    const std::lock_guard lock{glyphMutex()};
    if (const auto found = glyphs.find(glyph); found != glyphs.end())
        return found->second;
    // Growing has to come before rendering, because `render` reads the front of `freeSlices`,
    // which is empty once the atlas holds as many glyphs as its capacity.
    if (glyphs.size() >= capacity && !grow(on))
        return std::nullopt;
    const GlyphRecord record = render(glyph);
    // A glyph without an outline, such as a space, has an all-zero box and nothing to upload. It
    // still takes a slice and a record, so it is not rendered again.
    if (!(record.uMin == 0 && record.vMax == 0))
        uploadDistanceField(record.slice);
    freeSlices.pop_front();
    return glyphs.emplace(glyph, record).first->second;
}

// Doubles the capacity, from 32 to 64 and so on. The members change only after all slices are
// copied, so a failure on the way leaves the atlas as it was; only a refused texture sets `full`,
// and a failed copy may be tried again.
bool FontAtlasManager::grow(MTLDevice& on) {
    if (full)
        return false;
    const uint32 larger = (capacity & 0x7FFFFFFFu) * 2;
    auto grown = makeAtlasTexture(on, larger);
    if (!grown) {
        full = true;
        return false;
    }
    std::vector<uint8> slice(kSliceBytes);
    const MTLRegion whole{{}, {kCellSize, kCellSize}};
    // Called when each slice is taken, so the glyph count is also the number of slices to copy,
    // from 0 upwards.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!texture->getBytes(slice.data(), kCellSize, whole, i) ||
            !grown->replaceRegion(whole, slice.data(), kCellSize, i))
            return false;
    }
    // Callers that fetched the old texture keep their own reference to it; glyph records stay
    // valid because slice numbers do not change.
    texture = std::move(grown);
    for (uint32 added = capacity; added < larger; ++added)
        freeSlices.push_back(added);
    capacity = larger;
    return true;
}

GlyphRecord FontAtlasManager::render(uint16 glyph) {
    ++renderedGlyphs;
    CGContextRef target = context.get();
    CGContextSetRGBFillColor(target, 0, 0, 0, 1);
    // The buffer still holds the previous glyph.
    CGContextFillRect(target, CGRectMake(0, 0, kRenderSize, kRenderSize));
    CGContextSetRGBFillColor(target, 1, 1, 1, 1);

    const CGGlyph glyphs[] = {glyph};
    CGRect bounds{};
    CTFontGetBoundingRectsForGlyphs(renderFont.get(), kCTFontOrientationHorizontal, glyphs, &bounds, 1);
    // Upright, with the left edge of the outline a margin from the slice's left edge and the baseline at the ascent.
    const CGAffineTransform placement{1, 0, 0, -1, -bounds.origin.x + bangWidth * kLeftMargin, ascent};
    const auto path = adopt(CTFontCreatePathForGlyph(renderFont.get(), glyph, &placement));
    CGRect box{};
    if (path) {
        CGContextAddPath(target, path.get());
        CGContextFillPath(target);
        // Pending drawing has to reach `pixels` before the distance field is computed from them.
        CGContextFlush(target);
        if (const CGRect found = CGPathGetPathBoundingBox(path.get()); !CGRectIsNull(found))
            box = found;
    }
    // Dividing by the render size makes the box independent of the oversampling: an edge at pixel
    // 128 of 512 becomes 0.25, the same place as texel 32 of 128. The slice is only read here;
    // `getGlyph` takes it off the queue.
    return {glyph,
            static_cast<float>(box.origin.x / kRenderSize),
            static_cast<float>(box.origin.y / kRenderSize),
            static_cast<float>((box.origin.x + box.size.width) / kRenderSize),
            static_cast<float>((box.origin.y + box.size.height) / kRenderSize),
            freeSlices.front()};
}

// Works on what `render` last left in `pixels`. Distances are taken at full render size and then
// averaged over blocks of 4 by 4, so each stored texel combines 16 of them.
void FontAtlasManager::uploadDistanceField(uint32 slice) {
    const auto field =
        boxAverage(computeDistanceField(pixels, kRenderSize, kRenderSize), kRenderSize, kRenderSize, kOversampling);
    std::vector<uint8> bytes(kSliceBytes);
    quantise(field, spread, bytes);
    texture->replaceRegion({{}, {kCellSize, kCellSize}}, bytes.data(), kCellSize, slice);
}

IPtr<MTLTexture> FontAtlasManager::getTexture() const {
    const std::lock_guard lock{glyphMutex()};
    return texture;
}

uint32 FontAtlasManager::getCapacity() const {
    const std::lock_guard lock{glyphMutex()};
    return capacity;
}

float FontAtlasManager::getUnderlinePosition() const {
    return static_cast<float>(CTFontGetUnderlinePosition(renderFont.get()));
}

float FontAtlasManager::getUnderlineThickness() const {
    return static_cast<float>(CTFontGetUnderlineThickness(renderFont.get()));
}

FontAtlasManager* getFontAtlas(IFontFace& font, uint32 scale, const CGAffineTransform* matrix, MTLDevice& device) {
    IFontDescription* family = font.getDescription();
    if (!family || !family->getName())
        return nullptr;
    FontAtlasKey key{family->getName(), &device};
    // The style is one extra code unit at the end of the name, so two styles of a family get
    // separate atlases.
    key.name.push_back(static_cast<char16_t>(font.getStyle()));

    // Destroyed at exit, before the GPU layer shuts down, since it is made after the first device.
    static struct Registry {
        std::mutex mutex;
        std::unordered_map<FontAtlasKey, std::unique_ptr<FontAtlasManager>, FontAtlasKeyHash> atlases;
    } registry;
    // Held while the atlas is built, so that two threads asking for the same new key do not both
    // build one.
    const std::lock_guard lock{registry.mutex};
    if (const auto found = registry.atlases.find(key); found != registry.atlases.end())
        return found->second.get();
    auto atlas = FontAtlasManager::create(font, scale, matrix, device);
    // A failure is not remembered, so the next call tries again.
    if (!atlas)
        return nullptr;
    // The registry owns the atlas through a pointer, so the returned address stays valid when the
    // map rehashes.
    return registry.atlases.emplace(std::move(key), std::move(atlas)).first->second.get();
}

} // namespace Korvalune::Graphics::Metal
