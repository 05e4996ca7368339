// Opening scopes, and declaring and finding names in the current one.
#pragma once

#include "frontend/model/SemBase.h"
#include "frontend/model/SymbolTable.h"

namespace qz {

// Gives the new scope's number.
int32_t PushScope(ScopeKind kind, const CountedString& name = {});
void PopScope();

// Reports the first reason, if any, why the script may not declare this name here.
void CheckNewDeclaration(const Value& identifier);

// Declares the value's text with the value's type, unchecked.
SymbolEntry* DeclareValueSymbol(const Value& value);

// Checks the name and declares it whatever the outcome, so that its uses draw no further errors. Gives `identifier`.
Value DeclareLocal(const Value& identifier);

// A fresh symbol, under a name that no script can write: "prefix[#12]".
Value DeclareTemporary(const DataType& type, const CountedString& prefix, const SourceRange& range = CurrentLineRange(),
                       Release release = Release::WithScope);

// The same as DeclareTemporary(type, Concatenate(left->GetText(), mark, right->GetText()), range), with the name made
// in one piece: the operators name their results so by the thousand.
Value DeclareTemporary(const DataType& type, const Value& left, std::string_view mark, const Value& right,
                       const SourceRange& range);

struct ScopedSymbol {
    Value symbol;  // null when no open scope declares the name
    SymbolTable* scope = nullptr;
};

// From the current scope outwards. The symbol gets the identifier's range.
ScopedSymbol LookupSymbolWithScope(const Value& identifier);
Value LookupSymbol(const Value& identifier);

// Moves the value's instructions to the end of `code`, and gives the symbol or constant that holds their result. A
// value that is not code, and code without a result, come back themselves.
Value HoistCode(const Value& value, const Value& code);

}  // namespace qz
