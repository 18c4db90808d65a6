#pragma once
#include "core/clsError.h"
#include <QList>
#include <cstdint>
#include <memory>
#include <utility>

// The ordered list of object references of the project model: 0-based, holding references, not
// copies, so one object may stand in several lists and lives as long as one of them refers to it.
// A position that does not exist raises the subscript-out-of-range error (9).
template <class T> class clsObjectArray {
public:
    void Clear() { items_.clear(); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }

    // Swaps the item at index with the one after it; nothing happens at the last position.
    void moveForward(int32_t index)
    {
        check(index);
        if (index < Count() - 1)
            items_.swapItemsAt(index, index + 1);
    }

    // Swaps the item at index with the one before it; nothing happens at position 0.
    void moveBackward(int32_t index)
    {
        check(index);
        if (index > 0)
            items_.swapItemsAt(index, index - 1);
    }

    void Add(std::shared_ptr<T> obj) { items_.append(std::move(obj)); }

    const std::shared_ptr<T>& Item(int32_t index) const
    {
        check(index);
        return items_[index];
    }

    // The items after index move down one place.
    void Remove(int32_t index)
    {
        check(index);
        items_.removeAt(index);
    }

    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }

private:
    void check(int32_t index) const
    {
        if (index < 0 || index >= Count())
            throw runTimeError(vbErrors::subscriptOutOfRange);
    }

    QList<std::shared_ptr<T>> items_;
};
