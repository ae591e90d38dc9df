#include "kits/rtk/ReflectedType.h"

namespace Korvalune::RTK {

const IMethod* IReflectedType::findMethod(Core::StringView name) const {
    const IMethod* own = ownMethods.find(name);
    return own ? own : methodDelegates.find(name);
}

bool IReflectedType::hasBase(TypeId id) const {
    uint64 offset = 0;
    return findBaseOffset(id, offset);
}

bool IReflectedType::findBaseOffset(TypeId id, uint64& offset) const {
    // From the back: of a base that is reached twice, the later place counts.
    for (auto base = resolvedBases.rbegin(); base != resolvedBases.rend(); ++base) {
        if (base->first == id) {
            offset = base->second;
            return true;
        }
    }
    return false;
}

void ReflectedType::addBase(const IReflectedType* base, uint64 offset) {
    bases.push_back(base);
    baseOffsets.push_back(offset);
}

void ReflectedType::resolve(const void* instance) {
    collect(*this, 0, static_cast<const std::byte*>(instance));
    for (const auto& field : getFields()) {
        if (field->isReference())
            referenceFields.push_back(field.get());
    }
    bound = instance != nullptr;
}

void ReflectedType::collect(const IReflectedType& type, uint64 offset, const std::byte* instance) {
    for (size_t i = 0; i < type.bases.size(); ++i) {
        if (type.bases[i])
            collect(*type.bases[i], offset + type.baseOffsets[i], instance);
    }

    const void* part = instance ? instance + offset : nullptr;
    for (const auto& embedded : type.getEmbeddedFields()) {
        embedded->bind(part);
        for (const auto& inner : embedded->getEmbeddedType()->getFields())
            fields.add(std::make_unique<Fields::EmbeddedProxy>(embedded->cloneAt(offset), *inner));
    }
    for (const auto& field : type.getOwnFields()) {
        field->bind(part);
        fields.add(field->cloneAt(offset));
    }

    const bool isBase = &type != this;
    for (const auto& method : type.getOwnMethods()) {
        methods.push_back(isBase ? &methodDelegates.add(std::make_unique<Methods::MethodDelegate>(*method, offset))
                                 : method.get());
    }
    resolvedBases.emplace_back(type.getId(), offset);
    for (const auto& aggregate : type.ownAggregates)
        aggregates.push_back(aggregate.get());

    // A base without an instance of its own has only now learnt its offsets; its copies catch up.
    if (instance && isBase && !type.bound) {
        for (const auto& field : type.getFields())
            field->bind(nullptr);
        type.bound = true;
    }
}

} // namespace Korvalune::RTK
