// The parser's actions for Class and Interface blocks and for their clauses.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// Opens the scope of a class that the miner has declared, and gives the scope's number as an Integer constant.
Value BeginClass(const Value& name);

// Both close the block's scope and give the code of all its routines. `members` is null, a list or a single value.
Value EndClass(const Value& name, const Value& members);
Value EndInterface(const Value& name);

// These two only check what the miner has recorded. Their members have no value.
void TranslateInherits(const Value& name);
void DeclareEvent(const Value& name);

// The routine that fills the class's entry for the interface, or null after an error.
Value TranslateImplements(const Value& name);

}  // namespace qz
