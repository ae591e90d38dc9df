#include "kits/rtk/TypeTable.h"

#include "kits/Singleton.h"

namespace Korvalune::RTK {
namespace {

template <typename T>
void registerBasicType(Core::StringView name) {
    uint32 size = 0;
    if constexpr (!std::is_void_v<T>)
        size = sizeof(T);
    if (const TypeId id = typeIdOf<T>(); typeTable().isFree(id))
        registerValueType(id, name, size, std::make_unique<ValueCreator<T>>());
}

} // namespace

TypeTable::~TypeTable() {
    while (!slots.empty())
        slots.pop_back();
}

TypeId TypeTable::addSlot() {
    slots.emplace_back();
    return slotCount() - 1;
}

TypeTable::Entry* TypeTable::entry(TypeId id) {
    if (id == 0 || id >= slots.size())
        return nullptr;
    if (!slots[id])
        slots[id] = std::make_unique<Entry>();
    return slots[id].get();
}

template <typename T>
TypeTable::Entry* TypeTable::store(TypeId id, T Entry::*member, T value) {
    Entry* target = entry(id);
    if (target)
        target->*member = std::move(value);
    return target;
}

TypeTable::Entry* TypeTable::setName(TypeId id, Core::StringView name) {
    return store(id, &Entry::name, Core::String(name));
}

TypeTable::Entry* TypeTable::setSize(TypeId id, uint32 size) {
    return store(id, &Entry::size, size);
}

TypeTable::Entry* TypeTable::setReflector(TypeId id, std::unique_ptr<IReflector> reflector) {
    // The cached type dies with the reflector that is replaced.
    store<const IReflectedType*>(id, &Entry::reflectedType, nullptr);
    return store(id, &Entry::reflector, std::move(reflector));
}

TypeTable::Entry* TypeTable::setCreator(TypeId id, std::unique_ptr<IValueCreator> creator) {
    return store(id, &Entry::creator, std::move(creator));
}

const IReflectedType* TypeTable::getReflectedType(TypeId id) {
    Entry* found = getEntry(id);
    if (!found)
        return nullptr;
    if (!found->reflectedType && found->reflector)
        found->reflectedType = &found->reflector->getType();
    return found->reflectedType;
}

TypeTable& typeTable() {
    return Core::Singleton<TypeTable>::instance();
}

TypeId newTypeId() {
    return typeTable().addSlot();
}

bool registerValueType(TypeId id, Core::StringView name, uint32 size, std::unique_ptr<IValueCreator> creator) {
    TypeTable& table = typeTable();
    table.setName(id, name);
    table.setSize(id, size);
    table.setCreator(id, std::move(creator));
    return true;
}

TypeTable::Entry* registerReflector(TypeId id, uint32 size, std::unique_ptr<ReflectorBase> reflector,
                                    std::unique_ptr<IValueCreator> creator) {
    TypeTable& table = typeTable();
    reflector->setTypeId(id);
    table.setReflector(id, std::move(reflector));
    table.setSize(id, size);
    return table.setCreator(id, std::move(creator));
}

bool registerBasicTypes() {
    static const bool registered = [] {
        registerBasicType<void>("void");
        registerBasicType<bool>("bool");
        registerBasicType<char8>("int8");
        registerBasicType<int16>("int16");
        registerBasicType<int32>("int32");
        registerBasicType<int64>("int64");
        registerBasicType<uint8>("uint8");
        registerBasicType<uint16>("uint16");
        registerBasicType<uint32>("uint32");
        registerBasicType<uint64>("uint64");
        registerBasicType<float>("float");
        registerBasicType<double>("double");
        registerBasicType<char8*>("CharPtr8");
        registerBasicType<char16*>("CharPtr16");
        registerBasicType<Core::String>("Core::String");
        registerBasicType<Core::StringView>("Core::StringView");
        registerBasicType<Core::StringList>("Core::StringList");
        return true;
    }();
    return registered;
}

const IReflectedType* getReflectedType(TypeId id) {
    return typeTable().getReflectedType(id);
}

const Core::String& getTypeName(TypeId id) {
    static const Core::String noName;
    TypeTable::Entry* entry = typeTable().entry(id);
    if (!entry)
        return noName;
    if (entry->name.empty()) {
        const IReflectedType* type = getReflectedType(id);
        entry->name = type ? type->getName() : "type_" + std::to_string(id);
    }
    return entry->name;
}

void settleTypeNames() {
    for (TypeId id = 1; id < typeTable().slotCount(); ++id) {
        if (!typeTable().isFree(id))
            getTypeName(id);
    }
}

} // namespace Korvalune::RTK
