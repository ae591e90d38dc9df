/*
 * Adapts stdio files, filesystem paths and a vector of objects to the interfaces through which the
 * library reaches its host. Streams and paths are handed to it directly, while lists are made on
 * request through the codec context. The objects are reference counted and own what they wrap, so
 * a file closes and a list lets go of its items with the last reference.
 */
#pragma once

#include "base/FUnknownImpl.h"
#include "base/IBStream.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IFactory.h"
#include "graphics/IHostServices.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

/// What every host writes once.
namespace Demo {

using namespace Korvalune;
using namespace Korvalune::Graphics;

class FileStream final : public Implements<Directly<IBStream>> {
public:
    /// Empty when the file cannot be opened. `mode` is that of `fopen`.
    static IPtr<FileStream> open(const std::filesystem::path& path, const char* mode) {
        auto stream = makeOwned<FileStream>();
        stream->file.reset(std::fopen(path.c_str(), mode));
        return stream->file ? stream : nullptr;
    }

    ResultCode read(void* buffer, int32 numBytes, int32* numBytesRead) override {
        // Items of size 1 make fread's result a byte count.
        return report(std::fread(buffer, 1, numBytes, file.get()), numBytesRead);
    }

    ResultCode write(const void* buffer, int32 numBytes, int32* numBytesWritten) override {
        return report(std::fwrite(buffer, 1, numBytes, file.get()), numBytesWritten);
    }

    ResultCode seek(int64 pos, int32 mode, int64* result) override {
        // A mode other than kSeekSet and kSeekEnd counts from the current position.
        if (std::fseek(file.get(), pos, mode == kSeekSet ? SEEK_SET : mode == kSeekEnd ? SEEK_END : SEEK_CUR) != 0)
            return resultInvalidArgument;
        return result ? tell(result) : resultOk;
    }

    ResultCode tell(int64* pos) override {
        *pos = std::ftell(file.get());
        return resultOk;
    }

private:
    // The end of the file is no error: asking for 100 bytes with 30 left reports 30 and resultOk,
    // so callers must look at the count.
    ResultCode report(size_t count, int32* transferred) {
        if (transferred)
            *transferred = static_cast<int32>(count);
        return std::ferror(file.get()) ? resultFalse : resultOk;
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};
};

class FilePath final : public Implements<Directly<IFilePath>> {
public:
    explicit FilePath(const std::filesystem::path& path) : text(path.u16string()) {}

    ResultCode getPath(char16* buffer) override {
        // Equality is refused too, since the terminating zero needs a unit of its own within
        // kMaxLength.
        if (std::ssize(text) >= kMaxLength)
            return resultFalse;
        buffer[text.copy(buffer, text.size())] = 0;
        return resultOk;
    }

private:
    std::u16string text;
};

/// A bitmap decoded from an image file; empty when the file cannot be read.
inline IPtr<IBitmap> loadBitmap(IFactory& factory, const std::filesystem::path& file) {
    return adopt(factory.getBitmapFactory()->loadFromFile(makeOwned<FilePath>(file).get()));
}

class ObjectList final : public Implements<Directly<IObjectList>> {
public:
    int32 getCount() override { return static_cast<int32>(objects.size()); }
    // The pointer is borrowed from the list; an index out of range gives null.
    FUnknown* getAt(int32 index) override { return index >= 0 && index < getCount() ? objects[index].get() : nullptr; }

    ResultCode add(FUnknown* object) override {
        objects.push_back(share(object));
        return resultOk;
    }

private:
    std::vector<IPtr<FUnknown>> objects;
};

class CodecContext final : public Implements<Directly<ICodecContext>> {
public:
    ResultCode createInstance(const UidBytes& id, void** object) override {
        // The list starts with one reference, dropped when this statement ends, so the one
        // queryInterface hands out keeps it alive. An id it does not know yields queryInterface's
        // own failure.
        return makeOwned<ObjectList>()->queryInterface(id, object);
    }
};

} // namespace Demo
