#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IFont.h"
#include "graphics/IHostServices.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Korvalune::Testing {

/// A host's name for a file. It fails when the path does not fit the buffer.
class HostFilePath : public Implements<Directly<Graphics::IFilePath>> {
public:
    explicit HostFilePath(const std::filesystem::path& file) : path(file.u16string()) {}

    ResultCode getPath(char16* buffer) override {
        // The terminator needs one unit, so the longest path accepted has kMaxLength - 1 units. On
        // failure the buffer is left untouched.
        if (path.size() >= kMaxLength)
            return resultFalse;
        // copy() writes no terminator but returns the number of units written, which is the index
        // where the zero belongs.
        buffer[path.copy(buffer, path.size())] = 0;
        return resultOk;
    }

private:
    std::u16string path;
};

class HostObjectList : public Implements<Directly<Graphics::IObjectList>> {
public:
    int32 getCount() override { return static_cast<int32>(objects.size()); }
    // A negative index, or one equal to the count, gives null. The pointer returned is still owned
    // by the list.
    FUnknown* getAt(int32 index) override { return index >= 0 && index < getCount() ? objects[index].get() : nullptr; }

    ResultCode add(FUnknown* object) override {
        objects.push_back(share(object));
        return resultOk;
    }

    std::vector<IPtr<FUnknown>> objects;
};

class HostCodecContext : public Implements<Directly<Graphics::ICodecContext>> {
public:
    ResultCode createInstance(const UidBytes& id, void** object) override {
        // The id selects an interface of a new list, not a class. The temporary owner is gone when
        // the statement ends, so the list lives on only through a reference handed out by
        // queryInterface.
        return makeOwned<HostObjectList>()->queryInterface(id, object);
    }
};

/// A family of the host's, under the name it is given, which may be null.
class HostFontDescription : public Implements<Directly<Graphics::IFontDescription>> {
public:
    // Only the pointer is kept, so the characters must outlive this object.
    explicit HostFontDescription(const char16* name) : name(name) {}

    const char16* getName() override { return name; }
    Graphics::IFontFace* createFont(double, Graphics::FontStyle) override { return nullptr; }

private:
    const char16* name;
};

/// A face of the host's own, with no font behind it: it knows its size and metrics, and measures nothing.
class HostFontFace : public Implements<Directly<Graphics::IFontFace>> {
public:
    HostFontFace(const char16* family, double size) : description(makeOwned<HostFontDescription>(family)), size(size) {}

    Graphics::IFontDescription* getDescription() override { return description.get(); }
    ResultCode getMetrics(Graphics::FontMetrics& metrics) override {
        // The two add up to the size: at size 10, ascent is 8 and descent is 2.
        metrics = {.ascent = 0.8 * size, .descent = 0.2 * size};
        return resultOk;
    }
    double getSize() override { return size; }
    Graphics::FontStyle getStyle() override { return Graphics::kRegular; }
    ResultCode getTextWidth(const char16*, double&) override { return resultFalse; }
    ResultCode getDeviceMetrics(Graphics::IDrawDevice*, Graphics::FontMetrics&) override { return resultFalse; }
    ResultCode getStringBounds(Graphics::IDrawDevice*, const char16*, Graphics::VRect<double>&) override {
        return resultFalse;
    }
    ResultCode getStringWidth(Graphics::IDrawDevice*, const char16*, double&) override { return resultFalse; }

private:
    IPtr<HostFontDescription> description;
    double size;
};

} // namespace Korvalune::Testing
