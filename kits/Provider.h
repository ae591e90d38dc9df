#pragma once

#include "platform/foundation/IPtr.h"

/// A replaceable way to make the objects behind an interface. Makers and providers are never owned through these
/// interfaces, and the default ones are constants, which any thread may use at any time.
namespace Korvalune::Core {

template <typename Interface>
class IMaker {
public:
    virtual IPtr<Interface> make() const = 0;

protected:
    ~IMaker() = default;
};

template <typename Interface, typename Class>
class Maker final : public IMaker<Interface> {
public:
    IPtr<Interface> make() const override { return makeOwned<Class>(); }
};

template <typename Interface>
class ITProvider {
public:
    virtual const IMaker<Interface>& getMaker() const = 0;

protected:
    ~ITProvider() = default;
};

template <typename Interface, typename Class>
class DefaultProvider final : public ITProvider<Interface> {
public:
    const IMaker<Interface>& getMaker() const override { return maker; }

private:
    Maker<Interface, Class> maker;
};

/// The provider in use. It is set while the library loads.
template <typename Interface>
inline constinit const ITProvider<Interface>* providerSlot = nullptr;

} // namespace Korvalune::Core
