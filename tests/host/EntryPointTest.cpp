/*
 * Uses the built library the way a foreign host would: it loads the file, asks for a factory by
 * name, and calls everything through numbered slots of raw function tables. The Object wrapper
 * doesn't release by itself, so each test pairs its references by hand and checks that the last
 * release answers 0. drawThroughTables is the common path, from bitmap and path to device and
 * pixels, and is run once for its result and many times to find memory that stays behind.
 * ObjectList goes the other way and gives the library a table implemented here.
 */
#include "tests/host/RawHost.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace RawHost {
namespace {

// The id of COM's IUnknown. Asking for it identifies an object, whichever of its interfaces one
// holds.
constexpr Id kUnknown{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
constexpr Id kFactory{0x8F42CCBF, 0x88AC43E5, 0xA075D378, 0x6D8ED9F9};
constexpr Id kFactory2{0x08944F1B, 0x8BB949CF, 0x8C067F74, 0x79CBB6A7};
constexpr Id kQuartzFactory{0x7123BD3D, 0xA49D49B2, 0x95CCF699, 0x38B28A3E};
constexpr Id kBitmap{0x742D5252, 0x57414C5E, 0xBF18C465, 0x9BE2BDC1};
constexpr Id kDrawDevice{0x6E727823, 0x381641DB, 0x901FDD22, 0x7B17F153};

TEST(EntryPoint, AnswersOnlyTheNameDefault) {
    const Library library;
    // The names miss "default" by case, by one character more or less, or altogether. The cast
    // gives the list a single element type, which a bare nullptr would prevent.
    for (const char* name : {static_cast<const char*>(nullptr), "", "Default", "default ", "defaults", "defaul"})
        EXPECT_EQ(library.createFactory(name).pointer, nullptr) << (name ? name : "null");
}

TEST(EntryPoint, HandsOutAFactoryThatCountsAndAnswersQueries) {
    const Library library;
    const Object factory = library.createFactory();
    ASSERT_NE(factory.pointer, nullptr);
    EXPECT_EQ(factory.addRef(), 2u);
    EXPECT_EQ(factory.query(kFactory).pointer, factory.pointer);
    EXPECT_EQ(factory.query(kFactory2).pointer, factory.pointer);
    const Object quartz = factory.query(kQuartzFactory);
    // The Quartz interface has an address of its own but belongs to the same object, as the next
    // line shows by asking both for their identity.
    EXPECT_NE(quartz.pointer, factory.pointer);
    EXPECT_EQ(quartz.query(kUnknown).pointer, factory.query(kUnknown).pointer);

    const uint8_t unknownId[16] = {1};
    // A pointer that isn't null beforehand shows that a failed query clears it.
    void* found = factory.pointer;
    EXPECT_EQ(factory.call(0, unknownId, &found), -1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(factory.call(0, unknownId, static_cast<void**>(nullptr)), 2);

    // Seven references are open: one from creation, one from addRef and five from the successful
    // queries, two of them in the identity check. The failed queries must not have added any.
    for (uint32_t count = 7; count > 0; --count)
        EXPECT_EQ(factory.release(), count - 1);
}

// The slots of the objects below, as the interfaces declare them.
enum FactorySlot { kGetBitmapFactory = 3, kCreateGraphicsPath = 6, kCreateOffscreenDrawDevice = 7 };
// Slots 0 to 2 of every table are query, addRef and release, so an interface's own methods start
// at 3. A method inserted in an interface shifts all the numbers after it.
enum BitmapFactorySlot { kCreateBitmap = 5, kEnumerateCodecs = 6 };
enum BitmapSlot { kGetSize = 3, kLockPixels = 4 };
enum AccessorSlot { kGetPixelFormat = 3, kGetBytesPerRow = 4, kGetAddress = 5 };
enum PathSlot { kCreateAccessor = 3, kGetBounds = 4 };
enum PathAccessorSlot { kBeginFigure = 3, kCloseFigure = 4, kAddLine = 5 };
enum DeviceSlot { kDrawRect = 4, kDrawPath = 6, kSetBrushColor = 15 };

// These three structs cross the library boundary as raw memory or by value, so the order and type
// of their members are part of the contract.
struct Point {
    double x, y;
};
struct Size {
    double width, height;
};
struct Rect {
    double x, y, width, height;
};

/// Paints a blue square and a red band through raw tables, and reads the pixels back as 0xAARRGGBB.
std::vector<uint32_t> drawThroughTables(const Object& factory) {
    const Object bitmaps{factory.call<void*>(kGetBitmapFactory)};
    EXPECT_NE(bitmaps.pointer, nullptr);
    const Size size{8, 8};
    const Object bitmap{bitmaps.call<void*>(kCreateBitmap, &size)};
    EXPECT_NE(bitmap.query(kBitmap).pointer, nullptr);
    // Gives back the reference that the query on the line before added; otherwise the final
    // release couldn't reach 0.
    bitmap.release();
    const auto [width, height] = bitmap.call<Size>(kGetSize);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 8);

    const Object path{factory.call<void*>(kCreateGraphicsPath)};
    const Object figure{path.call<void*>(kCreateAccessor)};
    // The band covers the full width from y = 6 to y = 8, which the bounds below confirm.
    const Point corners[] = {{0, 6}, {8, 6}, {8, 8}, {0, 8}};
    // The figure begins at the first corner, so the loop adds lines only to the other three, and
    // closing it draws the last edge.
    EXPECT_EQ(figure.call(kBeginFigure, &corners[0], 1u), 0);
    for (const Point& corner : std::span(corners).subspan(1))
        EXPECT_EQ(figure.call(kAddLine, &corner), 0);
    EXPECT_EQ(figure.call(kCloseFigure, 1), 0);
    figure.release();
    Rect bounds{};
    EXPECT_EQ(path.call(kGetBounds, &bounds), 0);
    EXPECT_EQ(bounds.y, 6);
    EXPECT_EQ(bounds.height, 2);

    const Object device{factory.call<void*>(kCreateOffscreenDrawDevice, bitmap.pointer)};
    EXPECT_NE(device.query(kDrawDevice).pointer, nullptr);
    device.release();
    const int32_t fill = 2;
    const Rect square{2, 2, 4, 4};
    EXPECT_EQ(device.call(kSetBrushColor, 0xFF0000FFu), 0);
    EXPECT_EQ(device.call(kDrawRect, &square, fill), 0);
    EXPECT_EQ(device.call(kSetBrushColor, 0xFFFF0000u), 0);
    // The typed null passes a full pointer to the raw call for the argument that is not used.
    EXPECT_EQ(device.call(kDrawPath, path.pointer, fill, static_cast<const void*>(nullptr)), 0);
    // The device has to be gone before the pixels are locked, so that everything drawn has arrived
    // in the bitmap.
    EXPECT_EQ(device.release(), 0u);
    EXPECT_EQ(path.release(), 0u);

    const Object pixels{bitmap.call<void*>(kLockPixels, 0u)};
    // The byte of each channel in a pixel, from the most significant one of 0xAARRGGBB down, for each format.
    constexpr int kChannelBytes[4][4] = {{0, 1, 2, 3}, {3, 0, 1, 2}, {0, 3, 2, 1}, {3, 2, 1, 0}};
    const auto format = pixels.call<uint32_t>(kGetPixelFormat);
    EXPECT_LT(format, 4u);
    // EXPECT_LT doesn't stop the test, so the remainder keeps an unexpected format from reading
    // outside the table.
    const auto* order = kChannelBytes[format % 4];
    const auto rowBytes = pixels.call<uint32_t>(kGetBytesPerRow);
    // Eight pixels of four bytes need 32. A row may be longer, which is why each row's address is
    // asked for separately.
    EXPECT_GE(rowBytes, 32u);
    std::vector<uint32_t> result;
    for (uint32_t row = 0; row < 8; ++row) {
        const auto* bytes = pixels.call<const uint8_t*>(kGetAddress, row);
        for (int column = 0; column < 8; ++column) {
            uint32_t pixel = 0;
            // With the order 3, 0, 1, 2 the stored bytes FF 00 00 FF are read as alpha FF, then
            // FF, 00, 00, which gives 0xFFFF0000.
            for (int channel = 0; channel < 4; ++channel)
                pixel = pixel << 8 | bytes[4 * column + order[channel]];
            result.push_back(pixel);
        }
    }
    // Row 8 is one past the last, and the accessor answers null for it.
    EXPECT_EQ(pixels.call<void*>(kGetAddress, 8u), nullptr);
    EXPECT_EQ(pixels.release(), 0u);
    EXPECT_EQ(bitmap.release(), 0u);
    return result;
}

std::vector<uint32_t> expectedPixels() {
    // Zero stands for untouched, fully transparent pixels.
    std::vector<uint32_t> expected(64, 0);
    // The square at 2,2 with a size of 4 covers rows and columns 2 to 5, so its first pixel is at
    // index 8 * 2 + 2 = 18. The band starts with row 6, at index 48.
    for (int y = 2; y < 6; ++y)
        std::fill_n(expected.begin() + 8 * y + 2, 4, 0xFF0000FF);
    std::fill(expected.begin() + 48, expected.end(), 0xFFFF0000);
    return expected;
}

TEST(EntryPoint, DrawsOnABitmapThroughTheTablesAlone) {
    const Library library;
    const Object factory = library.createFactory();
    EXPECT_EQ(drawThroughTables(factory), expectedPixels());
    // The count reaches 0 only if none of the objects used for drawing still holds the factory.
    EXPECT_EQ(factory.release(), 0u);
}

/// A host's object list as a bare table, which keeps what it is given with a reference.
struct ObjectList {
    using Self = ObjectList*;
    // The list offers no further interfaces, so each query clears the result and fails.
    static int32_t queryInterface(Self, const uint8_t*, void** found) {
        *found = nullptr;
        return 2;
    }
    // References aren't counted, because the list lives on the stack and its scope decides its
    // life.
    static uint32_t addRef(Self) { return 1; }
    static uint32_t release(Self) { return 1; }
    static int32_t getCount(Self self) { return static_cast<int32_t>(self->objects.size()); }
    static void* getAt(Self self, int32_t index) { return self->objects.at(index).pointer; }
    static int32_t add(Self self, void* object) {
        self->objects.push_back({object});
        // The caller may release the object after this call, so the list takes its own reference,
        // which the destructor gives back.
        self->objects.back().addRef();
        return 0;
    }

    ~ObjectList() {
        for (const Object& object : objects)
            object.release();
    }

    // The order is the slot order: the three base methods, then getCount, getAt and add as 3, 4
    // and 5.
    static inline void* const kTable[] = {reinterpret_cast<void*>(queryInterface), reinterpret_cast<void*>(addRef),
                                          reinterpret_cast<void*>(release),        reinterpret_cast<void*>(getCount),
                                          reinterpret_cast<void*>(getAt),          reinterpret_cast<void*>(add)};
    // Has to stay the first data member, because a caller takes the address of the object as the
    // address of its table pointer.
    void* const* table = kTable;
    std::vector<Object> objects;
};

TEST(EntryPoint, CodecsAnswerTheirAbilitiesAsTheirBitsInTheReturnRegister) {
    enum CodecSlot { kGetTypeIdentifier = 6, kCanDecode = 7, kCanEncode = 8 };
    const Library library;
    const Object factory = library.createFactory();
    const Object bitmaps{factory.call<void*>(kGetBitmapFactory)};
    {
        // The inner block ends the list's life, and with it its references to the codecs, before
        // the factory's last release and the unloading of the library.
        ObjectList list;
        ASSERT_EQ(bitmaps.call(kEnumerateCodecs, &list), 0);
        std::vector<std::pair<std::u16string, std::array<int, 2>>> abilities;
        for (const Object& codec : list.objects) {
            // The whole byte that a host reads as a boolean: it tests it for zero.
            abilities.emplace_back(
                codec.call<const char16_t*>(kGetTypeIdentifier),
                std::array<int, 2>{codec.call<uint8_t>(kCanDecode), codec.call<uint8_t>(kCanEncode)});
        }
        // A yes is any value but zero: decoding answers 1 and encoding 2. GIF can be decoded but
        // not encoded, so its second value is 0. The positions 0 and 2 depend on the order in
        // which the codecs are listed.
        EXPECT_EQ(abilities.at(0), (std::pair{std::u16string{u"public.png"}, std::array{1, 2}}));
        EXPECT_EQ(abilities.at(2), (std::pair{std::u16string{u"com.compuserve.gif"}, std::array{1, 0}}));
    }
    EXPECT_EQ(factory.release(), 0u);
}

/// Bytes that the process has taken from malloc and not given back.
long heapInUse() {
    return static_cast<long>(mallinfo2().uordblks);
}

TEST(EntryPoint, LoadsAndUnloadsRepeatedlyWithoutGrowing) {
    // The factory is released by hand before the round ends and the Library goes out of scope,
    // since its code must still be loaded for that call.
    const auto round = [] {
        const Library library;
        const Object factory = library.createFactory();
        EXPECT_EQ(drawThroughTables(factory), expectedPixels());
        factory.release();
    };
    // The first rounds may allocate things that are kept once for the process, so the measurement
    // starts after them.
    for (int warmUp = 0; warmUp < 10; ++warmUp)
        round();
    const long before = heapInUse();
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i)
        round();
    // Each load starts the library afresh, so what it fails to give back at unloading adds up here. The loader itself
    // keeps some tens of bytes a round for a library with thread-local storage; one lost object would be far more.
    EXPECT_LT(heapInUse() - before, kRounds * 256) << "bytes kept";
    // With RTLD_NOLOAD dlopen only finds a library that is already loaded, so null proves that the
    // last round really removed it.
    EXPECT_EQ(dlopen(KORVALUNE_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stayed loaded";
}

} // namespace
} // namespace RawHost
