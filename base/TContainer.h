#pragma once

#include "base/NonCopyable.h"
#include "base/Types.h"

#include <memory>

namespace Korvalune {

/// Walks a container, which must outlive it. Without a current element, the container's error value stands in.
template <typename T>
class TIterator {
public:
    virtual ~TIterator() = default;

    virtual bool done() const = 0;
    /// Both answer the current element and then step.
    virtual T& next() = 0;
    virtual T& previous() = 0;
    virtual T& current() const = 0;
    virtual void first() = 0;
    virtual void last() = 0;
};

/// The base of the containers. An index or a lookup that misses answers the container's error value.
/// Used by one thread at a time; without memory, an operation throws and leaves the container as it was.
template <typename T>
class TContainer : Core::NonCopyable {
public:
    virtual ~TContainer() = default;

    /// An empty container of the same kind, which the caller deletes.
    virtual TContainer* newInstance() const = 0;
    /// The number of elements.
    virtual int32 total() const = 0;
    virtual bool isEmpty() const { return total() == 0; }
    /// The number of elements that there is room for.
    virtual int32 size() const { return entryCount; }

    virtual bool add(const T& item) = 0;
    /// Removes the first equal element.
    virtual bool remove(const T& item) = 0;
    virtual bool remove(TIterator<T>& iterator) { return !iterator.done() && remove(iterator.current()); }
    virtual bool removeAt(int32 index) = 0;
    virtual void removeAll() = 0;

    virtual T& at(int32 index) const {
        return firstWhere([&](const T&) { return index >= 0 && index-- == 0; });
    }

    virtual T& lookup(const T& item) const {
        return firstWhere([&](const T& element) { return element == item; });
    }

    virtual bool contains(const T& item) const { return &lookup(item) != &errorValue; }

    virtual int32 occurrences(const T& item) const {
        int32 count = 0;
        for (const std::unique_ptr<TIterator<T>> iterator(newIterator()); !iterator->done();)
            count += iterator->next() == item;
        return count;
    }

    /// The caller deletes it.
    virtual TIterator<T>* newIterator() const = 0;

    T& error() const { return errorValue; }

protected:
    int32 entryCount = 0;

private:
    T& firstWhere(auto matches) const {
        for (const std::unique_ptr<TIterator<T>> iterator(newIterator()); !iterator->done();) {
            if (T& element = iterator->next(); matches(element))
                return element;
        }
        return errorValue;
    }

    mutable T errorValue{};
};

} // namespace Korvalune
