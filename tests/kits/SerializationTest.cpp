/*
 * Checks how single values and whole object trees become XML text and return from it. Shelves is a
 * small domain in which a Box holds further Boxes, and ShelfFormat is the format built on it. The
 * value tests fetch a serializer by type id from that shared format and call it through read() and
 * written(). The Archive test uses the same format to carry a tree through streams, and the last
 * test makes the XML modules by id.
 */
#include "kits/dtk/DomainModel.h"
#include "kits/dtk/Object.h"
#include "kits/stk/Archive.h"
#include "tests/support/Streams.h"

#include <gmock/gmock.h>

#include <cmath>

namespace Korvalune::STK::XML {
namespace {

using Testing::HostStream;

// A second domain shows that the kits know nothing of recordings.
class Shelves;

struct Thing : RTK::Derived<Thing, DTK::Object<Shelves, Thing>> {
    static void reflect(auto& type) { type.setName("Thing"); }
};

// The virtual destructor gives it a vtable pointer and therefore a size. An empty base could share
// its address with Thing, and a missing pointer adjustment would go unnoticed.
struct Padding {
    virtual ~Padding() = default;
};

/// Its `Thing` does not lie at its start.
struct Box : Padding, RTK::Derived<Box, Thing> {
    Core::String label;
    int32 scratch = 0;
    RTK::ChildList<Box> boxes;

    static void reflect(auto& type) {
        type.setName("Box")
            .addField("label", &Box::label)
            .addField("scratch", &Box::scratch, RTK::kEmbedUnderInnerNames, RTK::kTransientFlags)
            .addAggregate("boxes", &Box::boxes);
    }
};

// In C++ it derives from Thing, but the base it names for reflection is another one, so its
// reflected ancestry does not lead to the domain's root.
struct Stray : Thing {
    using ReflectedBase = RTK::IdentityBase<uint64>;
    static void reflect(auto& type) { type.setName("Stray"); }
};

class Shelves : public DTK::DomainModel<Thing> {
public:
    // Runs here because a virtual call reaches the setup() below only once the base is
    // constructed. By then strayAccepted has its initial value, which setup() may overwrite.
    Shelves() { initialize(); }

    // Starts as true, so that false proves that setup() ran and the registration was refused.
    bool strayAccepted = true;

private:
    void setup() override {
        registerBaseType<Thing>();
        registerType<Box>();
        strayAccepted = registerType<Stray>();
    }
};

struct ShelfFormat : DefaultSerialization<Thing> {
    ShelfFormat() { initFormat(Thing::getDomain()); }
};

const ShelfFormat& format() {
    return Core::Singleton<ShelfFormat>::instance();
}

// The result is dereferenced unchecked, so the format must have a serializer for T.
template <typename T>
const IValueSerializer& serializer() {
    return *format().findValueSerializer(RTK::typeIdOf<T>());
}

// `value` is what the target holds beforehand. Tests preset it to tell a serializer that writes a
// zero from one that leaves the target alone. For a pointer type the caller owns the array
// returned.
template <typename T>
T read(Core::StringView text, T value = {}) {
    EXPECT_TRUE(serializer<T>().read(text, &value));
    return value;
}

template <typename T>
std::string written(const T& value) {
    std::string text;
    EXPECT_TRUE(serializer<T>().write(&value, text));
    return text;
}

TEST(DefaultSerializers, ReadBooleansAndCharacters) {
    // Each target starts with the opposite value. Just these exact spellings mean false; other
    // text that is not empty, even "False" or " 0", means true.
    for (const char* text : {"0", "false", "FALSE"})
        EXPECT_FALSE(read(text, true)) << text;
    for (const char* text : {"1", "False", " 0", "no"})
        EXPECT_TRUE(read(text, false)) << text;
    EXPECT_FALSE(read("", false));
    EXPECT_EQ(read<char>("  xyz"), 'x');
    // Blanks alone hold no character, so the 7 stays.
    EXPECT_EQ(read<uint8>(" ", 7), 7);
    // A uint8 is treated as a character, not as a number.
    EXPECT_EQ(written<uint8>(65), "A");
    EXPECT_EQ(written<char>(0), std::string(1, '\0'));
}

// The standard stream supplies the expected values, so its rules for bad input hold here too. With
// 5 as the start, an int16 gives 5 for "", 0 for "ab", 12 for "12ab" and 32767 for "70000".
template <typename T>
void expectReadsLikeAStream(std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        T expected = 5;
        std::istringstream(text) >> expected;
        EXPECT_EQ(read<T>(text, 5), expected) << '"' << text << "\" as " << testing::internal::GetTypeName<T>();
    }
}

TEST(DefaultSerializers, ReadNumbersLikeAStream) {
    const auto integers = {"",
                           " \t",
                           "12ab",
                           "ab",
                           " -7",
                           "+7",
                           "-",
                           "--1",
                           "-1",
                           "0x10",
                           "70000",
                           "-32768",
                           "-32769",
                           "4294967296",
                           "-9223372036854775808",
                           "18446744073709551615",
                           "99999999999999999999",
                           "-99999999999999999999"};
    expectReadsLikeAStream<int16>(integers);
    expectReadsLikeAStream<uint16>(integers);
    expectReadsLikeAStream<int32>(integers);
    expectReadsLikeAStream<uint32>(integers);
    expectReadsLikeAStream<int64>(integers);
    expectReadsLikeAStream<uint64>(integers);
    // "0.001e60" is 1e57, which fits a double but exceeds a float, so the two types must part ways
    // on it.
    const auto decimals = {"",    " ",         "1.5x", " -.5", "+2E3",  "1,5",    ".",      "i",
                           "inf", "-Infinity", "nan",  "NaN;", "1e999", "-1e999", "1e-999", "0.001e60"};
    expectReadsLikeAStream<float>(decimals);
    expectReadsLikeAStream<double>(decimals);
}

// No text reads as a number that is not finite, not even what the writer gives for one.
TEST(DefaultSerializers, ReadTheWordsForInfinityAndNaNAsZero) {
    for (const double value : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        EXPECT_EQ(read<double>(written(value), 5), 0) << written(value);
        EXPECT_EQ(read<float>(written(value), 5), 0) << written(value);
    }
}

// A number turns to exponent form from 10^6 upwards and below 10^-4. Digits past the sixth are
// lost, so a double need not read back as the same value; integers are written in full.
TEST(DefaultSerializers, WriteSixSignificantDigits) {
    const std::pair<double, const char*> cases[] = {{1234567, "1.23457e+06"},
                                                    {100, "100"},
                                                    {0.0001, "0.0001"},
                                                    {0.00001, "1e-05"},
                                                    {1.0 / 3, "0.333333"},
                                                    {123456.7, "123457"},
                                                    {-1.2345678e-300, "-1.23457e-300"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(written(value), text);
    EXPECT_EQ(written(std::numeric_limits<int64>::min()), "-9223372036854775808");
    EXPECT_EQ(written(std::numeric_limits<uint64>::max()), "18446744073709551615");
}

TEST(DefaultSerializers, ConvertTextsAndIdLists) {
    // read() returns an array from new[], hence the unique_ptr to an array. The stray byte 0xFF
    // becomes U+FFFD, while the emoji takes two UTF-16 units.
    const std::unique_ptr<char16[]> wide(read<char16*>("aä€😀\xFF"));
    EXPECT_EQ(std::u16string(wide.get()), u"aä€😀\uFFFD");
    EXPECT_EQ(written(wide.get()), "aä€😀\uFFFD");
    // The view ends before the "c" without a terminator, so the serializer must go by its length
    // and terminate the copy itself.
    const std::unique_ptr<char[]> narrow(read<char*>(Core::StringView("abc", 2)));
    EXPECT_EQ(written(narrow.get()), "ab");
    using Ids = std::vector<uint64>;
    // Reading appends to what the list holds and skips empty pieces: 9 stays, then 1 and 2 follow.
    EXPECT_EQ(read("1||2|", Ids{9}), (Ids{9, 1, 2}));
    EXPECT_EQ(written(Ids{5, 7}), "5|7");
}

TEST(ObjectRefSerializer, HandsEachPieceToTheInnerSerializer) {
    struct Names : IReferenceList {
        size_t count() const override { return items.size(); }
        void clear() override { items.clear(); }
        void resize(size_t count) override { items.resize(count); }
        void* at(size_t index) override { return &items[index]; }
        const void* at(size_t index) const override { return &items[index]; }

        Core::StringList items{"old"};
    } names;
    const ObjectRefSerializer references(serializer<Core::String>(), 0);
    // Unlike the id list, this one replaces the old contents and keeps empty pieces, so the
    // closing bar yields a third, empty name.
    references.read("a|b|", &names);
    // Text made of blanks alone leaves the list as it was.
    references.read("  \t", &names);
    EXPECT_THAT(names.items, testing::ElementsAre("a", "b", ""));
    std::string text;
    references.write(&names, text);
    EXPECT_EQ(text, "a|b|");
}

TEST(DomainModel, RefusesATypeOutsideItsRoot) {
    EXPECT_FALSE(Thing::getDomain().strayAccepted);
    // Thing and Box are counted; the refused Stray leaves no entry behind.
    EXPECT_EQ(Thing::getDomain().getEntities().count(), 2u);
}

TEST(Archive, ServesAnyDomain) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const auto archiveOf = [](const char* xml) { return Archive<Thing>(format(), makeOwned<HostStream>(xml)); };
    const IPtr<Thing> root = archiveOf("<Box label='a' scratch='3'><Box label='b'/></Box>").read();
    ASSERT_TRUE(root);

    // The test keeps its own reference to the stream, so it can look at the bytes when the archive
    // is gone.
    auto stream = makeOwned<HostStream>();
    EXPECT_TRUE(Archive<Thing>(format(), stream).write(*root));
    // `scratch` was read as 3 but is transient, so a normal write leaves it out.
    EXPECT_EQ(stream->bytes, declaration + "<Box label=\"a\">\n\t<Box label=\"b\" />\n</Box>\n");

    EXPECT_TRUE(archiveOf("<Box scratch='4'/>").readInto(*root));
    // The element is never closed, so reading fails. The output below still shows 4, not 5: a
    // failed read must not touch the target.
    EXPECT_FALSE(archiveOf("<Box scratch='5'>").readInto(*root));
    stream = makeOwned<HostStream>();
    // The third argument lets transient fields through. The label "a" is gone, since the earlier
    // readInto() reset what its document did not mention.
    EXPECT_TRUE(Archive<Thing>(format(), stream, true).writeShallow(*root));
    EXPECT_EQ(stream->bytes, declaration + "<Box scratch=\"4\" />\n");
}

TEST(ModuleFactory, MakesEachModuleById) {
    const ModuleFactory& factory = Core::Singleton<ModuleFactory>::instance();
    EXPECT_TRUE(dynamic_cast<Xml::IWriter*>(factory.createModule(RTK::moduleIdOf<Xml::IWriter>()).module.get()));
    EXPECT_TRUE(dynamic_cast<Xml::IParser*>(factory.createModule(RTK::moduleIdOf<Xml::IParser>()).module.get()));
    // An unknown id gives an empty module rather than an exception.
    EXPECT_FALSE(factory.createModule(0).module);
}

} // namespace
} // namespace Korvalune::STK::XML
