#pragma once

#include "base/Types.h"
#include "platform/foundation/IPtr.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace Korvalune::DTK {

/// One creator for each entity id. Once the creators are registered, any thread may create.
template <typename Root>
class IEntityFactory {
public:
    using Creator = std::function<IPtr<Root>()>;

    virtual ~IEntityFactory() = default;

    /// Null for an id without a creator.
    virtual IPtr<Root> create(uint32 id) const = 0;
    virtual bool contains(uint32 id) const = 0;
    /// Replaces the creator that the id had.
    virtual void registerCreator(uint32 id, const Creator& creator) = 0;
};

template <typename Root>
class EntityFactory final : public IEntityFactory<Root> {
public:
    using typename IEntityFactory<Root>::Creator;

    IPtr<Root> create(uint32 id) const override {
        const auto found = creators.find(id);
        return found == creators.end() ? nullptr : found->second();
    }

    bool contains(uint32 id) const override { return creators.contains(id); }
    void registerCreator(uint32 id, const Creator& creator) override { creators.insert_or_assign(id, creator); }

private:
    std::unordered_map<uint32, Creator> creators;
};

template <typename Root>
class IDomainFactory {
public:
    virtual ~IDomainFactory() = default;

    virtual std::unique_ptr<IEntityFactory<Root>> createEntityFactory() const = 0;
};

template <typename Root>
class DefaultDomainFactory final : public IDomainFactory<Root> {
public:
    std::unique_ptr<IEntityFactory<Root>> createEntityFactory() const override {
        return std::make_unique<EntityFactory<Root>>();
    }
};

} // namespace Korvalune::DTK
