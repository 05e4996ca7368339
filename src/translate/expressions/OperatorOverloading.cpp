#include "translate/expressions/OperatorOverloading.h"

#include "frontend/model/LabelUtilities.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/Refusals.h"
#include "translate/classes/ClassMembers.h"
#include "translate/classes/ClassQueries.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/expressions/Objects.h"
#include "translate/routines/FunctionCalls.h"

namespace qz {
namespace {

constexpr char kNegateMethodName[] = "Operator_Negate";

// Ends the name of the method that the right operand offers for an arithmetic operator.
constexpr char kRightSuffix[] = "Right";

// A Function of the first operand's class that accepts the operands, or null.
const MethodDeclaration* FindOperatorMethod(const CountedString& name, const ArgumentList& operands) {
    const ClassDeclaration* owner = ClassOf(operands.front()->GetType());
    if (!owner) return nullptr;
    return ResolveOverload(owner->FindMethods(name, MethodFilter::Plain), operands, NameUseMode::Value);
}

Value EmitCheckedCall(const MethodDeclaration& method, ArgumentList operands) {
    operands.front() = EmitNilObjectCheck(operands.front());
    return EmitCall(method, operands);
}

// Null when the first operand has no such method.
Value CallOperatorMethod(const CountedString& name, const ArgumentList& operands) {
    const MethodDeclaration* method = FindOperatorMethod(name, operands);
    return method ? EmitCheckedCall(*method, operands) : nullptr;
}

// The receiver runs first, also when it is the right operand.
Value TranslateOverloadedArithmetic(const Value& left, const OperatorTraits& traits, const Value& right) {
    if (Value call = CallOperatorMethod(traits.methodName, {left, right})) return call;
    if (Value call = CallOperatorMethod(Concatenate(traits.methodName, kRightSuffix), {right, left})) return call;
    return Refuse(CompileError::UndefinedOperator, SourceRange::Union(left->Range(), right->Range()));
}

enum class Side { Left, Right };

// One comparison in the making. Both operands run once, the left one first, before anything is tested.
class ObjectComparison {
public:
    ObjectComparison(const Value& left, const OperatorTraits& traits, const Value& right)
        : traits_(traits),
          range_(SourceRange::Union(left->Range(), right->Range())),
          result_(DeclareOperationResult(TypeKind::Boolean, left, traits.code, right, range_)),
          code_(NewCode(result_, range_)),
          left_(Evaluate(left)),
          right_(Evaluate(right)) {}

    Value Translate() {
        if (!CompareByMethod(Side::Left) && !CompareByMethod(Side::Right)) CompareAddresses();
        return code_;
    }

private:
    // A reference is read at once: the other operand's code may move the element that it points to.
    Value Evaluate(const Value& operand) {
        return operand->GetType().IsReference() ? ReadValue(operand, code_) : HoistCode(operand, code_);
    }

    // An ordering raises on a Nil receiver, as any call does. An equality answers without the method:
    //
    //       IfNEi receiver, 0, call
    //       <comparison> receiver, other, result
    //       Jump done
    // call: <receiver.Operator_Compare(other), and the test of its sign>
    // done:
    bool CompareByMethod(Side side) {
        const Value& receiver = side == Side::Left ? left_ : right_;
        const Value& other = side == Side::Left ? right_ : left_;
        const MethodDeclaration* method = FindOperatorMethod(traits_.methodName, {receiver, other});
        if (!method) return false;

        if (traits_.group != OperatorGroup::Equality) {
            TestSign(EmitCheckedCall(*method, {receiver, other}), side);
            return true;
        }
        Operand done = NewLabel();
        Operand call = NewLabel();
        code_->Emit(IROpcode::IfNEi, receiver, IntegerZero, call);
        CompareNilWith(receiver, other);
        code_->EmitJump(done);
        code_->EmitLabel(call);

        // The call first releases its result of an earlier pass, and a destructor may then clear the receiver.
        bool mayBeCleared = method->GetType().Kind() == TypeKind::Object;
        TestSign(mayBeCleared ? EmitCheckedCall(*method, {receiver, other}) : EmitCall(*method, {receiver, other}),
                 side);
        code_->EmitLabel(done);
        return true;
    }

    // Nil equals Nil and nothing else, not even the number 0.
    void CompareNilWith(const Value& receiver, const Value& other) {
        if (IsObjectValue(other)) {
            EmitComparison(traits_.code, receiver, other, result_, code_);
        } else {
            code_->EmitCopy(traits_.code == OperatorCode::Equal ? BooleanFalse : BooleanTrue, result_);
        }
    }

    // The method's answer takes the receiver's place in the comparison, and zero the other operand's.
    void TestSign(const Value& call, Side side) {
        bool isInteger = call->GetType().Kind() == TypeKind::Integer;
        Value answer = Convert(call, isInteger ? TypeKind::Integer : TypeKind::Double, code_);
        Value zero = isInteger ? NewIntegerConstant(0) : NewDoubleConstant(0);
        EmitComparison(traits_.code, side == Side::Left ? answer : zero, side == Side::Left ? zero : answer, result_,
                       code_);
    }

    void CompareAddresses() {
        Value left = ConvertToOwnClass(left_, code_);
        Value right = ConvertToOwnClass(right_, code_);
        if (IsObjectValue(left) && IsObjectValue(right)) {
            EmitComparison(traits_.code, left, right, result_, code_);
        } else {
            ReportError(CompileError::UndefinedOperator, range_);
        }
    }

    const OperatorTraits& traits_;
    const SourceRange range_;
    const Value result_;
    const Value code_;
    const Value left_;
    const Value right_;
};

}  // namespace

Value TranslateOverloadedOperator(const Value& left, OperatorCode code, const Value& right) {
    const OperatorTraits& traits = TraitsOf(code);
    if (traits.IsComparison()) return ObjectComparison(left, traits, right).Translate();
    return TranslateOverloadedArithmetic(left, traits, right);
}

Value TranslateObjectNegate(const Value& operand) {
    Value call = CallOperatorMethod(kNegateMethodName, {operand});
    return call ? call : Refuse(CompileError::UndefinedOperator, operand->Range());
}

}  // namespace qz
