/*
 * Keeps elements in one block and moves the tail whenever something is inserted or removed.
 * `TArrayBase` manages the storage; `TArray` decides where `add` inserts and how an element is
 * found, through `addPosition` and `indexOf`, which a subclass can override. Growing replaces the
 * block, so pointers and references to elements do not outlast an insertion that grows it.
 */
#pragma once

#include "base/TContainer.h"

#include <algorithm>

namespace Korvalune {

template <typename T>
class TArrayIterator : public TIterator<T> {
public:
    explicit TArrayIterator(const TContainer<T>& array) : array(array) {}

    bool done() const override { return index < 0 || index >= array.total(); }
    T& next() override { return done() ? array.error() : array.at(index++); }
    // Stepping back from the first element leaves the index at -1, which counts as done until
    // `first` or `last` sets it anew.
    T& previous() override { return done() ? array.error() : array.at(index--); }
    T& current() const override { return array.at(index); }
    void first() override { index = 0; }
    void last() override { index = array.total() - 1; }

private:
    const TContainer<T>& array;
    // An index rather than a pointer, so the iterator survives a change of storage. Inserting or
    // removing in front of it puts it on a different element.
    int32 index = 0;
};

/// Elements side by side, in storage that grows by `delta` entries.
template <typename T>
class TArrayBase : public TContainer<T> {
public:
    static constexpr int32 kDefaultDelta = 10;
    /// The delta that doubles the storage. With 0 or another negative delta the array never grows.
    static constexpr int32 kDoubling = -1;

    explicit TArrayBase(int32 size = 0, int32 delta = kDefaultDelta) : delta(delta) { resize(size); }

    int32 total() const override { return count; }
    T& at(int32 index) const override { return index >= 0 && index < count ? entries[index] : this->error(); }
    int32 occurrences(const T& item) const override { return static_cast<int32>(std::count(begin(), end(), item)); }
    TIterator<T>* newIterator() const override { return new TArrayIterator<T>(*this); }

    bool insertAt(int32 position, const T& item) {
        // A position equal to `count` appends.
        if (position < 0 || position > count)
            return false;
        // The item may be one of the entries that are about to move.
        const T copy = item; // NOLINT(performance-unnecessary-copy-initialization)
        if (count == this->entryCount && !grow())
            return false;
        // From the back, because the ranges overlap: inserting at 1 in [a, b, c] moves c to 3 and
        // then b to 2, before either is overwritten.
        std::copy_backward(begin() + position, end(), end() + 1);
        entries[position] = copy;
        ++count;
        return true;
    }

    bool removeAt(int32 index) override {
        if (index < 0 || index >= count)
            return false;
        std::copy(begin() + index + 1, end(), begin() + index);
        // Removing a from [a, b, c] leaves [b, c, c]; the surplus copy is replaced so that it
        // holds on to nothing.
        entries[--count] = this->error();
        return true;
    }

    /// Keeps the storage.
    void removeAll() override {
        // Has to run before `count` is cleared, because `end` depends on it.
        std::fill(begin(), end(), this->error());
        count = 0;
    }

    /// Drops the elements that do not fit.
    void resize(int32 newSize) {
        newSize = std::max(newSize, 0);
        // The new block is complete before it replaces the old one, so an exception on the way
        // leaves the array intact. Size 0 frees the storage; then `kept` is 0 too and the null
        // pointer is not written to.
        auto resized = newSize > 0 ? std::make_unique<T[]>(newSize) : nullptr;
        const int32 kept = std::min(count, newSize);
        std::copy_n(begin(), kept, resized.get());
        entries = std::move(resized);
        count = kept;
        this->entryCount = newSize;
    }

    T* begin() const { return entries.get(); }
    T* end() const { return entries.get() + count; }

private:
    bool grow() {
        const int32 size = this->entryCount;
        // Doubling needs a start, so an empty array takes the default step: 0, 10, 20, 40.
        const int32 step = delta != kDoubling ? delta : size > 0 ? size : kDefaultDelta;
        // Subtracting keeps the test itself from overflowing.
        if (step <= 0 || step > INT32_MAX - size)
            return false;
        resize(size + step);
        return true;
    }

    int32 delta;
    // The elements in use; `entryCount` is the room in the block and is never smaller.
    int32 count = 0;
    std::unique_ptr<T[]> entries;
};

template <typename T>
class TArray : public TArrayBase<T> {
public:
    using TArrayBase<T>::TArrayBase;
    using TContainer<T>::remove;

    TContainer<T>* newInstance() const override { return new TArray; }
    bool add(const T& item) override { return this->insertAt(addPosition(item), item); }
    // A miss gives -1, which `removeAt` turns down.
    bool remove(const T& item) override { return this->removeAt(indexOf(item)); }
    T& lookup(const T& item) const override { return this->at(indexOf(item)); }

    /// Where `add` inserts the item.
    virtual int32 addPosition(const T&) const { return this->total(); }

    /// The index of the first equal element, or -1.
    virtual int32 indexOf(const T& item) const {
        const T* found = std::find(this->begin(), this->end(), item);
        return found == this->end() ? -1 : static_cast<int32>(found - this->begin());
    }
};

} // namespace Korvalune
