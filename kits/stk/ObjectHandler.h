#pragma once

#include "kits/rtk/Aggregates.h"

namespace Korvalune::STK::XML {

/// Builds a tree from objects in the order of their elements. The XML does not name aggregates, so a child goes to the
/// first one that has room and takes its type, at or after the one that was tried last.
template <typename Root>
class ObjectHandler {
public:
    /// The object becomes the innermost open one. It must live until `endObject`.
    void beginObject(Root& object) { frames.push_back({&object, 0}); }
    void endObject() { frames.pop_back(); }

    /// Hands `child` over to the innermost open object. A child that fits nowhere stays with the caller, and the
    /// aggregates after the cursor stay open for the children that follow it.
    void attach(IPtr<Root>& child) {
        if (frames.empty())
            return;
        Frame& frame = frames.back();
        const auto aggregates = RTK::getAggregateList<Root>(frame.object->getType());
        if (aggregates.count() == 0)
            return;
        uint32 cursor = frame.cursor;
        const auto current = [&]() -> const RTK::IAggregate<Root>& { return aggregates.at(cursor); };
        const auto advance = [&] { return cursor + 1 < aggregates.count() && (++cursor, true); };
        if (current().count(*frame.object) >= current().maxCount() && !advance())
            return;
        while (!child->getEntity()->isKindOf(current().getChildTypeId())) {
            if (!advance())
                return;
        }
        frame.cursor = cursor;
        current().add(*frame.object, std::move(child));
    }

private:
    struct Frame {
        Root* object;
        uint32 cursor;
    };

    std::vector<Frame> frames;
};

} // namespace Korvalune::STK::XML
