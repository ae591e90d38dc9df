/*
 * Answers interface and type queries for two value objects and changes their contents; Vector
 * calls changed after each write, while the matrix object just copies its numbers in and out.
 */
#include "graphics/filters/ValueObjects.h"

namespace Korvalune::Graphics {
namespace {

template <typename Interface, typename Object>
ResultCode answer(Object& object, const UidBytes& id, void** obj) {
    // A null obj takes this path too, so the store below has a real pointer to write to. The
    // explicit FObject:: switches off virtual dispatch; without it the call would land in the
    // object's own override and come back here without end.
    if (!obj || id != Interface::iid)
        return object.FObject::queryInterface(id, obj);
    object.addRef();
    *obj = static_cast<Interface*>(&object);
    return resultOk;
}

// A null name matches nothing, and the base class name counts only when askBaseClass is set.
bool isTypeOf(const char8* name, const char8* className, bool askBaseClass) {
    return name && (std::strcmp(name, className) == 0 || (askBaseClass && std::strcmp(name, FObject::kClassName) == 0));
}

} // namespace

ResultCode Vector::queryInterface(const UidBytes& id, void** obj) {
    return answer<IVector>(*this, id, obj);
}

bool Vector::isTypeOf(const char8* name, bool askBaseClass) const {
    return Graphics::isTypeOf(name, kClassName, askBaseClass);
}

void Vector::setKind(uint32 newKind) {
    kind = newKind;
    changed(kValueChanged);
}

void Vector::set(int index, double value) {
    values[index] = value;
    changed(kValueChanged);
}

ResultCode TransformMatrixObject::queryInterface(const UidBytes& id, void** obj) {
    return answer<ITransformMatrix>(*this, id, obj);
}

bool TransformMatrixObject::isTypeOf(const char8* name, bool askBaseClass) const {
    return Graphics::isTypeOf(name, kClassName, askBaseClass);
}

ResultCode TransformMatrixObject::setMatrix(const VTransform<double>& matrix) {
    static_cast<VTransform<double>&>(*this) = matrix;
    return resultOk;
}

ResultCode TransformMatrixObject::getMatrix(VTransform<double>& matrix) {
    matrix = *this;
    return resultOk;
}

} // namespace Korvalune::Graphics
