/*
 * Checks how objects built from the interface templates, FObject and StringObject answer queries,
 * count references and die, and how singletons and interface ids behave. The test interfaces form
 * small inheritance chains, so one id can be reachable through several base classes and the exact
 * pointer returned matters. Reference counts are read by adding and releasing one reference. What
 * happens during destruction is recorded in a list of events, or on stderr when the process has to
 * exit.
 */
#include "base/FUnknownImpl.h"
#include "base/Singletons.h"
#include "base/StringObject.h"
#include "tests/support/Concurrently.h"

#include <gmock/gmock.h>

namespace Korvalune {
namespace {

using testing::ElementsAre;

template <uint32 Id, typename Base = FUnknown>
struct ITest : Base {
    // Hides the iid inherited from Base, so IFirst2 and IFirst have different ids although one
    // derives from the other.
    static constexpr UidBytes iid{Id, 0, 0, 1};
};

using IFirst = ITest<1>;
using IFirst2 = ITest<2, IFirst>;
using ISecond = ITest<3>;
using IThird = ITest<4>;
using ISecond2 = ITest<5, ISecond>;

struct Lower : Implements<Directly<IFirst2, ISecond>, Indirectly<IFirst>> {};
// Answers ISecond through its own ISecond2, although Lower has an ISecond base as well. The two
// are different subobjects at different addresses.
struct Upper : ImplementsImpl<Lower, Directly<IThird, ISecond2>, Indirectly<ISecond>> {};

// release answers the references that remain, which is the count before the addRef.
uint32 countOf(auto* object) {
    object->addRef();
    return object->release();
}

TEST(ImplementsImpl, AsksTheMostDerivedClassFirst) {
    const auto object = makeOwned<Upper>();
    Lower* lower = object.get();
    const struct {
        UidBytes id;
        void* subobject;
    } cases[] = {
        {FUnknown::iid, static_cast<IThird*>(object.get())},   {IThird::iid, static_cast<IThird*>(object.get())},
        {ISecond2::iid, static_cast<ISecond2*>(object.get())}, {ISecond::iid, static_cast<ISecond2*>(object.get())},
        {IFirst2::iid, static_cast<IFirst2*>(lower)},          {IFirst::iid, static_cast<IFirst2*>(lower)},
    };
    // One entry belongs to Upper's own bases and one to Lower's. Both must lead to the same
    // subobject for the same id, or the answer would depend on the pointer a caller happens to
    // hold.
    FUnknown* const entries[] = {static_cast<IThird*>(object.get()), static_cast<ISecond*>(lower)};
    for (const auto& [id, subobject] : cases) {
        for (FUnknown* entry : entries) {
            void* found = nullptr;
            ASSERT_EQ(entry->queryInterface(id, &found), resultOk);
            EXPECT_EQ(found, subobject);
            // Gives back the reference that the query added. The 1 that remains belongs to object.
            EXPECT_EQ(static_cast<FUnknown*>(found)->release(), 1u);
        }
    }
}

TEST(Objects, LeaveTheCountAloneWhenAQueryFails) {
    const IPtr<FUnknown> objects[] = {query<FUnknown>(makeOwned<Upper>()), makeOwned<FObject>(),
                                      query<IString>(makeOwned<StringObject>())};
    for (const auto& object : objects) {
        // Starts non-null, so the check below proves that a failed query clears the pointer.
        void* found = object.get();
        EXPECT_EQ(object->queryInterface(ITest<9>::iid, &found), resultNoInterface);
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(object->queryInterface(FUnknown::iid, nullptr), resultInvalidArgument);
        EXPECT_EQ(object->queryInterface(IString::iid, nullptr), resultInvalidArgument);
        EXPECT_EQ(countOf(object.get()), 1u);
    }
}

/// Takes a reference on itself while it dies, as an object does that hands itself to a callback.
template <typename Base>
struct Mortal : Base {
    explicit Mortal(std::vector<std::string>& events) : events(events) {}

    ~Mortal() override {
        // Raises the count and drops it again during destruction. If that second drop to zero
        // destroyed the object once more, "destructor" would be recorded twice for it.
        share(this).reset();
        events.push_back("destructor");
    }

    std::vector<std::string>& events;
};

struct Hooked : Mortal<Lower> {
    using Mortal::Mortal;
    // Records the call without deleting anything; the destructor still follows, so an override
    // need not free the object.
    void destroyInstance() override { events.push_back("hook"); }
};

TEST(Objects, DieOnceUnderConcurrentReleases) {
    constexpr int kThreads = 4;
    std::vector<std::string> events;
    for (FUnknown* object :
         std::initializer_list<FUnknown*>{static_cast<ISecond*>(new Hooked(events)), new Mortal<FObject>(events)}) {
        // A new object starts with one reference. Three more make four, one for each thread to
        // release.
        for (uint32 count = 2; count <= kThreads; ++count)
            EXPECT_EQ(object->addRef(), count);
        concurrently(kThreads, [&](int) {
            for (int i = 0; i < 1000; ++i)
                query<FUnknown>(object).reset();
            // The thread's own reference keeps the object alive during its queries, so the last of
            // the four releases destroys it.
            object->release();
        });
    }
    EXPECT_THAT(events, ElementsAre("hook", "destructor", "destructor"));
}

TEST(FObject, IsReachedFromEveryInterfaceAndKnowsItsNames) {
    const auto object = makeOwned<StringObject>();
    const auto text = query<IString>(object);
    const auto result = query<IStringResult>(text);
    EXPECT_NE(static_cast<void*>(text.get()), result.get());
    // The three references are held by object, text and result.
    EXPECT_EQ(countOf(object.get()), 3u);

    FObject* base = object.get();
    EXPECT_EQ(query<FObject>(text).get(), base);
    EXPECT_EQ(query<IDependent>(result).get(), base);
    EXPECT_TRUE(base->isSameObject(query<FUnknown>(text).get()));
    // isSameObject wants the pointer that a query for FUnknown gives. The IString pointer of the
    // same object does not match.
    EXPECT_FALSE(base->isSameObject(text.get()));
    EXPECT_TRUE(FObject::iid.isValid());

    EXPECT_STREQ(base->className(), "StringObject");
    EXPECT_TRUE(base->isA("StringObject"));
    // isA compares with the object's own class name, while isTypeOf with true also accepts a base
    // class.
    EXPECT_FALSE(base->isA("FObject"));
    EXPECT_TRUE(base->isTypeOf("FObject", true));
    EXPECT_FALSE(base->isTypeOf("fobject", true));
    EXPECT_FALSE(base->isTypeOf(nullptr, true));
}

TEST(Singletons, AreReleasedInOrderAtExitAndNotRegisteredAfterwards) {
    struct Named : FObject {
        explicit Named(const char* name) : name(name) {}

        ~Named() override {
            static FObject* late = new Named("late");
            // Registered while the singletons are being released, so it comes too late: "late"
            // must not appear in the output.
            registerSingleton(&late);
            std::fprintf(stderr, "%s:%d ", name, singletonsReleased());
        }

        const char* name;
    };
    const auto registerAndExit = [] {
        static FObject* holders[] = {new Named("one"), new Named("two")};
        // Registration must also work while the caller holds the registry lock; otherwise this
        // would hang.
        lockSingletonRegistry();
        for (FObject*& holder : holders)
            registerSingleton(&holder);
        unlockSingletonRegistry();
        // The exit code 0 shows that nothing is released before exit begins, while the destructors
        // already print 1.
        std::exit(singletonsReleased());
    };
    EXPECT_EXIT(registerAndExit(), testing::ExitedWithCode(0), "^one:1 two:1 $");
}

TEST(FUID, ConvertsBetweenWordsAndTexts) {
    const FUID id(0x8F42CCBF, 0x88AC43E5, 0xA075D378, 0x6D8ED9F9);
    EXPECT_EQ(static_cast<const UidBytes&>(id).bytes[0], 0x8F);
    uint32 words[4];
    id.toWords(words[0], words[1], words[2], words[3]);
    EXPECT_THAT(words, ElementsAre(0x8F42CCBF, 0x88AC43E5, 0xA075D378, 0x6D8ED9F9));

    char8 text[FUID::kPrintSize];
    id.toString(text);
    EXPECT_STREQ(text, "8F42CCBF88AC43E5A075D3786D8ED9F9");
    id.toRegistryString(text);
    EXPECT_STREQ(text, "{8F42CCBF-88AC-43E5-A075-D3786D8ED9F9}");
    id.print(text, FUID::kConstructor);
    EXPECT_STREQ(text, "FUID (0x8F42CCBF, 0x88AC43E5, 0xA075D378, 0x6D8ED9F9)");
    // The size includes the terminator, so 10 leaves nine characters.
    id.print(FUID::kDeclareUid, text, 10);
    EXPECT_STREQ(text, "DECLARE_U");
    testing::internal::CaptureStdout();
    id.print(7, nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DECLARE_CLASS_IID (Interface, 0x8F42CCBF, 0x88AC43E5, 0xA075D378, 0x6D8ED9F9)\n");

    FUID parsed;
    // The brackets and separators may be other characters, and the digits may be in lower case.
    EXPECT_TRUE(parsed.fromRegistryString("<8f42ccbf+88AC+43E5+A075+D3786D8ED9F9>"));
    // This text has 31 digits, one too few. A refused text leaves the previous id in place.
    EXPECT_FALSE(parsed.fromString("8F42CCBF88AC43E5A075D3786D8ED9F"));
    EXPECT_FALSE(parsed.fromRegistryString(nullptr));
    EXPECT_TRUE(parsed == id);
    // Each z counts as a zero digit, which leaves C0 and 46, the digits of FUnknown's id.
    EXPECT_TRUE(parsed.fromString("zzzzzzzzzzzzzzzzC0zzzzzzzzzzzz46"));
    EXPECT_TRUE(parsed == FUnknown::iid);
}

TEST(FUID, GeneratesDistinctIds) {
    FUID first, second;
    EXPECT_FALSE(first.isValid());
    ASSERT_TRUE(first.generate() && second.generate());
    EXPECT_TRUE(first.isValid());
    EXPECT_FALSE(first == second);
}

} // namespace
} // namespace Korvalune
