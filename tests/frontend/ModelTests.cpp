// What the translation relies on in the compiler's model, and no script can show by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/model/CompilerContext.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/NameMangler.h"
#include "frontend/model/SymbolUtilities.h"

namespace qz::test {
namespace {

using Numbers = std::vector<int>;

// The free functions that make labels, constants and scopes work on the current context. Each test
// installs a new one, so counters start afresh and expected label numbers do not depend on the
// tests run before.
class Model : public testing::Test {
protected:
    Model() { SetCurrentCompilerContext(&context); }

    CompilerContext context;
};

// Gives code that can be told apart by its jump targets alone, so that a test can follow each
// instruction when code is joined, cloned or changed.
Value Jumps(const Numbers& labels) {
    Value code = NewCode();
    for (int label : labels) code->EmitJump(IntegerOperand(label));
    return code;
}

// Reads operand c, where a jump and a conditional jump both keep their target. Each instruction in
// the code must have one.
Numbers Targets(const Value& code) {
    Numbers targets;
    for (const IRInstruction& instruction : *code->GetCode()) targets.push_back(instruction.c->value.AsInteger());
    return targets;
}

TEST_F(Model, ListsJoinFlatAndCloneWithoutSharingLinks) {
    // Joining two lists puts the members of the second behind those of the first, with no list
    // inside a list. The clone is taken before the last Append, so it must not show the -1.
    Value left = AppendToList(NewIdentifier("a"), NewStringConstant("b"));
    Value list = AppendToList(left, AppendToList(NewDoubleConstant(2.5), NewCode()));
    Value clone = list->Clone();
    list->Append(NewIntegerConstant(-1));

    EXPECT_EQ(list->GetText().View(), R"([a,"b",2.5,<code>,-1])");
    EXPECT_EQ(clone->GetText().View(), R"([a,"b",2.5,<code>])");
    // A cloned member stands alone. If it kept its link to the next one, adding it to another list
    // would drag along the rest of this one.
    EXPECT_FALSE(list->First()->Clone()->Next());
}

TEST_F(Model, JoiningCodeMovesInstructionsAndCloningCopiesThem) {
    Value first = Jumps({1, 2});
    Value second = Jumps({3});
    Value clone = first->Clone();
    // The instructions move out of the second value and leave it empty, so the jump to 4 emitted
    // afterwards is found only there. The clone was taken earlier and keeps its two.
    EXPECT_EQ(AppendToCode(first, second), first);
    second->EmitJump(IntegerOperand(4));

    EXPECT_EQ(Targets(first), (Numbers{1, 2, 3}));
    EXPECT_EQ(Targets(second), Numbers{4});
    EXPECT_EQ(Targets(clone), (Numbers{1, 2}));
    // Unlike AppendToCode, a list keeps two pieces of code as separate members.
    EXPECT_EQ(Members(AppendToList(first, second)).size(), 2u);
}

TEST_F(Model, RetargetsOnlyTheJumpsToOnePlaceholder) {
    Value code = Jumps({5});
    code->EmitJump(EndOfConstructLabel);
    code->EmitJump(ReturnLabel);
    // This conditional jump has the same placeholder but keeps it, as only plain jumps are
    // retargeted. In the result, -1 is that placeholder and -2 is ReturnLabel.
    code->Emit(IROpcode::IfEQi, IntegerZero, IntegerZero, EndOfConstructLabel);
    RetargetEndOfConstructJumps(*code->GetCode(), IntegerOperand(7));
    EXPECT_EQ(Targets(code), (Numbers{5, 7, -2, -1}));
}

TEST_F(Model, InternsConstantsAndNumbersAllLabelsFromOneCounter) {
    // Equal constants share one operand, so comparing pointers is enough. Strings that differ in
    // letter case are different constants.
    EXPECT_EQ(NewIntegerConstant(-1)->GetOperand(), IntegerOperand(-1));
    EXPECT_EQ(NewStringConstant("a")->GetOperand(), StringOperand("a"));
    EXPECT_NE(StringOperand("a"), StringOperand("A"));
    // A Boolean is reduced to true or false before it is looked up, so 5 gives the same operand as
    // True.
    EXPECT_EQ(context.ConstantOperand(ConstantValue::OfInteger(5), TypeKind::Boolean), BooleanTrue);

    // A named label takes its number when it is first asked for, and unnamed ones draw from the
    // same counter, so the two cannot collide. Names ignore letter case.
    EXPECT_EQ(context.LabelForName("again")->value.AsInteger(), 1);
    EXPECT_EQ(NewLabel()->value.AsInteger(), 2);
    EXPECT_EQ(context.LabelForName("AGAIN")->value.AsInteger(), 1);
}

TEST_F(Model, SymbolsStayPutAndFindableAsTheirScopeGrows) {
    PushScope(ScopeKind::Global, "Geometry");
    SymbolTable& module = *context.currentScope;
    SymbolEntry* first = module.Declare("y", TypeKind::Double);
    // A second declaration of the same name still takes space, behind the 8 bytes of the Double,
    // but later lookups give the first.
    EXPECT_EQ(module.Declare("Y", TypeKind::Integer)->offset, 8);
    // Enough symbols to make the table grow several times. The pointer taken before must stay
    // valid, and the names must still be found.
    for (int i = 0; i < 1000; ++i) module.Declare(Concatenate("v", IntegerToString(i)), TypeKind::Integer);

    PushScope(ScopeKind::Routine);
    SymbolTable& routine = *context.currentScope;
    // A routine's symbol has no prefix, while one of the module carries the scope's name, as in
    // Geometry.y.
    EXPECT_EQ(routine.Declare("local", TypeKind::Integer)->qualifiedName.View(), "local");
    EXPECT_EQ(routine.Lookup("Y").entry, first);
    EXPECT_EQ(first->qualifiedName.View(), "Geometry.y");
    // The routine lacks these names, so the search has to go on to the enclosing scope and say
    // which one held them.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(routine.Lookup(Concatenate("V", IntegerToString(i))).scope, &module) << i;
    EXPECT_FALSE(routine.Lookup("v1000").entry);
}

// Lines are compared before columns: a start at 2, 4 comes before one at 5, 1. A column of -1
// counts as earlier than any real one on the same line, so it carries over into the union's start.
TEST(SourceRange, UnionTakesTheEarlierStartAndTheLaterEnd) {
    const SourceRange cases[][3] = {
        {{3, 5, 3, 9}, {3, 2, 4, 1}, {3, 2, 4, 1}},
        {{2, 4, 2, 8}, {5, 1, 6, 3}, {2, 4, 6, 3}},
        {{3, 5, 3, 9}, {3, -1, 3, -1}, {3, -1, 3, 9}},
    };
    for (const auto& [a, b, both] : cases) EXPECT_EQ(SourceRange::Union(a, b), both);
}

TEST(DataType, ComparesArraysInFullAndReferencesByKindAlone) {
    const DataType integer = TypeKind::Integer;
    const DataType box("Box");
    const DataType bag("Bag");
    EXPECT_TRUE(box.Equals(DataType("BOX")));
    EXPECT_FALSE(box.Equals(TypeKind::Object));
    // For arrays the number of dimensions and the class of the elements both count. For references
    // neither the class nor anything else about the target does, beyond its kind.
    EXPECT_FALSE(integer.ArrayOf(1).Equals(integer.ArrayOf(2)));
    EXPECT_FALSE(box.ArrayOf(1).Equals(bag.ArrayOf(1)));
    EXPECT_TRUE(box.ReferenceTo().Equals(bag.ReferenceTo()));
    EXPECT_FALSE(box.ReferenceTo().Equals(integer.ReferenceTo()));

    DataType reference = box.ArrayOf(3).ReferenceTo();
    // The reference does not give its target's class name directly. It has to be asked of
    // TargetType, which returns the full array type.
    EXPECT_TRUE(reference.ClassName().IsEmpty());
    EXPECT_TRUE(reference.TargetType().Equals(box.ArrayOf(3)));
}

// A name joined in one copy must carry the bytes and the encoding that joining its pieces one at a time gives, and so
// must one whose pieces need converting to meet, or that has an empty piece.
TEST(NameMangler, JoinsPiecesAsConcatenateDoes) {
    const std::string longName(300, 'n');
    // The UTF-16 text needs an explicit length, since it contains NUL bytes that would end it
    // early.
    const CountedString texts[] = {
        {"Shape", ASCIIEncoding},      {"Form\xC3\xA9", UTF8Encoding},
        {"Caf\x8E", MacRomanEncoding}, {std::string_view("A\0B\0", 4), UTF16Encoding},
        {"\xFF\xFE", UnknownEncoding}, {},
        {longName, ASCIIEncoding},
    };
    for (const CountedString& first : texts) {
        // Every text is paired with every other and with itself, so conversions are tried in both
        // directions.
        for (const CountedString& second : texts) {
            CountedString joined = JoinNamePieces({first, ".", second});
            CountedString expected = Concatenate(Concatenate(first, "."), second);
            EXPECT_EQ(joined.View(), expected.View()) << first.View() << " " << second.View();
            EXPECT_EQ(joined.Encoding(), expected.Encoding()) << first.View() << " " << second.View();
        }
    }
}

// The mangled names that are built in one copy must match those that the joins of their pieces give, the encodings
// included: with a name or a class name in any encoding, empty or too long to build in place.
TEST(NameMangler, BuildsSignaturesAsTheJoinsOfTheirPiecesDo) {
    // Adds an empty signature only to a name that has none, so F%%i from the table below stays as
    // it is.
    auto withSignature = [](const CountedString& name) {
        return name.View().find('%') == std::string_view::npos ? Concatenate(name, "%%") : name;
    };
    // Puts the type code right after the first percent sign. For Area and a Double, the signed
    // name is Area%%, the position is 4 + 1 = 5, and the result is Area%d%.
    auto setReturnType = [&](const CountedString& name, const DataType& type) {
        CountedString signed_ = withSignature(name);
        int32_t at = static_cast<int32_t>(signed_.View().find('%')) + 1;
        return Concatenate(SubstringLeft(signed_, at), NameMangler::TypeCode(type), SubstringFrom(signed_, at));
    };
    const std::string longName(300, 'n');
    const CountedString texts[] = {
        {"Area", ASCIIEncoding},       {"Form\xC3\xA9", UTF8Encoding},
        {"Caf\x8E", MacRomanEncoding}, {std::string_view("A\0B\0", 4), UTF16Encoding},
        {"\xFF\xFE", UnknownEncoding}, {},
        {longName, ASCIIEncoding},     {"F%%i", ASCIIEncoding},
    };
    for (const CountedString& name : texts) {
        for (const CountedString& className : texts) {
            const DataType object(className);
            const DataType results[] = {TypeKind::None, TypeKind::Double, object};
            const DataType parameters[] = {object, TypeKind::Integer, object.ArrayOf(1).ReferenceTo()};
            for (const DataType& result : results) {
                CountedString expected = setReturnType(name, result);
                // The builder collects the result and the parameters in order, and Take is called
                // once after the last of them.
                SignatureBuilder built(name, result);
                for (const DataType& parameter : parameters) {
                    // AppendParameter starts from the signature as it was before this parameter,
                    // so it has to run before expected is extended.
                    CountedString appended = NameMangler::AppendParameter(expected, parameter);
                    expected = Concatenate(withSignature(expected), NameMangler::TypeCode(parameter));
                    EXPECT_EQ(appended.View(), expected.View());
                    EXPECT_EQ(appended.Encoding(), expected.Encoding());
                    built.AppendParameter(parameter);
                }
                CountedString signature = built.Take();
                EXPECT_EQ(signature.View(), expected.View()) << name.View() << " " << className.View();
                EXPECT_EQ(signature.Encoding(), expected.Encoding()) << name.View() << " " << className.View();
                EXPECT_EQ(NameMangler::SetReturnType(name, result).View(), setReturnType(name, result).View());
                EXPECT_EQ(NameMangler::SetReturnType(name, result).Encoding(), setReturnType(name, result).Encoding());
            }
        }
    }
}

}  // namespace
}  // namespace qz::test
