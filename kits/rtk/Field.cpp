#include "kits/rtk/Field.h"

namespace Korvalune::RTK {
namespace {

Core::String proxyName(const IField& outer, const IField& inner) {
    if (outer.isReference())
        return outer.getName();
    switch (outer.getKind()) {
    case kEmbedUnderInnerNames:
        return inner.getName();
    case kEmbedUnderCompositeNames:
        return outer.getName() + '-' + inner.getName();
    default:
        return {};
    }
}

} // namespace

Field::Field(Core::StringView name, TypeId typeId, std::unique_ptr<IFieldAddress> unboundAddress)
    : name(name), unboundAddress(std::move(unboundAddress)), typeId(typeId) {}

Field::Field(const Field& original, uint64 baseOffset)
    : name(original.name), offset(original.offset), baseOffset(baseOffset), typeId(original.typeId),
      flags(original.flags), embeddedType(original.embeddedType), origin(original.origin) {}

void Field::bind(const void* instance) {
    if (!unboundAddress) {
        offset = origin->getOffset();
    } else if (instance) {
        offset = static_cast<uint64>(static_cast<const std::byte*>(unboundAddress->address(instance)) -
                                     static_cast<const std::byte*>(instance));
        unboundAddress.reset();
    }
}

namespace Fields {

EmbeddedProxy::EmbeddedProxy(std::unique_ptr<IField> outerField, const IField& inner)
    : Field(proxyName(*outerField, inner), inner.getTypeId(), nullptr), outer(std::move(outerField)), inner(inner) {
    setFlags(outer->isTransient() || inner.isTransient() ? kTransientFlags : 0);
}

const void* EmbeddedProxy::constAddress(const void* object) const {
    return inner.constAddress(outer->constAddress(object));
}

bool EmbeddedProxy::equals(const void* object, const void* otherObject) const {
    return inner.equals(outer->constAddress(object), outer->constAddress(otherObject));
}

void* EmbeddedProxy::set(void* object, const void* value) const {
    return inner.set(outer->address(object), value);
}

void EmbeddedProxy::reset(void* object) const {
    inner.reset(outer->address(object));
}

std::unique_ptr<IAnyValue> EmbeddedProxy::getValue(const void* object) const {
    return inner.getValue(outer->constAddress(object));
}

const void* EmbeddedProxy::constReferenceAccess(const void* object) const {
    return inner.constReferenceAccess(outer->constAddress(object));
}

std::unique_ptr<IField> EmbeddedProxy::cloneAt(uint64 baseOffset) const {
    return std::make_unique<EmbeddedProxy>(outer->cloneAt(baseOffset), inner);
}

} // namespace Fields
} // namespace Korvalune::RTK
