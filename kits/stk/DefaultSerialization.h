#pragma once

#include "kits/Singleton.h"
#include "kits/rtk/EntityBase.h"
#include "kits/stk/DefaultSerializers.h"
#include "kits/stk/ModuleFactory.h"
#include "kits/stk/ObjectRefSerializer.h"

namespace Korvalune::STK::XML {

/// The XML format of the domain whose base class is `Root`: an object is an element named after its entity, its fields
/// are attributes, and the children in its aggregates are child elements.
template <typename Root>
class DefaultSerialization : public Serialization {
public:
    const RTK::IObjectCreator<Root>& getObjectCreator() const { return *objectCreator; }

protected:
    /// Called once, by the constructor of the format. The creator outlives the format.
    void initFormat(const RTK::IObjectCreator<Root>& creator) {
        registerSerializers();
        Core::Singleton<ModuleFactory>::instance();
        objectCreator = &creator;
        buildEntitySerializers(creator.getEntities());
    }

    virtual void registerSerializers() { registerDefaultSerializers(*this); }

private:
    std::unique_ptr<IValueSerializer> createReferenceSerializer(const IValueSerializer& inner,
                                                                RTK::TypeId id) const final {
        return std::make_unique<ObjectRefSerializer>(inner, id);
    }

    const RTK::IObjectCreator<Root>* objectCreator = nullptr;
};

} // namespace Korvalune::STK::XML
