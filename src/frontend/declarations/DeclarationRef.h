// How declarations are owned. One may sit in several containers, as an inherited method or a module's public class
// does, so each carries a count of its holders. Lookups hand out plain pointers, which last as long as the root table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/CompileMemory.h"

namespace qz {

class RefCounted : public CompileScoped {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

protected:
    RefCounted() = default;

private:
    template <typename T>
    friend class DeclarationRef;

    void Retain() { ++referenceCount_; }
    [[gnu::noinline]] void Release() {
        if (--referenceCount_ == 0) delete this;
    }

    uint32_t referenceCount_ = 0;
};

// One count on a declaration. As the count lives in the object, any plain pointer can become a holder again.
template <typename T>
class DeclarationRef {
public:
    DeclarationRef() = default;
    DeclarationRef(T* object) : object_(object) {
        if (object_) object_->Retain();
    }
    DeclarationRef(const DeclarationRef& other) : DeclarationRef(other.object_) {}
    DeclarationRef(DeclarationRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    DeclarationRef& operator=(DeclarationRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~DeclarationRef() {
        if (object_) object_->Release();
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // A temporary may be the last holder, so it gives no pointer unasked.
    operator T*() const& { return object_; }
    operator T*() const&& = delete;

private:
    T* object_ = nullptr;
};

// In the order of addition:
//
//     for (MethodDeclaration* method : table.Methods()) ...
template <typename T>
using DeclarationList = std::vector<DeclarationRef<T>>;

}  // namespace qz
