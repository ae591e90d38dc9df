/*
 * Keeps each element in a node of its own, linked in both directions, so references to an element
 * hold until that element is removed. Access by index or by value first finds a node, or null on a
 * miss; `elementOf` then turns null into the error value and `destroy` turns it into false. The
 * iterator follows the same links.
 */
#pragma once

#include "base/TContainer.h"

namespace Korvalune {

template <typename T>
class TDLinkedListIterator;

/// A doubly linked list. Removing an element ends the use of the iterators that stand on it.
template <typename T>
class TDLinkedList : public TContainer<T> {
public:
    using TContainer<T>::remove;

    ~TDLinkedList() override { TDLinkedList::removeAll(); }

    TContainer<T>* newInstance() const override { return new TDLinkedList; }
    // There is no spare room in a list, so `entryCount` is the number of elements here.
    int32 total() const override { return this->entryCount; }
    T& at(int32 index) const override { return elementOf(nodeAt(index)); }
    T& lookup(const T& item) const override { return elementOf(nodeOf(item)); }
    TIterator<T>* newIterator() const override { return new TDLinkedListIterator<T>(*this); }

    bool add(const T& item) override {
        // The node is complete before a link changes, so an exception while copying the item
        // leaves the list as it was.
        Node* node = new Node{nullptr, item, lastNode};
        (lastNode ? lastNode->next : firstNode) = node;
        lastNode = node;
        ++this->entryCount;
        return true;
    }

    bool remove(const T& item) override { return destroy(nodeOf(item)); }
    bool removeAt(int32 index) override { return destroy(nodeAt(index)); }

    void removeAll() override {
        while (firstNode)
            destroy(firstNode);
    }

private:
    friend class TDLinkedListIterator<T>;

    struct Node {
        Node* next;
        T element;
        Node* previous;
    };

    T& elementOf(Node* node) const { return node ? node->element : this->error(); }

    Node* nodeAt(int32 index) const {
        if (index < 0 || index >= total())
            return nullptr;
        // The last element is found at once, others by walking from the front; going through a
        // list by index therefore takes quadratic time, which an iterator avoids.
        if (index == total() - 1)
            return lastNode;
        Node* node = firstNode;
        for (; index > 0; --index)
            node = node->next;
        return node;
    }

    Node* nodeOf(const T& item) const {
        Node* node = firstNode;
        while (node && !(node->element == item))
            node = node->next;
        return node;
    }

    // At either end the list's own pointer is changed in place of the missing neighbour's link.
    // Removing the sole node thus sets both `firstNode` and `lastNode` to null.
    bool destroy(Node* node) {
        if (!node)
            return false;
        (node == firstNode ? firstNode : node->previous->next) = node->next;
        (node == lastNode ? lastNode : node->next->previous) = node->previous;
        --this->entryCount;
        delete node;
        return true;
    }

    Node* firstNode = nullptr;
    Node* lastNode = nullptr;
};

template <typename T>
class TDLinkedListIterator : public TIterator<T> {
public:
    explicit TDLinkedListIterator(const TDLinkedList<T>& list) : list(list), node(list.firstNode) {}

    bool done() const override { return !node; }
    // The iterator has already moved on when the element is returned, so that element may be
    // removed during a forward walk.
    T& next() override { return stepTo(node ? node->next : nullptr); }
    T& previous() override { return stepTo(node ? node->previous : nullptr); }
    T& current() const override { return list.elementOf(node); }
    void first() override { node = list.firstNode; }
    void last() override { node = list.lastNode; }

private:
    using Node = typename TDLinkedList<T>::Node;

    T& stepTo(Node* neighbour) {
        T& element = current();
        node = neighbour;
        return element;
    }

    const TDLinkedList<T>& list;
    Node* node;
};

} // namespace Korvalune
