// Declare statements. The miner has filed each one's routine under kDeclareGroupKey, where no call can find it. These
// actions check the statement, and file the routine again under the name that the script gave it.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// All but the name may be null, the library after an error.
void ParserDeclareStatement(const Value& name, const Value& library, const Value& alias, const Value& parameters,
                            const Value& returnType);

// Alias is no keyword, so the grammar takes any word there. Gives the string.
Value ParserAliasClause(const Value& word, const Value& string);

// A library that is given by the name of a constant. Null after an error.
Value ParserDeclareArgument(const Value& name);

// Each gives `name` back with its type set, to Integer after an error.
Value DeclareParameterType(const Value& name);
Value DeclareReturnType(const Value& name);

}  // namespace qz
