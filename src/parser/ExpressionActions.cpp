// The actions of expressions. Any literal but Nil is the constant that the lexer made, and needs none.
#include "frontend/model/ParserError.h"
#include "parser/Actions.h"
#include "parser/Grammar.h"
#include "parser/Variables.h"
#include "translate/Refusals.h"
#include "translate/expressions/MemberAccess.h"
#include "translate/expressions/Names.h"
#include "translate/expressions/Objects.h"
#include "translate/expressions/Operators.h"

namespace qz {
namespace {

using grammar::Rule;

// "()" is no value, and beside a comma it must not just vanish: the arguments behind it would move up.
Value JoinExpressions(const Value& left, const Value& right) {
    Value first = RequireValue(left);
    return AppendToList(first, RequireValue(right));
}

}  // namespace

std::optional<Value> ReduceExpression(int rule, RuleValues v) {
    using enum OperatorCode;
    auto binary = [&](OperatorCode code) { return TranslateBinaryOperator(v[1], code, v[3]); };

    switch (rule) {
    case Rule("expression: Nil"): return NewConstant(NilConstantValue, TypeKind::Object);
    case Rule("expression: expression And expression"): return TranslateAnd(v[1], v[3]);
    case Rule("expression: expression Or expression"): return TranslateOr(v[1], v[3]);
    case Rule("expression: expression '>' expression"): return binary(Greater);
    case Rule("expression: expression '<' expression"): return binary(Less);
    case Rule("expression: expression '=' expression"): return binary(Equal);
    case Rule("expression: expression GE expression"): return binary(GreaterOrEqual);
    case Rule("expression: expression LE expression"): return binary(LessOrEqual);
    case Rule("expression: expression NE expression"): return binary(NotEqual);
    case Rule("expression: expression '+' expression"): return binary(Add);
    case Rule("expression: expression '-' expression"): return binary(Subtract);
    case Rule("expression: expression '*' expression"): return binary(Multiply);
    case Rule("expression: expression '/' expression"): return binary(Divide);
    case Rule(R"(expression: expression '\\' expression)"): return binary(IntegerDivide);
    case Rule("expression: expression Mod expression"): return binary(Modulo);
    case Rule("expression: expression Is expression"): return TranslateIs(v[1], v[3]);
    case Rule("expression: '-' expression"): return TranslateNegate(v[2]);
    case Rule("expression: Not expression"): return TranslateNot(v[2]);
    case Rule("expression: expression IsA IDENTIFIER"): return TranslateIsA(v[1], ParserClassTypeName(v[3]));
    case Rule("expression: expression IsA Object"): return TranslateIsA(v[1], nullptr);
    case Rule("expression: Class IDENTIFIER"): return TranslateClassReference(v[2]);
    case Rule("expression: BAD_STRING"): ReportError(CompileError::UnterminatedString, v[1]->Range()); return v[1];

    case Rule("reference: IDENTIFIER ..."): return TranslateIdentifier(v[1], v[2], NameUseMode::Value);
    case Rule("reference: reference '.' ..."): return TranslateMemberAccess(v[1], v[3], v[4], NameUseMode::Value);
    case Rule("reference: Self"): return TranslateSelf();
    case Rule("reference: Me"): return TranslateMe();
    case Rule("reference: Super"): return TranslateSuper();
    case Rule("reference: New ..."): return TranslateNew(ParserClassTypeName(v[2]), v[3], true);

    case Rule("expression_list: expression_list ',' expression"): return JoinExpressions(v[1], v[3]);
    case Rule("parenthesized_arguments"): return v[2];
    default: return std::nullopt;
    }
}

}  // namespace qz
