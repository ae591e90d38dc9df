#pragma once

#include "kits/rtk/Aggregates.h"
#include "kits/rtk/EntityBase.h"

namespace Korvalune::DTK {

/// An object that holds a sequence of others and is their parent. It is used by one thread at a time.
///
/// Members are matched by their `id`, never by address: among members that share an id, the first is found. An empty
/// item and a removal beyond the end change nothing; an insertion beyond the end appends.
template <typename T, typename Root>
class Group : public RTK::Derived<Group<T, Root>, Root> {
public:
    using Entry = IPtr<T>;

    ~Group() override { RTK::releaseChildren(entries); }

    const RTK::ChildList<T>& items() const { return entries; }
    RTK::ChildList<T>& items() { return entries; }
    uint64 count() const { return entries.size(); }

    /// Both are null for an empty group.
    const Entry* begin() const { return entries.empty() ? nullptr : entries.data(); }
    const Entry* end() const { return begin() + entries.size(); }

    /// Both answer the new entry, which stays in place until the group is changed.
    Entry* append(Entry item) { return item ? attached(entries.emplace_back(std::move(item))) : nullptr; }

    Entry* insert(uint32 index, Entry item) {
        if (!item)
            return nullptr;
        return attached(*entries.insert(entries.begin() + std::min<size_t>(index, count()), std::move(item)));
    }

    Entry removeAt(uint32 index) {
        Entry removed = takeOut(index);
        if (removed)
            parentPolicy().detach(*this, *removed);
        return removed;
    }

    Entry removeById(uint64 id) { return removeAt(indexOf(id)); }

    /// Answers whether a member had the item's id, and its index. It is `item` that loses its parent.
    std::pair<bool, uint32> remove(Entry item) {
        if (!item)
            return {false, 0};
        const uint32 index = indexOf(item->id);
        if (!takeOut(index))
            return {false, 0};
        parentPolicy().detach(*this, *item);
        return {true, index};
    }

    bool replace(Entry oldItem, Entry newItem) {
        if (!oldItem || !newItem)
            return false;
        const uint32 index = indexOf(oldItem->id);
        if (index == count())
            return false;
        parentPolicy().detach(*this, *oldItem);
        attached(entries[index] = std::move(newItem));
        return true;
    }

    void clear() {
        for (const Entry& entry : entries)
            parentPolicy().detach(*this, *entry);
        RTK::releaseChildren(entries);
    }

    static void reflect(auto& type) { type.setName("dtk::group").addAggregate("", &Group::entries); }

private:
    static const RTK::IParentPolicy<Root>& parentPolicy() { return Root::getDomain().getParentPolicy(); }

    Entry* attached(Entry& entry) {
        parentPolicy().attach(*this, *entry);
        return &entry;
    }

    /// The count when no member has the id.
    uint32 indexOf(uint64 id) const {
        const auto found = std::ranges::find(entries, id, [](const Entry& entry) { return entry->id; });
        return static_cast<uint32>(found - entries.begin());
    }

    Entry takeOut(uint32 index) {
        if (index >= count())
            return nullptr;
        Entry entry = std::move(entries[index]);
        entries.erase(entries.begin() + index);
        return entry;
    }

    RTK::ChildList<T> entries;
};

} // namespace Korvalune::DTK
