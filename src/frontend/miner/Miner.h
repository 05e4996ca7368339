// The declaration miner: a pass over the tokens that runs before the parser and collects everything a script declares,
// so that code may use a routine or a class that stands further down.
//
// It reports no errors. What it cannot read it passes over, and the parser finds the fault afterwards. All of these
// routines restart the lexer, so none may run while a script is being parsed.
#pragma once

#include "frontend/declarations/DeclarationTable.h"

namespace qz {

enum class BlockStructure {
    Sound,
    Broken,  // a block ran into the end of the text, or into the End of another kind of block
};

// Adds the script's declarations to the table, which may hold built-in and imported ones already, and links its
// classes.
//
// A top-level Sub without parameters has its bare name as its code symbol. Where that is also the symbol of a run-time
// routine or of a declaration that the table held, "%%" is appended, so look for that form first.
BlockStructure MineDeclarations(const char* text, DeclarationTable& table);

// Reads "[Public | Protected | Private] (Sub | Function) header". Any other text gives null.
DeclarationRef<MethodDeclaration> ParseMethodDeclaration(const CountedString& text, ClassDeclaration* owner = nullptr);

// Reads "[Dim | Public | Protected | Private] name As type". Of several names it gives the first, and null for none.
DeclarationRef<PropertyDeclaration> ParsePropertyDeclaration(const CountedString& text);

}  // namespace qz
