// IR written by hand, for the tests of any code generator.
//
//     IRBuilder ir;                                   the program body is open, and has a frame
//     Operand sum = ir.Global(TypeKind::Integer);
//     ir.Call("Twice", {ir.Int(21)}, sum);
//     auto [n] = ir.Routine("Twice", TypeKind::Integer);      closes the body, or the routine before
//     ir.Emit(IROpcode::Rval, ir.Compute(IROpcode::AddI, n, n, TypeKind::Integer));
//     ir.Generate(generator);
#pragma once

#include <array>
#include <ranges>
#include <vector>

#include "codegen/codegenerator.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/Intrinsics.h"

namespace qz::test {

class IRBuilder {
public:
    IRBuilder() { OpenFrame(); }

    Operand Int(int32_t value) { return context_.IntegerConstant(value); }
    Operand Double(double value) { return context_.ConstantOperand(ConstantValue::OfDouble(value), TypeKind::Double); }
    Operand Single(float value) { return context_.ConstantOperand(ConstantValue::OfSingle(value), TypeKind::Single); }
    Operand Text(const CountedString& text) { return context_.StringConstant(text); }
    Operand NewLabel() { return Int(context_.nextLabel++); }

    template <typename Function>
    Operand AddressOf(Function* pointer) {
        return Int(reinterpret_cast<intptr_t>(pointer));
    }

    // A field belongs to the object that SetMe names.
    Operand Variable(ScopeKind home, const DataType& type) {
        SymbolTable& scope = home == ScopeKind::Global  ? *context_.scopes->First()
                             : home == ScopeKind::Class ? fields_
                                                        : *frame_;
        return &scope.Declare(Concatenate("v", IntegerToString(++variableCount_)), type)->operand;
    }
    Operand Global(const DataType& type) { return Variable(ScopeKind::Global, type); }
    Operand Local(const DataType& type) { return Variable(ScopeKind::Routine, type); }
    Operand Field(const DataType& type) { return Variable(ScopeKind::Class, type); }

    void Emit(IROpcode opcode, Operand a = NilOperand, Operand b = NilOperand, Operand c = NilOperand) {
        context_.programBody.Emit(opcode, a, b, c, line);
    }

    // These two give the variable that takes the value: the one that is given, and a new local.
    Operand Store(Operand value, Operand variable) {
        Emit(IROpcode::Store, value, NilOperand, variable);
        return variable;
    }
    Operand Compute(IROpcode opcode, Operand a, Operand b, const DataType& type) {
        Operand result = Local(type);
        Emit(opcode, a, b, result);
        return result;
    }

    void Call(const CountedString& routine, const std::vector<Operand>& arguments = {}, Operand result = NilOperand) {
        Invoke(IROpcode::Call, Text(routine), arguments, result);
    }
    void Call(IntrinsicId id, const std::vector<Operand>& arguments = {}, Operand result = NilOperand) {
        Invoke(IROpcode::Intrn, IntrinsicOperand(id), arguments, result);
    }
    void CallPointer(Operand address, const std::vector<Operand>& arguments = {}, Operand result = NilOperand) {
        Invoke(IROpcode::CallPointer, address, arguments, result);
    }

    // Begins the next routine, and gives its parameters.
    template <typename... Types>
    std::array<Operand, sizeof...(Types)> Routine(const CountedString& name, const Types&... parameterTypes) {
        CloseRoutine();
        Emit(IROpcode::Label, Text(name));
        OpenFrame();
        std::array<Operand, sizeof...(Types)> parameters = {Local(parameterTypes)...};
        for (Operand parameter : parameters | std::views::reverse)
            Emit(IROpcode::GetP, NilOperand, NilOperand, parameter);
        return parameters;
    }

    // Ends the program. The generator has been given its options.
    SmartRef<CompiledProgram> Generate(CodeGenerator& generator) {
        CloseRoutine();
        return generator.Generate(context_.programBody, context_.scopes);
    }

    int32_t line = 1;  // of the instructions to come

private:
    void OpenFrame() {
        frame_ = MakeRef<SymbolTable>(ScopeKind::Routine, "", context_.scopes->First());
        Emit(IROpcode::Symbl, Int(context_.scopes->Append(frame_)));
    }

    void CloseRoutine() { Emit(std::exchange(closingOpcode_, IROpcode::Retrn)); }

    void Invoke(IROpcode opcode, Operand callee, const std::vector<Operand>& arguments, Operand result) {
        for (Operand argument : arguments) Emit(IROpcode::PutP, argument);
        Emit(opcode, callee, NilOperand, result);
    }

    CompilerContext context_;
    SmartRef<SymbolTable> frame_;
    SymbolTable fields_{ScopeKind::Class, "Fields", nullptr};
    IROpcode closingOpcode_ = IROpcode::Stop;
    int variableCount_ = 0;
};

}  // namespace qz::test
