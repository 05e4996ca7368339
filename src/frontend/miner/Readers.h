// The miner's readers of single declarations. Each starts after the keyword that introduces its construct, takes what
// it can make sense of, and leaves out the rest without a word.
#pragma once

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/lexer/Tokens.h"

namespace qz {

inline bool EndsLine(TokenCode token) { return token == TokenCode::EndOfLine || token == TokenCode::EndOfText; }

// These take one token, and give an empty name and no type when it is of another kind.
CountedString MinerReadIdentifier();
DataType MinerReadType();

// name [(parameters)] [As type] [Handles Event], for a Sub and a Function alike. A method of a class or an interface
// gets the parameter "self", and a handler is bound in its class. `after` gets the token that the header ended at.
DeclarationRef<MethodDeclaration> MinerReadMethodHeader(ClassDeclaration* owner, const CountedString& moduleName = {},
                                                        TokenCode* after = nullptr);

// name [(parameters)] [As type]
DeclarationRef<MethodDeclaration> MinerReadEvent(const ClassDeclaration& owner);

// (Sub | Function) name Lib library [Alias "name"] [(parameters)] [As type]
DeclarationRef<MethodDeclaration> MinerReadDeclare();

// name = [- | Not] literal
DeclarationRef<ConstantDeclaration> MinerReadConst();

// name [(bounds)], ... As type, ... The first name is the current token. `after` gets the token that the list ended at.
DeclarationList<PropertyDeclaration> MinerReadDimList(TokenCode* after = nullptr);

}  // namespace qz
