#pragma once

#include "kits/stk/Reader.h"
#include "kits/stk/Writer.h"

namespace Korvalune::STK::XML {

/// A stream that holds one tree of objects, in a format that outlives the archive. Used by one thread at a time.
template <typename Root>
class Archive {
public:
    /// With `writeAll`, transient fields are written too.
    Archive(const DefaultSerialization<Root>& format, IPtr<IBStream> stream, bool writeAll = false)
        : format(format), stream(std::move(stream)), writeAll(writeAll) {}

    IPtr<Root> read() const { return Reader<Root>::read(format, stream); }

    /// Copies the fields of the stream's root, without its children. Answers false, and leaves the object alone,
    /// unless a root was read and the object is of its type.
    bool readInto(Root& object) const {
        const IPtr<Root> source = read();
        uint64 offset = 0;
        if (!source || !object.getEntity() || !object.getType().findBaseOffset(source->getTypeId(), offset))
            return false;
        void* from = source->getEntity()->objectAddress(source.get());
        void* to = static_cast<std::byte*>(object.getEntity()->objectAddress(&object)) + offset;
        for (const auto& field : source->getType().getFields())
            field->set(to, field->constAddress(from));
        return true;
    }

    /// Both answer whether the stream took the whole document. A shallow one has no children.
    bool write(const Root& object) const {
        Writer<Root> writer(format, stream, writeAll);
        return writer.writeSubTree(object) && writer.end();
    }

    bool writeShallow(const Root& object) const {
        Writer<Root> writer(format, stream, writeAll);
        return writer.writeElement(object) && writer.end();
    }

private:
    const DefaultSerialization<Root>& format;
    IPtr<IBStream> stream;
    bool writeAll;
};

} // namespace Korvalune::STK::XML
