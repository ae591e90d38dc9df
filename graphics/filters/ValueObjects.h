/*
 * Defines objects that carry a vector or an affine map through a reference-counted interface. Each
 * class inherits both that interface and FObject, and forwards addRef and release to FObject, so
 * that references taken through either base share one count. Queries go to the interface first and
 * fall back to FObject for other ids.
 */
#pragma once

#include "base/FObject.h"
#include "graphics/IBitmapFilter.h"

namespace Korvalune::Graphics {

/// Up to four components; the kind says how many are in use. Changing one reaches no dependents.
class Vector final : public IVector, public FObject {
public:
    static constexpr const char8* kClassName = "Vector";

    // Components left out are 0: Vector(2, 3, 4) has kind 2 and holds 3, 4, 0, 0. The kind is not
    // checked against them.
    explicit Vector(uint32 kind = 0, double x = 0, double y = 0, double z = 0, double w = 0)
        : kind(kind), values{x, y, z, w} {}

    ResultCode queryInterface(const UidBytes& id, void** obj) override;
    uint32 addRef() override { return FObject::addRef(); }
    uint32 release() override { return FObject::release(); }
    const char8* className() const override { return kClassName; }
    bool isTypeOf(const char8* name, bool askBaseClass) const override;

    uint32 getKind() override { return kind; }
    void setKind(uint32 newKind) override;
    void setValue0(double value) override { set(0, value); }
    void setValue1(double value) override { set(1, value); }
    void setValue2(double value) override { set(2, value); }
    void setValue3(double value) override { set(3, value); }
    double getValue0() override { return values[0]; }
    double getValue1() override { return values[1]; }
    double getValue2() override { return values[2]; }
    double getValue3() override { return values[3]; }

private:
    // The one message for a new kind and for a new component; it does not tell which of them
    // changed.
    static constexpr int32 kValueChanged = 1;

    // The index must be 0 to 3 and is not checked; the four setters pass constants.
    void set(int index, double value);

    uint32 kind;
    double values[4];
};

/// Six numbers of an affine map, as `VTransform` holds them.
class TransformMatrixObject final : public ITransformMatrix, public FObject, public VTransform<double> {
public:
    static constexpr const char8* kClassName = "TransformMatrixObject";

    explicit TransformMatrixObject(const VTransform<double>& matrix = {}) : VTransform<double>(matrix) {}

    ResultCode queryInterface(const UidBytes& id, void** obj) override;
    uint32 addRef() override { return FObject::addRef(); }
    uint32 release() override { return FObject::release(); }
    const char8* className() const override { return kClassName; }
    bool isTypeOf(const char8* name, bool askBaseClass) const override;

    ResultCode setMatrix(const VTransform<double>& matrix) override;
    // Fills the caller's matrix with a copy, so a later setMatrix does not show in it.
    ResultCode getMatrix(VTransform<double>& matrix) override;
};

} // namespace Korvalune::Graphics
