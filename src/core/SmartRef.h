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

    static constexpr char kUnit[] = "SmartRef";

    explicit SmartRefHandle(std::unique_ptr<T>& object) : object_(object.release()) {
        deleteObject_ = [](T* doomed) { delete doomed; };
    }

    ~SmartRefHandle() {
        Verify(referenceCount_ == 0 && lockCount_ == 0, kUnit, 133);
        deleteObject_(object_);
    }

    // A handle lives where its object does.
    static void* operator new(size_t size) {
        if constexpr (kIsCompileScoped<T>) return CompileMemory::Allocate(size);
        return ::operator new(size);
    }
    static void operator delete(void* block, size_t size) noexcept { CompileMemory::Free(block, size); }

    [[gnu::noinline]] static void DeferredDelete(SmartRefHandle* handle) {
        handle->nextPending_ = std::exchange(pending_, handle);
        if (draining_) return;

        draining_ = true;
        while (pending_) delete std::exchange(pending_, pending_->nextPending_);
        draining_ = false;
    }

    T* object_;
    int32_t referenceCount_ = 0;
    int16_t lockCount_ = 0;  // nothing locks or owns a handle: both stay 0
    int16_t owns_ = 0;
    SmartRefHandle* nextPending_ = nullptr;

    static inline constinit SmartRefHandle* pending_ = nullptr;
    static inline constinit bool draining_ = false;

    // Noted where an object is made, so that code which only holds references needs no more than T's name.
    using Deleter = void (*)(T*);
    static inline constinit Deleter deleteObject_ = nullptr;
};

template <typename T>
class SmartRef {
public:
    constexpr SmartRef() = default;
    constexpr SmartRef(std::nullptr_t) {}

    // No caller could go on without its object, so running out of memory throws, and ends the whole compile.
    explicit SmartRef(std::unique_ptr<T> object) {
        if (object) Attach(new Handle(object));
    }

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

// MakeRef<Base, Derived>(...) makes a Derived that is held as a Base.
template <typename T, typename Made = T, typename... Arguments>
SmartRef<T> MakeRef(Arguments&&... arguments) {
    return SmartRef<T>(std::make_unique<Made>(std::forward<Arguments>(arguments)...));
}

}  // namespace qz
