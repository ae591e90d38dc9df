#pragma once

#include "base/Types.h"

#include <cstring>

namespace Korvalune {

/// A stack of unused pieces of memory, linked through their first bytes. The pieces need no alignment.
class FreeList {
public:
    static constexpr uint32 kMinPieceSize = sizeof(void*);

    void push(void* piece) {
        std::memcpy(piece, &head, sizeof head);
        head = piece;
    }

    /// Null when the list is empty.
    void* pop() {
        void* piece = head;
        if (piece)
            std::memcpy(&head, piece, sizeof head);
        return piece;
    }

private:
    void* head = nullptr;
};

} // namespace Korvalune
