#pragma once

#include "base/FUnknownImpl.h"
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
        if (path.size() >= kMaxLength)
            return resultFalse;
        buffer[path.copy(buffer, path.size())] = 0;
        return resultOk;
    }

private:
    std::u16string path;
};

class HostObjectList : public Implements<Directly<Graphics::IObjectList>> {
public:
    int32 getCount() override { return static_cast<int32>(objects.size()); }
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
        return makeOwned<HostObjectList>()->queryInterface(id, object);
    }
};

} // namespace Korvalune::Testing
