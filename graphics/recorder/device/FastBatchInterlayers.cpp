/*
 * Puts a copying layer in front of a batch of fast lines or rectangles, so that what was added can
 * be read back later. An add goes to the wrapped batch first and is copied only when that batch
 * answered resultOk; iterate then replays the copies into an accessor. The shared template holds
 * the wrapped batch and the copies, while the two kind structs supply the interfaces and the
 * record type.
 */
#include "graphics/recorder/device/FastBatchInterlayers.h"

#include "base/FUnknownImpl.h"
#include "platform/foundation/Guarded.h"

#include <vector>

namespace Korvalune::Graphics {
namespace {

struct LineRecord {
    VPoint<double> start, end;
};

/// What tells the two kinds of batch apart.
struct LinesKind {
    using Batch = IFastLines;
    using Iterator = IFastLinesIterator;
    using Accessor = IFastLinesAccessor;
    using Record = LineRecord;
};

struct RectsKind {
    using Batch = IFastRects;
    using Iterator = IFastRectsIterator;
    using Accessor = IFastRectsAccessor;
    using Record = VRect<double>;
};

// One object is both the batch that a client adds to and the iterator that reads it back. It holds
// a counted pointer to the wrapped batch.
template <typename Kind>
class InterlayerBase : public Implements<Directly<typename Kind::Batch, typename Kind::Iterator>> {
public:
    explicit InterlayerBase(IPtr<typename Kind::Batch> wrapped) : wrapped(std::move(wrapped)) {}

    // Ids of neither interface go to the wrapped batch, so that its device still finds its own batch behind this one.
    ResultCode queryInterface(const UidBytes& id, void** object) override {
        if (!object)
            return wrapped->queryInterface(id, object);
        // FUnknown is answered through the batch base, because both bases lead to it and a cast
        // straight to it would be ambiguous.
        if (id == FUnknown::iid || id == Kind::Batch::iid) {
            *object = static_cast<typename Kind::Batch*>(this);
        } else if (id == Kind::Iterator::iid) {
            *object = static_cast<typename Kind::Iterator*>(this);
        } else {
            *object = nullptr;
            return wrapped->queryInterface(id, object);
        }
        this->addRef();
        return resultOk;
    }

protected:
    /// Keeps a copy of what the wrapped batch took.
    ResultCode keep(ResultCode answer, const typename Kind::Record& record) {
        if (answer != resultOk)
            return answer;
        // The copy may need memory, so growing the vector runs inside guarded. By then the wrapped
        // batch already has the record.
        return guarded([&] {
            copies.push_back(record);
            return resultOk;
        });
    }

    IPtr<typename Kind::Batch> wrapped;
    std::vector<typename Kind::Record> copies;
};

class FastLinesInterlayer final : public InterlayerBase<LinesKind> {
public:
    using InterlayerBase::InterlayerBase;

    ResultCode addLine(const VPoint<double>& start, const VPoint<double>& end) override {
        return keep(wrapped->addLine(start, end), {start, end});
    }

    ResultCode iterate(IFastLinesAccessor* accessor) override {
        if (!accessor)
            return resultInvalidArgument;
        // Replays in the order of adding, duplicates included, and leaves the copies in place, so
        // that a later call replays them again.
        for (const auto& [start, end] : copies)
            accessor->line(start, end);
        return resultOk;
    }
};

class FastRectsInterlayer final : public InterlayerBase<RectsKind> {
public:
    using InterlayerBase::InterlayerBase;

    ResultCode addRect(const VRect<double>& rect) override { return keep(wrapped->addRect(rect), rect); }

    ResultCode iterate(IFastRectsAccessor* accessor) override {
        if (!accessor)
            return resultInvalidArgument;
        for (const VRect<double>& rect : copies)
            accessor->rect(rect);
        return resultOk;
    }
};

} // namespace

IPtr<IFastLines> createFastLinesInterlayer(IPtr<IFastLines> wrapped) {
    return makeOwned<FastLinesInterlayer>(std::move(wrapped));
}

IPtr<IFastRects> createFastRectsInterlayer(IPtr<IFastRects> wrapped) {
    return makeOwned<FastRectsInterlayer>(std::move(wrapped));
}

} // namespace Korvalune::Graphics
