/*
 * Translates the methods that an array has in the language, such as Append and Pop, into calls of
 * run-time routines. One table maps each name to its translator; IsArrayMethodName asks it whether
 * a name belongs here, and TranslateArrayMethod then runs the translator. Each translator gathers
 * its code in a fresh block, reading the array first and then the arguments, which may themselves
 * change the array.
 */
#include "translate/expressions/ArrayMethods.h"

#include <algorithm>

#include "frontend/model/SymbolUtilities.h"
#include "translate/Refusals.h"
#include "translate/Storage.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/expressions/Arrays.h"
#include "translate/statements/Assignments.h"

namespace qz {
namespace {

constexpr char kUnit[] = "Arrays";

// An array of several dimensions is a type mismatch here.
Value ReadList(const Value& array, const Value& code) { return Convert(array, ElementType(array).ArrayOf(1), code); }

void EmitInsert(const Value& array, const Value& index, const Value& value, const Value& code) {
    // The run-time routine opens the gap and gives a reference to the new element, through which
    // the value is then stored. The value must therefore be converted to the element type
    // beforehand.
    Value element = DeclareElementReference(array);
    code->EmitIntrinsic(IntrinsicId::InsertArrayElement, {array, index}, element);
    EmitStore(element, value, code);
}

// The value runs before the bound is read, so that a.Append a.Pop puts the element back.
Value TranslateArrayAppend(const Value& expression, const Value& arguments) {
    // The arguments are null when there are none, a list when there are several, and otherwise the
    // value itself. Checking that first means that a refused call has emitted nothing.
    if (!arguments) return Refuse(CompileError::TooFewArguments, expression->Range());
    if (arguments->IsList()) return Refuse(CompileError::TooManyArguments, arguments->Range());

    Value code = NewCode();
    Value array = ReadList(expression, code);
    Value value = Convert(arguments, ElementType(array), code);
    Value index = EmitUbound(array, code);
    // The new element goes one past the last: with a bound of 4 the index is 5. The sum overwrites
    // the temporary that held the bound.
    code->Emit(IROpcode::AddI, index, IntegerOne, index);
    EmitInsert(array, index, value, code);
    return code;
}

Value TranslateArrayInsert(const Value& expression, const Value& argumentList) {
    // Members turns all three forms of the arguments into a vector, which is empty when there are
    // none.
    std::vector<Value> arguments = Members(argumentList);
    if (arguments.size() < 2)
        return Refuse(CompileError::TooFewArguments, (argumentList ? argumentList : expression)->Range());

    Value code = NewCode();
    Value array = ReadList(expression, code);
    Value index = Convert(arguments[0], TypeKind::Integer, code);
    if (arguments.size() > 2) return Refuse(CompileError::TooManyArguments, arguments[1]->Range());

    // The index has been worked out before the value's code runs, so a value that changes the
    // array does not change the index.
    Value value = Convert(arguments[1], ElementType(array), code);
    EmitInsert(array, index, value, code);
    return code;
}

Value TranslateArrayRemove(const Value& expression, const Value& arguments) {
    if (!arguments) return Refuse(CompileError::TooFewArguments, expression->Range());
    if (arguments->IsList()) return Refuse(CompileError::TooManyArguments, arguments->Range());

    Value code = NewCode();
    Value array = ReadList(expression, code);
    // Any number will do as an index: a Double is converted to an Integer like any other value.
    Value index = Convert(arguments, TypeKind::Integer, code);
    code->EmitIntrinsic(IntrinsicId::RemoveArrayElement, {array, index});
    return code;
}

// What an earlier pass popped is released first: its destructor might move the elements.
//
//     <clear result>
//     last = Ubound array
//     result = array(last), locked
//     RemoveArrayElement array, last
Value TranslateArrayPop(const Value& expression, const Value& arguments) {
    // Unlike the other methods, this one has a value. The result is declared before the check, so
    // that even a call with too many arguments gives code with a value of the element type.
    Value result = DeclareTemporary(ElementType(expression), Concatenate(expression->GetText(), ".pop"));
    Value code = NewCode(result);
    if (arguments) {
        ReportError(CompileError::TooManyArguments, arguments->Range());
        return code;
    }

    Value array = ReadList(expression, code);
    EmitClear(result, code);
    // The bound is read only after the clearing, since a destructor that runs there could change
    // the array's length and leave `last` pointing at the wrong element.
    Value last = EmitUbound(array, code);
    Value element = DeclareElementReference(array);
    code->EmitIntrinsic(IntrinsicId::FindArrayElement, {array, last}, element);
    EmitPeek(element, result, code);
    // The lock must come before the removal. The result then has a hold of its own on a string or
    // object when the array gives up the element.
    EmitLock(result, code);
    code->EmitIntrinsic(IntrinsicId::RemoveArrayElement, {array, last});
    return code;
}

// None stands for an element kind that cannot be sorted; Boolean, Color and objects end there.
IntrinsicId SortRoutine(TypeKind element) {
    switch (element) {
    case TypeKind::Integer: return IntrinsicId::SortIntegerArray;
    case TypeKind::Single:
    case TypeKind::Double: return IntrinsicId::SortFloatArray;
    case TypeKind::String: return IntrinsicId::SortStringArray;
    default: return IntrinsicId::None;
    }
}

Value TranslateArraySort(const Value& expression, const Value& arguments) {
    if (arguments) return Refuse(CompileError::TooManyArguments, expression->Range());

    Value code = NewCode();
    Value array = ReadList(expression, code);
    IntrinsicId routine = SortRoutine(ElementType(array).Kind());
    // The element kind is known at compile time, so the refusal comes here and not at run time.
    // The code gathered so far is dropped with it.
    if (routine == IntrinsicId::None) return Refuse(CompileError::UnsortableArray, expression->Range());

    code->EmitIntrinsic(routine, {array});
    return code;
}

struct ArrayMethod {
    const char* name;
    Value (*translate)(const Value& array, const Value& arguments);
};

// Both public functions read this table, so a new method needs only its translator and a row here.
constexpr ArrayMethod kArrayMethods[] = {
    {"Append", TranslateArrayAppend}, {"Insert", TranslateArrayInsert}, {"Remove", TranslateArrayRemove},
    {"Pop", TranslateArrayPop},       {"Sort", TranslateArraySort},
};

const ArrayMethod* FindArrayMethod(const CountedString& name) {
    // Names in the language ignore case, so `a.append` finds the same row as `a.Append`.
    auto hasName = [&](const ArrayMethod& method) { return name.EqualsIgnoringCase(method.name); };
    const ArrayMethod* method = std::ranges::find_if(kArrayMethods, hasName);
    return method == std::end(kArrayMethods) ? nullptr : method;
}

}  // namespace

bool IsArrayMethodName(const CountedString& name) { return FindArrayMethod(name) != nullptr; }

Value TranslateArrayMethod(const Value& array, const Value& name, const Value& arguments) {
    const ArrayMethod* method = FindArrayMethod(name->GetText());
    // The caller is expected to have asked IsArrayMethodName. For a name that is not in the table,
    // Verify fails and the call becomes an empty block of code.
    return Verify(method, kUnit) ? method->translate(array, arguments) : NewCode();
}

}  // namespace qz
