// Sub and Function definitions: their parameters, their header, the code around their body, and Return.
//
// The parser opens the routine's scope and calls DeclareSelfLocal, the parameter actions, DeclareRoutineHeader and,
// after the body, DefineRoutine, which closes the scope.
#pragma once

#include <cstdint>
#include <span>

#include "frontend/model/SemBase.h"

namespace qz {

// In a parameter list, an identifier with one of these texts stands before the parameter that the keyword qualifies.
inline constexpr char kAssignsMarker[] = "ASSIGNS";
inline constexpr char kExtendsMarker[] = "EXTENDS";

// Each declares the name in the current scope and gives it back, typed. The default value may be null.
Value DeclareParameter(const Value& name, const Value& type, const Value& defaultValue = nullptr);
Value DeclareByRefParameter(const Value& name, const Value& type);

// The identifier for a parameter that is written as Me.
Value ParameterNameMe();

// Makes the routine that the miner filed for this header the current one, and saves the pragmas. The return type is
// null for a Sub, and `handles` without a Handles Event clause.
void DeclareRoutineHeader(const Value& name, const Value& parameters, const Value& returnType, const Value& handles);

// The whole routine, from its Label to its Retrn. `scopeNumber` is an Integer constant.
Value DefineRoutine(const Value& scopeNumber, const Value& parameters, const Value& body);

// The value is null for a bare Return.
Value TranslateReturn(const Value& value);

// Takes the parameters, which are symbols, and zeroes all else that the scope holds so far.
Value EmitRoutineEntry(int32_t scopeNumber, std::span<const Value> parameters = {});

// Whether the code is that of a routine, which begins with a named label. The list may be null.
bool IsStringFunctionCode(const InstructionList* code);

}  // namespace qz
