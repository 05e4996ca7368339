// Every call has one shape. The arguments' own calls are over before the first PutP, so the runs never interleave.
//
//     <release of the result of an earlier pass>
//     <the object, for a method>
//     <finding its table, for a virtual method or an event>
//     <each other argument and its conversion>
//     PutP for each parameter
//     Call or CallPointer
#include "translate/routines/FunctionCalls.h"

#include <algorithm>
#include <cstddef>

#include "frontend/model/CompilerContext.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/SymbolUtilities.h"
#include "runtime/Layouts.h"
#include "translate/Storage.h"
#include "translate/classes/ClassMembers.h"
#include "translate/classes/ClassQueries.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/statements/Assignments.h"

namespace qz {
namespace {

constexpr char kUnit[] = "FunctionCalls";

// Those that may give back the last reference to an object, and so run its destructor.
constexpr IntrinsicId kFinalisingIntrinsics[] = {
    IntrinsicId::UnlockObject,     IntrinsicId::LockUnlockObjects,  IntrinsicId::UnlockArray,
    IntrinsicId::LockUnlockArrays, IntrinsicId::RemoveArrayElement,
};

bool RunsScriptCode(const IRInstruction& instruction) {
    if (instruction.opcode == IROpcode::Call || instruction.opcode == IROpcode::CallPointer) return true;
    return CallsAnyOf(instruction, kFinalisingIntrinsics);
}

// Whether the first argument is the object that the routine belongs to. Only that marks a private method.
bool IsMethod(const MethodDeclaration& routine) {
    if (routine.kind != MethodKind::Plain) return routine.kind != MethodKind::External;
    return !routine.Parameters().empty() && routine.Parameters().front()->GetName().EqualsIgnoringCase(kSelfName);
}

bool IsSelf(const Value& value) {
    const SymbolEntry* entry = value->GetOperand()->owner;
    return entry && entry->name.EqualsIgnoringCase(kSelfName);
}

// A method reaches its fields through Self, and keeps its object alive by it. So a routine may assign only to a copy.
Value EmitCopyOfSelf(const Value& self, const Value& code) {
    Value copy = DeclareTemporary(self->GetType(), kSelfName);
    EmitStore(copy, self, code);
    return copy;
}

// Elements and "object.field" are not accepted, so the address outlives the call whatever the routine does. The
// argument is of exactly the parameter's type, as overload resolution demands, and a reference is passed on as it is.
Value PassByReference(const DataType& parameterType, const Value& argument, const Value& code) {
    if (!argument->IsSymbol()) {
        ReportErrorAtCurrentLine(CompileError::ByRefNeedsVariable);
        return argument;
    }
    if (!CanConvert(parameterType, argument->GetType())) {
        ReportErrorAtCurrentLine(CompileError::TypeMismatch);
        return argument;
    }
    if (argument->GetType().IsReference()) return argument;
    Value variable = IsSelf(argument) ? EmitCopyOfSelf(argument, code) : argument;
    Value address = DeclareTemporary(parameterType, Concatenate("&", argument->GetText()));
    code->Emit(IROpcode::Ref, variable, NilOperand, address);
    return address;
}

// The value to pass for a parameter, given its argument or null.
Value ConvertArgument(const ParameterDeclaration& parameter, const Value& argument, const Value& code) {
    const DataType& type = parameter.GetType();
    if (!argument) return NewConstant(parameter.GetDefaultValue(), type);
    return type.IsReference() ? PassByReference(type, argument, code) : Convert(argument, type, code);
}

// One call in the making.
class CallEmitter {
public:
    explicit CallEmitter(const MethodDeclaration& routine)
        : routine_(routine), result_(DeclareResult(routine)), code_(NewCode(result_)), argumentCode_(NewCode()) {}

    Value Emit(MethodKind kind, const ArgumentList& arguments) {
        if (!Verify(!IsMethod(routine_) || !arguments.empty(), kUnit)) return code_;

        ReleaseTemporary(result_, code_);
        PrepareArguments(arguments);
        switch (kind) {
        case MethodKind::Plain: EmitDirectCall(); break;
        case MethodKind::Virtual: EmitVirtualCall(); break;
        case MethodKind::Event: EmitEventCall(); break;
        case MethodKind::External: EmitPointerCall(); break;
        }
        ReleaseTemporary(heldReceiver_, code_);
        return code_;
    }

private:
    static Value DeclareResult(const MethodDeclaration& routine) {
        if (routine.GetType().IsNone()) return nullptr;
        return DeclareTemporary(routine.GetType(), Concatenate(routine.GetGroupKey(), "Result"));
    }

    Operand Result() const { return result_ ? result_->GetOperand() : NilOperand; }
    const Value& Receiver() const { return values_.front(); }

    // Runs the object, and sets the code of the other arguments aside for EmitArguments.
    void PrepareArguments(ArgumentList arguments) {
        if (std::optional<CompileError> error = CheckArgumentCount(routine_, arguments)) {
            ReportErrorAtCurrentLine(*error);
        }
        bool isMethod = IsMethod(routine_);
        if (isMethod) arguments.front() = ReadValue(arguments.front(), code_);

        values_ = MatchParameters(routine_, arguments);
        for (size_t i = 0; i < values_.size(); ++i) {
            values_[i] = ConvertArgument(*routine_.Parameters()[i], values_[i], argumentCode_);
        }
        if (isMethod && !IsSelf(Receiver()) && CanRunScriptCode(argumentCode_)) HoldReceiver();
    }

    // The arguments may assign to the variable that names the object. The call must still go to the object that was
    // tested for Nil and whose table was read, and that one must stay alive for it.
    void HoldReceiver() {
        heldReceiver_ = DeclareTemporary(Receiver()->GetType(), "receiver");
        EmitStore(heldReceiver_, Receiver(), code_);
        values_.front() = heldReceiver_;
    }

    void EmitArguments() {
        code_->Append(argumentCode_);
        for (const Value& value : values_) code_->Emit(IROpcode::PutP, value);
    }

    void EmitDirectCall() {
        if (!Verify(!routine_.GetName().IsEmpty(), kUnit)) return;

        EmitArguments();
        const CountedString& library = routine_.GetLibraryName();
        Operand libraryOperand = library.IsEmpty() ? NilOperand : StringOperand(library);
        code_->Emit(IROpcode::Call, StringOperand(routine_.GetName()), libraryOperand, Result());
    }

    void EmitPointerCall() {
        EmitArguments();
        code_->Emit(IROpcode::CallPointer, IntegerOperand(routine_.slot), NilOperand, Result());
    }

    // An object points to its class's table. The table for an interface has to be searched for.
    Value EmitFindVtable() {
        const ClassDeclaration* declared = ClassOf(Receiver()->GetType());
        if (!declared || !declared->isInterface) {
            return EmitLoadAddress(Receiver(), offsetof(runtime::ObjectHeader, vtable), "vtable", code_);
        }
        Value vtable = DeclareAddress("vtable");
        Value record = HoistCode(EmitClassLookupCall(*declared), code_);
        code_->EmitIntrinsic(IntrinsicId::LookupInterfaceVtable, {Receiver(), record}, vtable);
        return vtable;
    }

    void EmitVirtualCall() {
        Value vtable = EmitFindVtable();
        EmitArguments();
        Value method = EmitLoadAddress(vtable, routine_.slot * sizeof(runtime::VtableEntry), "methptr", code_);
        code_->Emit(IROpcode::CallPointer, method, NilOperand, Result());
    }

    // An event that no class handles is skipped whole, with its arguments, and its result stays zero.
    void EmitEventCall() {
        Value table = EmitLoadAddress(Receiver(), offsetof(runtime::ObjectHeader, eventTable), "eventTable", code_);
        Value handler = EmitLoadAddress(table, routine_.slot * sizeof(runtime::EventTableEntry), "methptr", code_);
        Operand skip = NewLabel();
        code_->Emit(IROpcode::IfEQi, handler, IntegerZero, skip);
        EmitArguments();
        code_->Emit(IROpcode::CallPointer, handler, NilOperand, Result());
        code_->EmitLabel(skip);
    }

    const MethodDeclaration& routine_;
    const Value result_;
    const Value code_;
    const Value argumentCode_;
    std::vector<Value> values_;  // one for each parameter
    Value heldReceiver_;
};

}  // namespace

Value EmitCall(const MethodDeclaration& routine, const ArgumentList& arguments) {
    return CallEmitter(routine).Emit(routine.kind, arguments);
}

Value EmitDirectCallWithResult(const MethodDeclaration& routine, const ArgumentList& arguments) {
    if (!Verify(routine.kind == MethodKind::Plain || routine.kind == MethodKind::Virtual, kUnit)) return NewCode();
    return CallEmitter(routine).Emit(MethodKind::Plain, arguments);
}

bool CallsAnyOf(const IRInstruction& instruction, std::span<const IntrinsicId> routines) {
    if (instruction.opcode != IROpcode::Intrn) return false;
    return std::ranges::count(routines, IntrinsicId{instruction.a->value.AsInteger()}) > 0;
}

bool CanRunScriptCode(const Value& value) {
    const InstructionList* instructions = value->GetCode();
    return instructions && std::ranges::any_of(*instructions, RunsScriptCode);
}

}  // namespace qz
