#pragma once

#include "kits/rtk/AnyValue.h"
#include "kits/rtk/Reflector.h"

namespace Korvalune::RTK {

/// What is known of each type, by id. It is filled by one thread while the library loads; after `settleTypeNames` any
/// thread may read it. An id that was never handed out has no entry and cannot get one.
class TypeTable : Core::NonCopyable {
public:
    struct Entry {
        uint32 size = 0;
        Core::String name;
        std::unique_ptr<IReflector> reflector;
        std::unique_ptr<IValueCreator> creator;
        /// Lives inside the reflector; null until it is first asked for.
        const IReflectedType* reflectedType = nullptr;
    };

    TypeTable() : slots(1) {}
    ~TypeTable();

    TypeId addSlot();
    uint32 slotCount() const { return static_cast<uint32>(slots.size()); }

    /// The id's entry, made empty when it has none.
    Entry* entry(TypeId id);
    Entry* getEntry(TypeId id) const { return id < slots.size() ? slots[id].get() : nullptr; }

    bool isFree(TypeId id) const { return !getEntry(id); }
    bool hasReflector(TypeId id) const { return !isFree(id) && slots[id]->reflector; }
    uint32 getSize(TypeId id) const { return isFree(id) ? 0 : slots[id]->size; }
    const IValueCreator* getCreator(TypeId id) const { return isFree(id) ? nullptr : slots[id]->creator.get(); }

    Entry* setName(TypeId id, Core::StringView name);
    Entry* setSize(TypeId id, uint32 size);
    Entry* setReflector(TypeId id, std::unique_ptr<IReflector> reflector);
    Entry* setCreator(TypeId id, std::unique_ptr<IValueCreator> creator);

    /// Builds the type on the first request; null for a type without a reflector.
    const IReflectedType* getReflectedType(TypeId id);

private:
    template <typename T>
    Entry* store(TypeId id, T Entry::*member, T value);

    std::vector<std::unique_ptr<Entry>> slots;
};

TypeTable& typeTable();

bool registerValueType(TypeId id, Core::StringView name, uint32 size, std::unique_ptr<IValueCreator> creator);
TypeTable::Entry* registerReflector(TypeId id, uint32 size, std::unique_ptr<ReflectorBase> reflector,
                                    std::unique_ptr<IValueCreator> creator);

/// Names the numbers and texts. The first registration of an id stays, so this comes before any field is declared.
bool registerBasicTypes();

const IReflectedType* getReflectedType(TypeId id);

/// The registered name, else that of the reflected type, else "type_" and the id. The entry keeps the answer.
const Core::String& getTypeName(TypeId id);

/// Builds and names every registered type, so that later lookups write nothing.
void settleTypeNames();

/// Enters a plain value type with its size, unless it is known already.
template <typename T>
bool ensureValueType() {
    const TypeId id = typeIdOf<T>();
    return !typeTable().isFree(id) || registerValueType(id, getTypeName(id), sizeof(T), nullptr);
}

} // namespace Korvalune::RTK
