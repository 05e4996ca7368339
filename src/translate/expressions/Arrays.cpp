#include "translate/expressions/Arrays.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "frontend/model/CompilerContext.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/SymbolUtilities.h"
#include "runtime/Layouts.h"
#include "translate/Storage.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/statements/Assignments.h"

namespace qz {
namespace {

constexpr char kUnit[] = "Arrays";

runtime::ElementClass ArrayElementClass(TypeKind kind) {
    switch (kind) {
    case TypeKind::Double: return runtime::ElementClass::Double;
    case TypeKind::String: return runtime::ElementClass::String;
    case TypeKind::Object: return runtime::ElementClass::Object;
    default: return runtime::ElementClass::Word;
    }
}

// The call of a routine that takes one Integer for each dimension, after its other arguments.
void EmitPerDimensionCall(IntrinsicId routine, std::initializer_list<OperandOf> leading,
                          std::span<const Value> integers, const Value& result, const Value& code) {
    for (OperandOf argument : leading) code->Emit(IROpcode::PutP, argument);
    for (const Value& integer : integers) code->Emit(IROpcode::PutP, integer);
    code->EmitIntrinsic(routine, {}, result);
}

void EmitCreateArray(const Value& variable, const DataType& type, std::span<const Value> bounds, const Value& code) {
    Operand dimensions = IntegerOperand(type.Dimensions());
    Operand elementClass = IntegerOperand(static_cast<int32_t>(ArrayElementClass(type.BaseKind())));
    EmitPerDimensionCall(IntrinsicId::CreateArray, {dimensions, elementClass}, bounds, variable, code);
}

// Subscripts are checked inside the routine, whatever the pragmas say.
void EmitFindElement(const Value& array, std::span<const Value> subscripts, const Value& element, const Value& code) {
    EmitPerDimensionCall(IntrinsicId::FindArrayElement, {array}, subscripts, element, code);
}

bool CheckIsArray(const Value& value) {
    if (value->GetType().ValueKind() == TypeKind::Array) return true;
    ReportError(CompileError::NotAnArray, value->Range());
    return false;
}

bool CheckSubscriptCount(const Value& array, int count, const SourceRange& range) {
    int dimensions = array->GetType().Dimensions();
    if (count == dimensions) return true;
    ReportError(count < dimensions ? CompileError::TooFewSubscripts : CompileError::TooManySubscripts, range);
    return false;
}

// Evaluates the subscripts or bounds from left to right, and gives their Integer values.
std::vector<Value> EmitSubscripts(const Value& array, const Value& subscripts, const Value& code) {
    std::vector<Value> integers = Members(subscripts);
    for (Value& integer : integers) integer = Convert(integer, TypeKind::Integer, code);
    CheckSubscriptCount(array, std::ssize(integers), subscripts ? subscripts->Range() : CurrentLineRange());
    return integers;
}

//        limit = Ubound(array, dimension)
//        IfLTi limit, bound, done
//        limit = bound
// done:
Value EmitCopyLimit(const Value& array, int dimension, const Value& bound, const Value& code) {
    CountedString name = Concatenate("Ubound(", array->GetText(), ",", IntegerToString(dimension), ")");
    Value limit = DeclareTemporary(TypeKind::Integer, name);
    if (dimension == 1) {
        code->EmitIntrinsic(IntrinsicId::Ubound, {array}, limit);
    } else {
        code->EmitIntrinsic(IntrinsicId::Ubound2Param, {array, IntegerOperand(dimension)}, limit);
    }

    Operand done = NewLabel();
    code->Emit(IROpcode::IfLTi, limit, bound, done);
    code->EmitCopy(bound, limit);
    code->EmitLabel(done);
    return limit;
}

Value DeclareCounter(size_t depth) {
    constexpr std::string_view kNames = "ijklmnopqrstuvwxyz";
    return DeclareTemporary(TypeKind::Integer, AppendByte({}, kNames[depth % kNames.size()]));
}

// One such loop for each limit, the first outermost. `counters` holds those of the enclosing loops. Every limit is
// 0 or more here, so the body runs at least once, and the counter is tested before it is raised: a limit of the
// largest Integer ends the loop where a test of the raised counter would wrap and never end it.
//
//        counter = 0
// top:   <the next loop, or:  to(counters) = from(counters)>
//        IfEQi counter, limit, done
//        counter = counter + 1
//        Jump top
// done:
void EmitCopyLoops(const Value& from, const Value& to, std::span<const Value> limits, std::vector<Value>& counters,
                   const Value& code) {
    if (limits.empty()) {
        DataType reference = ElementType(from).ReferenceTo();
        Value source = DeclareTemporary(reference, "src");
        Value destination = DeclareTemporary(reference, "dest");
        EmitFindElement(from, counters, source, code);
        EmitFindElement(to, counters, destination, code);
        EmitStore(destination, source, code);
        return;
    }

    Value counter = DeclareCounter(counters.size());
    counters.push_back(counter);
    Operand top = NewLabel();
    Operand done = NewLabel();

    code->EmitCopy(IntegerZero, counter);
    code->EmitLabel(top);
    EmitCopyLoops(from, to, limits.subspan(1), counters, code);
    code->Emit(IROpcode::IfEQi, counter, limits.front(), done);
    code->Emit(IROpcode::AddI, IntegerOne, counter, counter);
    code->EmitJump(top);
    code->EmitLabel(done);
}

// An array that is empty in one dimension has no element at all, however large its other bounds: a limit below 0
// copies nothing, and the loops of the other dimensions are not entered either.
//
//        IfLTi limit, 0, done           for each limit
//        <the copy loops>
// done:
void EmitCopy(const Value& from, const Value& to, std::span<const Value> limits, const Value& code) {
    Operand done = NewLabel();
    for (const Value& limit : limits) code->Emit(IROpcode::IfLTi, limit, IntegerZero, done);
    std::vector<Value> counters;
    EmitCopyLoops(from, to, limits, counters, code);
    code->EmitLabel(done);
}

}  // namespace

Value TranslateDimWithBounds(const Value& name, std::span<const Value> bounds, const Value& type) {
    if (std::ssize(bounds) > DataType::kMaxDimensions) {
        ReportError(CompileError::TooManySubscripts, bounds[DataType::kMaxDimensions]->Range());
        bounds = bounds.first(DataType::kMaxDimensions);
    }

    Value code = NewCode();
    name->SetType(type->GetType().ArrayOf(std::ssize(bounds)));
    auto [variable, scope] = LookupSymbolWithScope(DeclareLocal(name));
    if (!Verify(variable.Get(), kUnit)) return code;

    for (const Value& bound : bounds) {
        if (bound->GetType().Kind() != TypeKind::Integer) ReportError(CompileError::BoundNotInteger, bound->Range());
        if (!bound->IsConstant()) ReportError(CompileError::BoundNotConstant, bound->Range());
    }

    // Only in a routine can a GoTo lead back to the Dim.
    if (scope->Kind() == ScopeKind::Routine) EmitClear(variable, code);
    EmitCreateArray(variable, name->GetType(), bounds, code);
    return code;
}

Value DeclareArrayParameter(const Value& name, const Value& type) {
    name->SetType(type->GetType().ArrayOf(1));
    return DeclareLocal(name);
}

// The new contents are built in a second array, and then exchanged with the old, so that every holder of the array sees
// the change.
//
//     <array>
//     <clear newArray>               which is left full if an exception cut an earlier pass short
//     <bounds>
//     newArray = CreateArray bounds
//     <copy the elements that both have>
//     SwapArrays array, newArray
//     <clear newArray>
Value TranslateReDim(const Value& expression, const Value& boundList) {
    Value code = NewCode();
    if (!CheckIsArray(expression)) return code;

    Value array = ReadValue(expression, code);
    Value newArray = DeclareTemporary(array->GetType(), "newArray");
    EmitClear(newArray, code);
    std::vector<Value> bounds = EmitSubscripts(array, boundList, code);
    if (!CheckSubscriptCount(array, std::ssize(bounds), array->Range())) return code;
    EmitCreateArray(newArray, array->GetType(), bounds, code);

    std::vector<Value> limits;
    for (const Value& bound : bounds) limits.push_back(EmitCopyLimit(array, std::ssize(limits) + 1, bound, code));
    EmitCopy(array, newArray, limits, code);

    code->EmitIntrinsic(IntrinsicId::SwapArrays, {array, newArray});
    EmitClear(newArray, code);
    return code;
}

DataType ElementType(const Value& array) { return array->GetType().ValueType().TargetType(); }

Value EmitUbound(const Value& array, const Value& code) {
    Value bound = DeclareTemporary(TypeKind::Integer, Concatenate("Ubound(", array->GetText(), ")"));
    code->EmitIntrinsic(IntrinsicId::Ubound, {array}, bound);
    return bound;
}

Value DeclareElementReference(const Value& array, const SourceRange& range) {
    return DeclareTemporary(ElementType(array).ReferenceTo(), Concatenate(array->GetText(), "()"), range);
}

//     <array>                        a field's is read into a temporary, which keeps it alive
//     <subscripts>
//     element = FindArrayElement array, subscripts
Value TranslateArrayElement(const Value& expression, const Value& subscripts) {
    if (!CheckIsArray(expression)) return NewCode(DeclareTemporary(expression->GetType(), "bogus"));

    SourceRange range = SourceRange::Union(expression->Range(), subscripts->Range());
    Value element = DeclareElementReference(expression, range);
    Value code = NewCode(element, range);
    Value array = ReadValue(expression, code);
    EmitFindElement(array, EmitSubscripts(array, subscripts, code), element, code);
    return code;
}

// The address is taken last, as the value and the subscripts may resize the array.
void EmitArrayElementStore(const Value& expression, const Value& subscripts, const Value& value, const Value& code) {
    if (!CheckIsArray(expression)) return;

    Value array = ReadValue(expression, code);
    Value converted = Convert(value, ElementType(array), code);
    Value element = DeclareElementReference(array);
    EmitFindElement(array, EmitSubscripts(array, subscripts, code), element, code);
    EmitStore(element, converted, code);
}

}  // namespace qz
