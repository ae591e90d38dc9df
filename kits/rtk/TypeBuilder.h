#pragma once

#include "kits/Reference.h"
#include "kits/rtk/Aggregates.h"
#include "kits/rtk/TypeTable.h"

namespace Korvalune::RTK {

template <typename Class>
bool registerType(TypeId id = 0);

/// What the static `reflect` of a class is given to describe the class with. Declarations chain.
template <typename Class>
class TypeBuilder {
public:
    TypeBuilder(ReflectedType& type, const Class& instance) : type(type), instance(instance) {}

    TypeBuilder& setName(Core::StringView name) {
        type.setName(name);
        return *this;
    }

    template <typename Base>
    TypeBuilder& addBase() {
        registerType<Base>();
        const Base& part = instance;
        const auto offset = reinterpret_cast<const std::byte*>(&part) - reinterpret_cast<const std::byte*>(&instance);
        type.addBase(getReflectedType(typeIdOf<Base>()), static_cast<uint64>(offset));
        return *this;
    }

    /// A member whose type is a registered record is embedded as `kind` says.
    template <typename T>
    TypeBuilder& addField(Core::StringView name, T Class::*member, EmbeddingKind kind = kEmbedUnderInnerNames,
                          int32 flags = 0) {
        ensureValueType<T>();
        if (kind != kEmbedAsOneField && typeTable().hasReflector(typeIdOf<T>())) {
            auto field = std::make_unique<Fields::EmbeddedField<T>>(name, member, kind);
            field->setFlags(flags);
            field->setEmbeddedType(getReflectedType(typeIdOf<T>()));
            type.addEmbeddedField(std::move(field));
        } else {
            auto field = std::make_unique<Fields::Impl<T>>(name, member);
            field->setFlags(flags);
            type.addField(std::move(field));
        }
        return *this;
    }

    template <typename Child>
    TypeBuilder& addAggregate(Core::StringView name, IPtr<Child> Class::*member) {
        type.addAggregate(std::make_unique<SingleAggregate<Class, Child>>(name, member));
        return *this;
    }

    template <typename Child>
    TypeBuilder& addAggregate(Core::StringView name, ChildList<Child> Class::*member) {
        type.addAggregate(std::make_unique<ListAggregate<Class, Child>>(name, member));
        return *this;
    }

private:
    ReflectedType& type;
    const Class& instance;
};

/// The reflector of a class that describes itself in `static void reflect(auto& type)`.
template <typename Class>
class DefaultReflectorImpl final : public ReflectorBase {
public:
    void reflect() override {
        TypeBuilder<Class> builder(type(), instance);
        Class::reflect(builder);
        if constexpr (requires { typename Class::ReflectedBase; })
            builder.template addBase<typename Class::ReflectedBase>();
    }

    const void* defaultInstance() override { return &instance; }

private:
    Class instance{};
};

/// Enters a class under `id`, or under its own for 0, unless that id has an entry. Records can be boxed; counted
/// objects cannot.
template <typename Class>
bool registerType(TypeId id) {
    if (id == 0)
        id = typeIdOf<Class>();
    if (typeTable().isFree(id)) {
        std::unique_ptr<IValueCreator> creator;
        if constexpr (!std::derived_from<Class, Core::IReference>)
            creator = std::make_unique<ValueCreator<Class>>();
        registerReflector(id, sizeof(Class), std::make_unique<DefaultReflectorImpl<Class>>(), std::move(creator));
    }
    return true;
}

} // namespace Korvalune::RTK
