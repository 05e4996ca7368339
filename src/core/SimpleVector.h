// SimpleVector, the growable array of the script plug-in.
//
// Every element up to the capacity is constructed, and an index is checked against the capacity, not the count. A
// failed check or allocation is reported and leaves the vector as it was; nothing throws, but within a compile
// (FailedAllocation.h).
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "core/Assertion.h"
#include "core/FailedAllocation.h"

namespace qz {

template <typename T>
class SimpleVector {
public:
    constexpr SimpleVector() = default;

    // `count` default elements.
    explicit SimpleVector(int count) {
        if (Verify(Reallocate(count), kUnit, 135)) count_ = count;
    }

    SimpleVector(const SimpleVector& other) : growthStep_(other.growthStep_) {
        if (!Verify(Reallocate(other.capacity_), kUnit, 163)) return;
        std::copy(other.begin(), other.end(), begin());
        count_ = other.count_;
    }

    SimpleVector(SimpleVector&& other) noexcept { Swap(other); }

    SimpleVector& operator=(SimpleVector other) noexcept {
        Swap(other);
        return *this;
    }

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    bool IsEmpty() const { return count_ == 0; }

    T* begin() { return data_.get(); }
    T* end() { return data_.get() + count_; }
    const T* begin() const { return data_.get(); }
    const T* end() const { return data_.get() + count_; }

    T& operator[](int index) { return ElementIf(index >= 0 && index < capacity_, index, 214); }
    const T& operator[](int index) const { return ElementIf(index >= 0 && index < capacity_, index, 214); }
    T& First() { return ElementIf(count_ > 0, 0, 214); }
    const T& First() const { return ElementIf(count_ > 0, 0, 214); }
    T& Last() { return ElementIf(count_ > 0, count_ - 1, 253); }
    const T& Last() const { return ElementIf(count_ > 0, count_ - 1, 253); }

    // Gives the new element's index. The argument is a copy, so it may be one of this vector's own elements.
    int Append(T element) {
        if (count_ == capacity_) SetCapacity(capacity_ + std::max(growthStep_ ? growthStep_ : capacity_, kLeastGrowth));
        if (count_ == capacity_) return -1;
        data_[count_] = std::move(element);
        return count_++;
    }

    T Pop() {
        if (!Verify(count_ > 0, kUnit, 241)) return T();
        return std::exchange(data_[--count_], T());
    }

    // Keeps the order of the others.
    void RemoveAt(int index) {
        if (!Verify(index >= 0 && index < count_, kUnit, 214)) return;
        std::rotate(begin() + index, begin() + index + 1, end());
        Pop();

        int unit = growthStep_ ? growthStep_ : kLeastGrowth;
        if (capacity_ - count_ > 2 * (growthStep_ ? growthStep_ : count_)) Reallocate((count_ / unit + 1) * unit);
    }

    void Clear() { SetCapacity(0); }

    // Drops the elements that no longer fit.
    void SetCapacity(int capacity) { Verify(Reallocate(capacity), kUnit); }

    // Without a step the capacity doubles.
    void SetGrowthStep(int step) { growthStep_ = step; }

private:
    static constexpr char kUnit[] = "SimpleVector";
    static constexpr int kLeastGrowth = 16;

    // After a failed check the caller gets a spare element that belongs to no vector.
    T& ElementIf(bool valid, int index, int checkLine) const {
        if (Verify(valid, kUnit, checkLine)) return data_[index];
        alignas(T) static char spare[sizeof(T)];
        return *new (spare) T();
    }

    bool Reallocate(int capacity) {
        if (capacity == capacity_) return true;
        if (capacity < 0 || static_cast<size_t>(capacity) >= PTRDIFF_MAX / sizeof(T)) return false;
        std::unique_ptr<T[]> data(capacity ? new (std::nothrow) T[capacity]() : nullptr);
        if (capacity && !data) {
            NoteFailedAllocation();
            return false;
        }

        count_ = std::min(count_, capacity);
        for (int i = 0; i < count_; ++i) data[i] = std::move(data_[i]);
        capacity_ = capacity;
        data_ = std::move(data);
        return true;
    }

    void Swap(SimpleVector& other) noexcept {
        std::swap(growthStep_, other.growthStep_);
        std::swap(data_, other.data_);
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
    }

    int growthStep_ = 0;
    std::unique_ptr<T[]> data_;
    int count_ = 0;
    int capacity_ = 0;
};

}  // namespace qz
