#include "tests/host/RawHost.h"

#include <gtest/gtest.h>

namespace RawHost {
namespace {

constexpr Id kUnknown{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
constexpr Id kFactory{0x8F42CCBF, 0x88AC43E5, 0xA075D378, 0x6D8ED9F9};
constexpr Id kFactory2{0x08944F1B, 0x8BB949CF, 0x8C067F74, 0x79CBB6A7};
constexpr Id kQuartzFactory{0x7123BD3D, 0xA49D49B2, 0x95CCF699, 0x38B28A3E};

TEST(EntryPoint, AnswersOnlyTheNameDefault) {
    const Library library;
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
    EXPECT_NE(quartz.pointer, factory.pointer);
    EXPECT_EQ(quartz.query(kUnknown).pointer, factory.query(kUnknown).pointer);

    const uint8_t unknownId[16] = {1};
    void* found = factory.pointer;
    EXPECT_EQ(factory.call(0, unknownId, &found), -1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(factory.call(0, unknownId, static_cast<void**>(nullptr)), 2);

    for (uint32_t count = 7; count > 0; --count)
        EXPECT_EQ(factory.release(), count - 1);
}

} // namespace
} // namespace RawHost
