// SmartRef, the shared ownership of the compiler's objects.
//
// When the last reference goes, the handle joins a pending list of its type, and one loop drains that list. Releasing
// the head of a long chain therefore deletes it link by link, and not by a recursion as deep as the chain. The list is
// per template argument: hold all the kinds of one family by their base class.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/Assertion.h"
#include "core/CompileMemory.h"

namespace qz {

template <typename T>
class SmartRef;

template <typename T>
class SmartRefHandle {
    friend class SmartRef<T>;

protected:
    static constexpr char kUnit[] = "SmartRef";

    // Noted where the object is made, so that code which only holds references needs no more than T's name.
    using Destroy = void (*)(SmartRefHandle*);

    explicit SmartRefHandle(Destroy destroy) : destroy_(destroy) {}
    ~SmartRefHandle() { Verify(referenceCount_ == 0, kUnit, 133); }

    T* object_ = nullptr;
    int32_t referenceCount_ = 0;

private:
    [[gnu::noinline]] static void DeferredDelete(SmartRefHandle* handle) {
        handle->nextPending_ = std::exchange(pending_, handle);
        if (draining_) return;

        draining_ = true;
        while (pending_) {
            SmartRefHandle* doomed = std::exchange(pending_, pending_->nextPending_);
            doomed->destroy_(doomed);
        }
        draining_ = false;
    }

    Destroy destroy_;
    SmartRefHandle* nextPending_ = nullptr;

    static inline constinit SmartRefHandle* pending_ = nullptr;
    static inline constinit bool draining_ = false;
};

// What MakeRef makes: the handle and the object in one block, so that a value that is made and dropped by the
// hundred thousand costs one allocation and one free, not two of each.
template <typename T, typename Made>
class SmartRefJoinedHandle final : public SmartRefHandle<T> {
public:
    template <typename... Arguments>
    explicit SmartRefJoinedHandle(Arguments&&... arguments)
        : SmartRefHandle<T>(&Destroy), made_(std::forward<Arguments>(arguments)...) {
        this->object_ = &made_;
    }

    // The block lives where the object alone would.
    static void* operator new(size_t size) {
        if constexpr (kIsCompileScoped<Made>) return CompileMemory::Allocate(size);
        return ::operator new(size);
    }
    static void operator delete(void* block, size_t size) noexcept { CompileMemory::Free(block, size); }

private:
    static void Destroy(SmartRefHandle<T>* handle) { delete static_cast<SmartRefJoinedHandle*>(handle); }

    Made made_;
};

template <typename T>
class SmartRef {
    template <typename U, typename Made, typename... Arguments>
    friend SmartRef<U> MakeRef(Arguments&&... arguments);

public:
    constexpr SmartRef() = default;
    constexpr SmartRef(std::nullptr_t) {}

    SmartRef(const SmartRef& other) { Attach(other.handle_); }
    SmartRef(SmartRef&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

    // By value, so that in `r = r->next` the new handle is held before the old one goes.
    SmartRef& operator=(SmartRef other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }

    ~SmartRef() { Release(); }

    void Release() {
        Handle* handle = std::exchange(handle_, nullptr);
        if (!handle || --handle->referenceCount_ > 0) return;
        if (!Verify(handle->referenceCount_ == 0, Handle::kUnit, 351)) return;
        if (!Verify(reinterpret_cast<uintptr_t>(handle) >= kLowestAddress, Handle::kUnit, 353)) return;
        Handle::DeferredDelete(handle);
    }

    T* Get() const { return handle_ ? handle_->object_ : nullptr; }
    T* operator->() const { return handle_->object_; }
    T& operator*() const { return *handle_->object_; }
    explicit operator bool() const { return handle_ != nullptr; }
    bool operator==(const SmartRef&) const = default;

    // Whether another reference holds the same object.
    bool IsShared() const { return handle_ && handle_->referenceCount_ > 1; }

private:
    using Handle = SmartRefHandle<T>;
    static_assert(sizeof(Handle) == 16);

    static constexpr uintptr_t kLowestAddress = 0x1000;

    void Attach(Handle* handle) {
        handle_ = handle;
        if (handle) ++handle->referenceCount_;
    }

    Handle* handle_ = nullptr;
};

// MakeRef<Base, Derived>(...) makes a Derived that is held as a Base. No caller could go on without its object, so
// running out of memory throws, and ends the whole compile.
template <typename T, typename Made = T, typename... Arguments>
SmartRef<T> MakeRef(Arguments&&... arguments) {
    SmartRef<T> made;
    made.Attach(new SmartRefJoinedHandle<T, Made>(std::forward<Arguments>(arguments)...));
    return made;
}

}  // namespace qz
