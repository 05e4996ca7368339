// Scopes and their symbols. A scope outlives the text that opened it: the generators read its offsets afterwards.
#pragma once

#include <memory>
#include <vector>

#include "core/SimpleVector.h"
#include "core/SmartRef.h"
#include "frontend/model/InterRep.h"

namespace qz {

// Decides where a scope's symbols live.
enum class ScopeKind : uint8_t {
    Global,   // the program or a module: in the data block, under the qualified name
    Routine,  // in the frame
    Class,    // among the fields of the current object
};

// Whether leaving the scope gives back the reference that the symbol holds. Inherited fields belong to the superclass,
// and a function's result to its caller.
enum class Release : bool { Never, WithScope };

// Never moves, as instructions point to its operand.
struct SymbolEntry : CompileScoped {
    const DataType& Type() const { return operand.type; }

    CountedString name;
    CountedString qualifiedName;  // with the enclosing classes and modules, unless it is a routine's
    IROperand operand;
    int32_t offset = 0;  // in bytes, and not aligned
    ScopeKind scopeKind = ScopeKind::Global;
    Release release = Release::WithScope;
    bool indexed = true;  // found by name; a temporary is not
    uint32_t serial = 0;  // tells entries apart in the names of temporaries
    uint32_t hash = 0;    // of the name, which the scope's index compares first
};

class SymbolTable : public CompileScoped {
public:
    struct Found {
        SymbolEntry* entry = nullptr;
        SymbolTable* scope = nullptr;
    };

    SymbolTable(ScopeKind kind, CountedString name, SmartRef<SymbolTable> parent);

    ScopeKind Kind() const { return kind_; }
    const SmartRef<SymbolTable>& Parent() const { return parent_; }
    const CountedString& Name() const { return name_; }
    void SetName(CountedString name) { name_ = std::move(name); }

    // The bytes that the symbols take, which is also the next free offset.
    int32_t GetFrameSize() const { return frameSize_; }
    void SetFrameSize(int32_t size) { frameSize_ = size; }

    // This scope's own, in the order of declaration.
    const auto& Symbols() const { return symbols_; }

    // At the next free offset.
    SymbolEntry* Declare(const CountedString& name, const DataType& type, Release release = Release::WithScope);
    // The same for a temporary, whose name no script can write and no lookup asks for, so that it stays out of the
    // index. The name is still the symbol's, and a global's address is found by it.
    SymbolEntry* DeclareTemporary(const CountedString& name, const DataType& type, Release release);
    SymbolEntry* AddSymbol(const CountedString& name, const DataType& type, int32_t offset, Release release);

    // From this scope outwards, ignoring the case of ASCII letters. A name declared twice gives the first.
    Found Lookup(const CountedString& name);

    // Drops the index by name, once the scope is closed.
    void FreeBuckets();

private:
    static uint32_t Hash(const CountedString& name);

    CountedString Qualify(const CountedString& name) const;
    SymbolEntry* AddEntry(const CountedString& name, const DataType& type, int32_t offset, Release release);
    SymbolEntry*& BucketFor(const CountedString& name, uint32_t hash);
    void Insert(SymbolEntry* entry);
    void Rehash(size_t bucketCount);

    SmartRef<SymbolTable> parent_;
    ScopeKind kind_;
    CountedString name_;
    int32_t frameSize_ = 0;
    size_t indexedCount_ = 0;
    std::vector<std::unique_ptr<SymbolEntry>, CompileAllocator<std::unique_ptr<SymbolEntry>>> symbols_;
    std::vector<SymbolEntry*, CompileAllocator<SymbolEntry*>> buckets_;
};

// Every scope of a compile, by scope number. The global scope is number 0.
class ScopeList {
public:
    int Count() const { return scopes_.Count(); }
    auto begin() const { return scopes_.begin(); }
    auto end() const { return scopes_.end(); }

    int Append(SmartRef<SymbolTable> scope) { return scopes_.Append(std::move(scope)); }

    // For a scope that nothing will read again. Its number is not given to another.
    void Release(int number) {
        if (number > 0 && number < Count()) scopes_[number] = nullptr;
    }

    // Null, after a report, when there is no such scope.
    SmartRef<SymbolTable> At(int number) const;
    SmartRef<SymbolTable> First() const { return At(0); }

private:
    SimpleVector<SmartRef<SymbolTable>> scopes_;
};

}  // namespace qz
