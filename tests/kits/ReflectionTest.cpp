/*
 * Exercises the type table, the fields and methods resolved from it, boxed values, entity lists
 * and reference counting. The sample records nest on purpose: Page inherits from Titled and
 * Framed, and Framed embeds Margins in three ways, so one resolved Page shows inherited, flattened
 * and whole fields side by side. Most tests get a type through reflected(), which registers it on
 * demand, and then apply its fields to plain objects by address. Two tests build their own
 * ReflectedType or ReflectedEntities instead, to reach states that registration does not show.
 */
#include "kits/rtk/EntityBase.h"
#include "kits/rtk/TypeBuilder.h"

#include <gmock/gmock.h>

namespace Korvalune::RTK {
namespace {

using testing::ElementsAre;

// May be called again for a type that is already registered and then gives the same object. The
// result is dereferenced unchecked, so T must be a type that ends up with a reflected type.
template <typename T>
const IReflectedType& reflected() {
    registerBasicTypes();
    registerType<T>();
    return *getReflectedType(typeIdOf<T>());
}

std::vector<std::string> fieldNames(const IReflectedType& type) {
    std::vector<std::string> names;
    for (const auto& field : type.getFields())
        names.push_back(field->getName());
    return names;
}

struct Margins {
    int32 left = 0;
    double right = 0;

    bool operator==(const Margins&) const = default;
    static void reflect(auto& type) {
        type.setName("Margins").addField("left", &Margins::left).addField("right", &Margins::right);
    }
};

struct Titled {
    Core::String title;

    bool operator==(const Titled&) const = default;
    static void reflect(auto& type) { type.setName("Titled").addField("title", &Titled::title); }
};

// Each Margins is embedded in another way: `flat` lends its fields under their own names,
// `composite` gives "outer-left" and "outer-right", and `whole` stays a single field.
struct Framed {
    uint32 border = 0;
    Margins flat, composite, whole;

    bool operator==(const Framed&) const = default;
    static void reflect(auto& type) {
        // Registers the embedded record here, so that a test may ask for Framed or Page alone.
        registerType<Margins>();
        type.setName("Framed")
            .addField("border", &Framed::border)
            .addField("flat", &Framed::flat)
            .addField("outer", &Framed::composite, kEmbedUnderCompositeNames, kTransientFlags)
            .addField("whole", &Framed::whole, kEmbedAsOneField);
    }
};

struct Page : Titled, Framed {
    // Hides Framed::border, so the resolved type has two fields with one name and a lookup has to
    // choose between them.
    int32 border = 0;

    static inline const IReflectedType* seenWhileBuilding = nullptr;

    bool operator==(const Page&) const = default;
    static void reflect(TypeBuilder<Page>& type) {
        // Taken before a name or field is set: the table must already hand out the final object
        // here, or a type that refers to itself could not be built.
        seenWhileBuilding = getReflectedType(typeIdOf<Page>());
        type.setName("Page").addBase<Titled>().addBase<Framed>().addField("border", &Page::border);
    }
};

TEST(TypeTable, NamesTypesAndKeepsTheFirstRegistration) {
    registerBasicTypes();
    // The basic type is there already, so this must not replace its name with a generated one.
    ensureValueType<uint64>();
    EXPECT_EQ(getTypeName(typeIdOf<uint64>()), "uint64");
    EXPECT_EQ(typeTable().getSize(typeIdOf<void>()), 0u);
    EXPECT_EQ(typeTable().getCreator(typeIdOf<double>())->create()->getTypeId(), typeIdOf<double>());
    EXPECT_EQ(reflected<IdentityBase<uint64>>().getName(), "IdentityBase_uint64");

    using Plain = std::array<uint8, 7>;
    // A type known only as a value gets a size and a name made from its id, but no creator.
    ensureValueType<Plain>();
    EXPECT_EQ(getTypeName(typeIdOf<Plain>()), "type_" + std::to_string(typeIdOf<Plain>()));
    EXPECT_EQ(typeTable().getSize(typeIdOf<Plain>()), 7u);
    EXPECT_EQ(typeTable().getCreator(typeIdOf<Plain>()), nullptr);
    // The call succeeds although the slot is taken, yet it changes nothing: the id still has no
    // reflected type.
    EXPECT_TRUE(registerType<Margins>(typeIdOf<Plain>()));
    EXPECT_EQ(getReflectedType(typeIdOf<Plain>()), nullptr);

    // Neither value is an id. Lookups answer with something empty, and setSize() must not create a
    // slot.
    for (const TypeId unknown : {0u, typeTable().slotCount()}) {
        EXPECT_EQ(getTypeName(unknown), "");
        EXPECT_EQ(typeTable().setSize(unknown, 1), nullptr);
        EXPECT_TRUE(typeTable().isFree(unknown));
    }
}

TEST(ReflectedType, ResolvesBasesAndEmbeddedRecordsInOrder) {
    const IReflectedType& type = reflected<Page>();
    EXPECT_EQ(Page::seenWhileBuilding, &type);
    // Bases come first, in the order they were added. Within Framed the embedded records precede
    // its own fields, even though `border` is added first; so index 5 is Framed's border and index
    // 7 is Page's.
    EXPECT_THAT(fieldNames(type),
                ElementsAre("title", "left", "right", "outer-left", "outer-right", "border", "whole", "border"));
    EXPECT_EQ(type.findField("flat"), nullptr);
    EXPECT_TRUE(type.findField("outer-left")->isTransient());
    EXPECT_FALSE(type.findField("left")->isTransient());
    EXPECT_TRUE(type.fieldAt(5).isSameField(*reflected<Framed>().findOwnField("border")));
    EXPECT_FALSE(type.fieldAt(5).isSameField(type.fieldAt(7)));

    Page page;
    // By name the most derived field wins; Framed's border can still be reached by its index.
    EXPECT_EQ(type.findField("border")->address(&page), &page.border);
    EXPECT_EQ(type.fieldAt(5).address(&page), &page.Framed::border);
    EXPECT_EQ(type.findField("outer-right")->address(&page), &page.composite.right);
    EXPECT_EQ(type.findField("whole")->address(&page), &page.whole);

    // An embedded record is not a base, so Margins is not found although its fields are part of
    // Page.
    uint64 offset = 1;
    EXPECT_FALSE(type.findBaseOffset(typeIdOf<Margins>(), offset));
    EXPECT_TRUE(type.findBaseOffset(typeIdOf<Framed>(), offset));
    EXPECT_EQ(offset, sizeof(Titled));
}

TEST(Field, SetsComparesBoxesAndResetsThroughAProxy) {
    const IField& field = *reflected<Page>().findField("right");
    Page page, other;
    const double value = 2.5;
    field.set(&page, &value);
    EXPECT_EQ(page.flat.right, 2.5);
    EXPECT_FALSE(field.equals(&page, &other));
    // The box holds its own copy: it still equals 2.5 after reset() has put the field back to 0.
    const auto box = field.getValue(&page);
    field.reset(&page);
    EXPECT_TRUE(field.equals(&page, &other));
    EXPECT_TRUE(box->clone()->equals(&value));
}

struct SetBorder : Method {
    SetBorder() : Method("setBorder", 0) {}

    // The cast from void* adjusts nothing, so the caller must pass the address of the Framed part.
    // The first argument must hold a uint32, as no type is checked.
    void invoke(void* object, Arguments arguments) const override {
        static_cast<Framed*>(object)->border = *static_cast<const uint32*>(arguments[0]->constData());
    }
};

TEST(ReflectedType, LendsItsInstanceAndOffsetToABase) {
    ReflectedType base, derived;
    base.addField(std::make_unique<Fields::Impl<Margins>>("whole", &Framed::whole));
    base.addMethod(std::make_unique<SetBorder>());
    // Resolving without an instance leaves the base without one until a derived type lends its
    // own.
    base.resolve(nullptr);
    EXPECT_FALSE(base.hasDefaultInstance());

    Page page;
    derived.addBase(&base, sizeof(Titled));
    // The base receives the Framed part of `page`, which starts sizeof(Titled) bytes in.
    derived.resolve(&page);
    EXPECT_TRUE(base.hasDefaultInstance());
    EXPECT_EQ(base.fieldAt(0).address(static_cast<Framed*>(&page)), &page.whole);

    AnyValue<uint32> argument(9);
    IAnyValue* const arguments[] = {&argument};
    // The whole Page is passed, but SetBorder expects a Framed. The method found through `derived`
    // has to add the base offset, or 9 would be written into the title.
    derived.findMethod("setBorder")->invoke(&page, arguments);
    EXPECT_EQ(page.Framed::border, 9u);
}

template <typename T>
bool boxEquals(const T& held, const T& other) {
    return AnyValue<T>(held).equals(&other);
}

// The double limit is 2^-52 itself, so a difference of exactly that passes and 2^-51 fails. It
// does not scale: 1e300 and 1e300 + 1e285 agree to about 15 digits and still differ. For floats
// the limit is about 1.19e-7, between 1e-7 and 2e-7.
TEST(AnyValue, ComparesFloatingPointWithinAnAbsoluteEpsilon) {
    using Floats = std::vector<float>;
    EXPECT_TRUE(boxEquals(1.0, 1.0 + 0x1p-52));
    EXPECT_FALSE(boxEquals(1.0, 1.0 + 0x1p-51));
    EXPECT_FALSE(boxEquals(1e300, 1e300 + 1e285));
    EXPECT_FALSE(boxEquals(std::nan(""), std::nan("")));
    EXPECT_TRUE(boxEquals(Floats{1, 0}, Floats{1, 1e-7f}));
    EXPECT_FALSE(boxEquals(Floats{1, 0}, Floats{1, 2e-7f}));
    EXPECT_FALSE(boxEquals(Floats{1, 0}, Floats{1}));
}

// Adding one type twice makes two entities with the ids 0 and 1, and the reference to the first
// must outlive the second addition. Names are case-sensitive.
TEST(ReflectedEntities, FindsTheLaterOfTwoEntitiesWithOneName) {
    ReflectedEntities entities;
    const ReflectedEntity& first = entities.addType(reflected<Page>());
    const ReflectedEntity& second = entities.addType(reflected<Page>());
    EXPECT_EQ(entities.findByName("Page"), &second);
    EXPECT_EQ(entities.findById(0), &first);
    EXPECT_EQ(entities.findTypeById(2), nullptr);
    EXPECT_EQ(entities.findTypeByName("page"), nullptr);
}

TEST(Reference, RunsItsHookOnceAndSurvivesReferencesTakenWhileDying) {
    struct Counted : Core::ReferenceImpl<> {
        explicit Counted(std::string& log) : log(log) {}
        // share() takes and drops a reference during destruction. If that drop counted down to
        // zero again, the object would be deleted twice.
        ~Counted() override {
            share(this);
            log += "deleted";
        }
        // The retain() here returns 0, not 1: once the count has reached zero, it no longer rises.
        void onFinalRelease() noexcept override { log += "final " + std::to_string(retain()) + ", "; }

        std::string& log;
    };
    std::string log;
    auto* object = new Counted(log);
    EXPECT_EQ(object->retain(), 2u);
    EXPECT_EQ(object->release(), 1u);
    EXPECT_EQ(object->release(), 0u);
    EXPECT_EQ(log, "final 0, deleted");
}

} // namespace
} // namespace Korvalune::RTK
