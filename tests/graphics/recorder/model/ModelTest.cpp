/*
 * Checks the object model behind a recording: the registry that creates objects by type name, the
 * groups that own children, and the reflected access to those children. The group tests follow one
 * list through a chain of edits, so each expected order depends on all the calls before it.
 * Children carry small ids, which idsIn collects to show that order, and their parent pointer is
 * checked as they come and go.
 */
#include "graphics/recorder/model/Document.h"

#include <gmock/gmock.h>

namespace Korvalune::Graphics::Recorder {
namespace {

using testing::ElementsAre;

IPtr<Object> createByName(Core::StringView name) {
    const Domain& domain = Object::getDomain();
    // The result of findByName is dereferenced at once, so the name must be registered. A
    // registered type that is abstract gives null.
    return domain.createObject(*domain.getEntities().findByName(name));
}

IPtr<Command> commandWithId(uint64 id) {
    // DrawLine stands in for any command, since only the id matters to these tests.
    IPtr<Command> command = createObject<DrawLine>();
    command->id = id;
    return command;
}

std::vector<uint64> idsIn(const CommandList& list) {
    std::vector<uint64> ids;
    for (const IPtr<Command>& command : list)
        ids.push_back(command->id);
    return ids;
}

TEST(RecorderDomain, MakesEveryConcreteTypeUnderItsOwnName) {
    const RTK::ReflectedEntities& entities = Object::getDomain().getEntities();
    ASSERT_EQ(entities.count(), 49u);
    for (const auto& entity : entities) {
        SCOPED_TRACE(entity->getName());
        const IPtr<Object> object = createByName(entity->getName());
        // The entities with ids 0 to 2 are the abstract bases, which have neither instances nor a
        // default object. Another base type would shift this limit.
        const bool concrete = entity->getId() >= 3;
        ASSERT_EQ(object != nullptr, concrete);
        EXPECT_EQ(entity->getDefaultObject() != nullptr, concrete);
        // The id comes first even in derived types, so inherited fields precede a type's own.
        EXPECT_EQ(entity->getType().fieldAt(0).getName(), "id");
        if (concrete) {
            EXPECT_EQ(object->getEntity(), entity.get());
            EXPECT_EQ(object->getTypeId(), entity->getType().getId());
        }
    }
}

TEST(RecorderDomain, SettlesEveryTypeNameAtLoad) {
    // Ids start at 1, and a slot may be empty, in which case getEntry gives null.
    for (RTK::TypeId id = 1; id < RTK::typeTable().slotCount(); ++id) {
        if (const RTK::TypeTable::Entry* entry = RTK::typeTable().getEntry(id)) {
            EXPECT_NE(entry->name, "") << id;
        }
    }
}

TEST(RecorderDomain, GivesEachCommandItsKind) {
    // The order of the names is the numbering of CommandKind, from DrawLine as 0 to FillMesh as
    // 24. A new command has to be named at its own position.
    std::istringstream names(
        "DrawLine DrawRect DrawEllipse DrawPath DrawString DrawBitmap DrawBitmapStreched ClearRect "
        "SetDrawAntialiased SetPenColor SetPenWidth SetLineStyle SetBrushColor ConcatTransformMatrix SetClip "
        "SaveGlobalState RestoreGlobalState DrawFastLines DrawFastRects FillRectWithBitmap SetClippingMask "
        "DrawLinearGradient DrawRadialGradient DrawBitmapExt2 FillMesh");
    uint32 kind = 0;
    for (std::string name; names >> name; ++kind)
        EXPECT_EQ(static_cast<Command&>(*createByName(name)).kind, CommandKind{kind}) << name;
    // After the loop kind is 25, one past the last real command, and that is what a bare Command
    // carries.
    EXPECT_EQ(Command().kind, CommandKind{kind});
}

TEST(Group, KeepsOrderAndParents) {
    const IPtr<CommandList> list = createObject<CommandList>();
    EXPECT_EQ(list->begin(), nullptr);
    for (const uint64 id : {1, 2, 3, 4})
        EXPECT_EQ((*list->append(commandWithId(id)))->parent, list.get());
    // The fourth command is now in the list twice, at the front and at the end. The argument
    // refers to an element of the very list that the insertion moves around.
    list->insert(0, list->items()[3]);
    // An index past the end appends.
    list->insert(99, commandWithId(5));
    EXPECT_EQ(list->append(nullptr), nullptr);
    EXPECT_THAT(idsIn(*list), ElementsAre(4, 1, 2, 3, 4, 5));

    // The ids run from 4, 1, 2, 3, 4, 5 to 4, 2, 3, 4, 5, so index 5 is just out of range on the
    // next line. Removing id 4 then takes only the first of the two.
    EXPECT_EQ(list->removeAt(1)->parent, nullptr);
    EXPECT_EQ(list->removeAt(5), nullptr);
    EXPECT_EQ(list->removeById(4)->id, 4u);
    EXPECT_EQ(list->removeById(9), nullptr);
    // In both calls the list holds the only reference, which the argument is.
    EXPECT_EQ(list->remove(list->items()[1]), std::pair(true, 1u));
    EXPECT_TRUE(list->replace(list->items()[0], commandWithId(6)));
    EXPECT_FALSE(list->replace(commandWithId(9), commandWithId(7)));
    EXPECT_THAT(idsIn(*list), ElementsAre(6, 4, 5));

    // This reference keeps the command alive past clear, so that its parent can still be read.
    const IPtr<Command> kept = list->items()[0];
    EXPECT_EQ(kept->parent, list.get());
    list->clear();
    EXPECT_EQ(kept->parent, nullptr);
    EXPECT_EQ(list->count(), 0u);
}

TEST(Group, MatchesByIdAndNotByAddress) {
    const IPtr<CommandList> list = createObject<CommandList>();
    list->append(commandWithId(0));
    const IPtr<Command> second = *list->append(commandWithId(0));
    // Both commands have id 0, so the search stops at the first one even though the second was
    // passed in.
    EXPECT_EQ(list->remove(second), std::pair(true, 0u));
    EXPECT_THAT(list->items(), ElementsAre(second));
}

TEST(Aggregates, ListHoldsVisitsAndHandsOutChildren) {
    const IPtr<CommandList> list = createObject<CommandList>();
    const auto& commands = RTK::getAggregateList<Object>(list->getType()).at(0);
    // An empty list never calls the function, so an empty one does no harm, and the visit counts
    // as completed.
    EXPECT_TRUE(commands.forEach(*list, {}));
    for (const uint64 id : {1, 2, 3})
        commands.add(*list, commandWithId(id));
    commands.insert(*list, 1, commandWithId(4));

    std::vector<uint64> visited;
    // Returning false stops the walk, and forEach passes that on. With the order 1, 4, 2, 3 it
    // ends at 2 and never reaches 3.
    EXPECT_FALSE(commands.forEach(*list, [&](Object& child) {
        EXPECT_EQ(child.parent, list.get());
        return visited.emplace_back(child.id) != 2;
    }));
    EXPECT_THAT(visited, ElementsAre(1, 4, 2));

    IPtr<Object> removed;
    commands.remove(*list, 0, nullptr);
    commands.remove(*list, 1, &removed);
    // Only two children are left, so index 2 is out of range and removed keeps the command from
    // the call before.
    commands.remove(*list, 2, &removed);
    EXPECT_EQ(removed->id, 2u);
    EXPECT_EQ(removed->parent, nullptr);
    EXPECT_THAT(idsIn(*list), ElementsAre(4, 3));
}

TEST(Aggregates, SingleReplacesItsChild) {
    const IPtr<Document> document = newDocument();
    const auto& fonts = RTK::getAggregateList<Object>(document->getType()).at(0);
    const IPtr<FontList> replacement = createObject<FontList>();
    // A single child has just one place, so the index 5 is ignored and the old font list is
    // replaced.
    fonts.insert(*document, 5, replacement);
    EXPECT_EQ(document->fonts, replacement);
    EXPECT_EQ(replacement->parent, document.get());
    fonts.remove(*document, 0, nullptr);
    EXPECT_EQ(fonts.count(*document), 0u);
    EXPECT_EQ(replacement->parent, nullptr);
}

} // namespace
} // namespace Korvalune::Graphics::Recorder
