/*
 * Mines declarations from small scripts and checks the resulting tables: mangled names, defaults,
 * field offsets, method slots, inheritance and visibility across modules. A script is written on
 * one line, split by Script, and handed to MineDeclarations, which fills a DeclarationTable and
 * reports whether the blocks were closed properly. The helpers then turn the table's lists into
 * strings, so that one comparison covers both content and order. Tests that need a clean table for
 * each case, or expect broken blocks, call MineDeclarations with a table of their own. The last
 * tests parse single declarations without a script.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/lexer/Lexer.h"
#include "frontend/miner/Miner.h"

namespace qz::test {
namespace {

using Texts = std::vector<std::string>;

std::string Text(const CountedString& string) { return std::string(string.View()); }

// Takes a list of owning pointers as well as one of plain pointers, as long as its elements
// convert to a pointer to Declaration.
template <typename Declarations>
Texts Names(const Declarations& declarations) {
    Texts names;
    for (const Declaration* declaration : declarations) names.push_back(Text(declaration->GetName()));
    return names;
}

// "name offset index" for each field.
Texts Layout(const ClassDeclaration& owner) {
    Texts fields;
    for (const PropertyDeclaration* field : owner.Properties()) {
        fields.push_back(Text(field->GetName()) + " " + std::to_string(field->fieldOffset) + " " +
                         std::to_string(field->propertyIndex));
    }
    return fields;
}

// "name slot" for each virtual method.
Texts VirtualSlots(const ClassDeclaration& owner) {
    Texts slots;
    for (const MethodDeclaration* method : owner.Methods()) {
        // Methods also holds entries without a slot in the virtual table, such as private ones,
        // and their slot would mean nothing here.
        if (method->kind != MethodKind::Virtual) continue;
        slots.push_back(Text(method->GetName()) + " " + std::to_string(method->slot));
    }
    return slots;
}

// " / " separates lines.
std::string Script(std::string lines) {
    // The separator needs a space on both sides of a single slash, so a // comment in a script
    // survives. It is replaced inside string literals too, which is how tests write a string that
    // runs over several lines. The added newline ends the last line.
    for (size_t at; (at = lines.find(" / ")) != std::string::npos;) lines.replace(at, 3, "\n");
    return lines + "\n";
}

// Gives each test an empty table. The lexer's state outlives the table, so it is released when the
// test ends, and tests without this fixture that mine a script may have to call LexerFinish
// themselves.
class Miner : public testing::Test {
protected:
    ~Miner() override { LexerFinish(); }

    // Declarations pile up in the one table when a test calls this more than once. A script with
    // blocks left open fails here.
    void Mine(const std::string& lines) {
        EXPECT_EQ(MineDeclarations(Script(lines).c_str(), table), BlockStructure::Sound) << lines;
    }

    // The class must exist, since the pointer is followed unchecked. Tests that expect no class
    // call FindClass directly.
    ClassDeclaration& Class(const char* name) { return *table.FindClass(name); }

    DeclarationTable table;
};

// A mangled name is the name, the result between two percent signs, then the parameters. In a
// class the instance comes first as a hidden parameter, so F(o As Object) As Box becomes
// Box.F%o<Box>%o<Box>o<Object>. The & marks ByRef and A an array. In front of the name, = marks
// Assigns, $ Extends and # an event handler. A Sub outside a class that has no parameters keeps
// its bare name.
TEST_F(Miner, ManglesEveryParameterForm) {
    const struct {
        const char* header;
        const char* alone;
        const char* inClass;
    } cases[] = {
        {"Sub P()", "P", "Box.P%%o<Box>"},
        {"Sub P(x As Integer, ByVal s As String = \"a\")", "P%%is", "Box.P%%o<Box>is"},
        {"Sub P(b As Boolean, f As Single, d As Double, c As Color)", "P%%bfdc", "Box.P%%o<Box>bfdc"},
        {"Function F() As Double", "F%d%", "Box.F%d%o<Box>"},
        {"Function F(o As Object) As Box", "F%o<Box>%o<Object>", "Box.F%o<Box>%o<Box>o<Object>"},
        {"Sub P(ByRef n As Integer, a() As String, ByRef b() As T)", "P%%&iAsAo<T>", "Box.P%%o<Box>&iAsAo<T>"},
        {"Sub P(i As Integer, Assigns v() As Double)", "=P%%iAd", "Box.=P%%o<Box>iAd"},
        {"Sub P(ByRef Extends Me As String, Assigns v As Integer)", "=$P%%&si", "Box.=$P%%o<Box>&si"},
        {"Sub E() Handles Event", "E", "Box.#E%%o<Box>"},
        {"Sub E(Assigns v As Integer) Handles Event", "=E%%i", "Box.=#E%%o<Box>i"},
    };
    for (const auto& [header, alone, inClass] : cases) {
        // The first letter tells Sub from Function, so a header in this table must begin with one
        // of these two words.
        std::string routine = std::string(header) + (header[0] == 'S' ? "\nEnd Sub\n" : "\nEnd Function\n");
        // Each header is mined in four places: at the top, in a class, in a module, and in a class
        // of that module. One run thus shows that the module's prefix changes nothing else in the
        // name.
        std::string members = routine + "Class Box\n" + routine + "End Class\n";
        DeclarationTable root;
        MineDeclarations((members + "Module M\n" + members + "End Module\n").c_str(), root);

        // The module's routine also appears in the root's list, after the root's own. Each class
        // has a __Lookup method that the script did not declare.
        EXPECT_EQ(Names(root.Methods()), (Texts{alone, std::string("M.") + alone}));
        EXPECT_EQ(Names(root.FindClass("Box")->Methods()), (Texts{inClass, "Box.__Lookup"}));
        EXPECT_EQ(Names(root.FindModule("M")->FindClass("Box")->Methods()),
                  (Texts{std::string("M.") + inClass, "M.Box.__Lookup"}));
    }
}

// A number is converted to the type of the parameter: -2.7 is cut to -2, and 1e20, which no
// Integer can hold, becomes INT32_MIN. An empty optional stands for a default that is not
// recorded, as with a named constant or a text for an Integer's place.
TEST_F(Miner, RecordsDefaultsOfTheParametersOwnSort) {
    const std::pair<const char*, std::optional<ConstantValue>> cases[] = {
        {"Integer = -3", ConstantValue::OfInteger(-3)},
        {"Integer = -2.7", ConstantValue::OfInteger(-2)},
        {"Integer = 1e20", ConstantValue::OfInteger(INT32_MIN)},
        {"Single = -1", ConstantValue::OfSingle(-1)},
        {"Double = 2", ConstantValue::OfDouble(2)},
        {"Boolean = True", ConstantValue::OfInteger(1)},
        {"String = \"a\"", ConstantValue::OfText("a")},
        {"Box = Nil", NilConstantValue},
        {"Color = &cFF0000", std::nullopt},
        {"Variant = 5", std::nullopt},
        {"Integer = kLimit", std::nullopt},
        {"String = 1", std::nullopt},
    };
    for (const auto& [clause, value] : cases) {
        SCOPED_TRACE(clause);
        auto method = ParseMethodDeclaration(Concatenate("Sub P(x As ", clause, ", y As Integer)"));
        // The second parameter proves that the parser finds its way past a default it does not
        // record.
        ASSERT_EQ(Names(method->Parameters()), (Texts{"x", "y"}));
        const ParameterDeclaration& x = *method->Parameters()[0];
        EXPECT_EQ(x.defaultKind, value ? ParameterDefaultKind::Optional : ParameterDefaultKind::None);
        // Without a default the parameter must report the nil value, so both parts of the value
        // are compared in either case.
        EXPECT_EQ(x.GetDefaultValue().number, value.value_or(NilConstantValue).number);
        EXPECT_EQ(Text(x.GetDefaultValue().text), Text(value.value_or(NilConstantValue).text));
    }
}

// A constant gets a type only if its value is a literal, with a sign or Not allowed in front. One
// that names another constant, or that has an As clause, is still declared, with the type None and
// an empty value. Negating &h80000000 gives INT32_MIN again, since its positive counterpart does
// not fit in 32 bits.
TEST_F(Miner, ReadsLiteralConstants) {
    const struct {
        const char* rest;
        TypeKind kind;
        ConstantValue value;
    } cases[] = {
        {"= -5", TypeKind::Integer, ConstantValue::OfInteger(-5)},
        {"= -&h80000000", TypeKind::Integer, ConstantValue::OfInteger(INT32_MIN)},
        {"= -2.5", TypeKind::Double, ConstantValue::OfDouble(-2.5)},
        {"= Not False", TypeKind::Boolean, ConstantValue::OfInteger(1)},
        {"= \"s\"", TypeKind::String, ConstantValue::OfText("s")},
        {"= &c010203", TypeKind::Color, ConstantValue::OfInteger(0x010203)},
        {"= Nil", TypeKind::Object, {}},
        {"= Other", TypeKind::None, {}},
        {"As Integer = 1", TypeKind::None, {}},
    };
    // Every case adds another K to the same table, so the checks also rely on FindConstant giving
    // the latest one, whatever the letter case.
    for (const auto& [rest, kind, value] : cases) {
        SCOPED_TRACE(rest);
        Mine(std::string("Const K ") + rest);
        const ConstantDeclaration& constant = *table.FindConstant("k");
        EXPECT_EQ(constant.GetType().Kind(), kind);
        EXPECT_EQ(constant.GetValue().number, value.number);
        EXPECT_EQ(Text(constant.GetValue().text), Text(value.text));
    }
}

// A Declare at the top level leaves nothing in the table's methods. Those inside Main are kept by
// Main itself, under one group key, in the order of the script.
TEST_F(Miner, FilesDeclareStatementsInTheirRoutine) {
    Mine(
        "Declare Sub Top Lib \"sys\" / Sub Main() / "
        "Declare Function Ticks Lib \"sys\" alias \"SysTicks\" (p As pstring, ByRef q As Ptr) As Short / "
        "Declare Function Name Lib kLibrary As CString / End Sub");
    ASSERT_EQ(Names(table.Methods()), Texts{"Main"});
    MethodList declared = table.Methods()[0]->FindMethods(kDeclareGroupKey, MethodFilter::Plain).value();
    // An alias takes the place of the declared name, so Ticks is listed as SysTicks.
    ASSERT_EQ(Names(declared), (Texts{"SysTicks", "Name"}));

    // A literal library name keeps its quotes, which tells it from the name of a constant such as
    // kLibrary.
    EXPECT_EQ(Text(declared[0]->GetLibraryName()), "\"sys\"");
    EXPECT_EQ(declared[0]->GetType().Kind(), TypeKind::Short);
    EXPECT_EQ(declared[0]->Parameters()[0]->GetType().Kind(), TypeKind::PString);
    EXPECT_EQ(declared[0]->Parameters()[1]->GetType().BaseKind(), TypeKind::Object);
    EXPECT_EQ(Text(declared[1]->GetLibraryName()), "kLibrary");
    EXPECT_EQ(Text(declared[1]->GetType().ClassName()), "CString");
}

// The miner passes over statements and routine bodies without reading their tokens' values, yet must not take what
// a string, an escaped string across lines or a comment holds for a routine, a Declare or an End.
TEST_F(Miner, PassesOverWhatStatementsAndBodiesHide) {
    // Within an escaped string \" is a quote and not the end, so the first string runs on to the
    // quote after the plus sign. Sub Q() therefore stands bare in the middle of a line, and is
    // still no routine because it does not begin the line. In the body, \"cut ends with its line,
    // so the End Sub after it closes A.
    Mine(
        "s = \\\"x / Sub Hidden() / \\\" + \"Sub Q()\" Rem Sub R() / t = 1E2 // Sub S() / "
        "Sub A() / u = \\\"End Sub / Declare Sub X Lib \"l\" \\\" + \"End Sub\" ' End Sub / "
        "Declare Sub D Lib \"l\" / v = \"cut / End Sub / w = 1");
    EXPECT_EQ(Names(table.Methods()), Texts{"A"});
    MethodList declared = table.Methods()[0]->FindMethods(kDeclareGroupKey, MethodFilter::Plain).value();
    EXPECT_EQ(Names(declared), Texts{"D"});
}

// A body is passed over by its words, yet an End or a Declare counts only where the scanner makes it a token of its
// own: in any letter case, wherever it stands on its line, and not inside a number, a directive or a longer word.
TEST_F(Miner, FindsTheEndsAndDeclaresOfABodyByItsTokens) {
    // In 1End the number takes the E and leaves nd, so the body goes on. In .5End the number has
    // no exponent, so End is a token, the body ends there and the Declare after it belongs to no
    // routine. After &c the word Rem still opens a comment, and #Declare is read as one directive.
    const std::pair<const char*, Texts> cases[] = {
        {"Sub A() / DECLARE Sub D Lib \"l\" / eNd Sub", {"D"}},
        {"Sub A() x Declare Sub D Lib \"l\" / End Sub", {"D"}},
        {"Sub A() / x = (1 : Declare Sub D Lib \"l\" / y = 2 : End Sub", {"D"}},
        {"Sub A() / x = 1End Sub / y = #End Sub / ~End Sub / End_ Sub / Ending Sub / z = 1Declare Sub D Lib \"l\" / "
         "End Sub",
         {"D"}},
        {"Sub A() / Declares Sub D Lib \"l\" / x = 1 Rem Declare Sub E Lib \"l\" / End Sub", {}},
        {"Sub A() / x = &cRem Declare Sub D Lib \"l\" / y = #Declare Sub E Lib \"l\" / End Sub", {}},
        {"Sub A() / x = .5End Sub / Declare Sub D Lib \"l\" / End Sub", {}},
    };
    for (const auto& [lines, declared] : cases) {
        DeclarationTable root;
        EXPECT_EQ(MineDeclarations(Script(lines).c_str(), root), BlockStructure::Sound) << lines;
        ASSERT_EQ(Names(root.Methods()), Texts{"A"}) << lines;
        // A body without a Declare has no group at all, so the missing result is turned into an
        // empty list.
        MethodList found = root.Methods()[0]->FindMethods(kDeclareGroupKey, MethodFilter::Plain).value_or(MethodList());
        EXPECT_EQ(Names(found), declared) << lines;
    }
}

// Fields are packed in the order of the script. An array takes 4 bytes whatever its elements are,
// and a Double takes 8: a is at 0, m at 4, d at 8, b at 16 and s at 20, which makes 24. The field
// without a type is left out and uses up no index.
TEST_F(Miner, LaysFieldsOutInOrder) {
    Mine(
        "Class Box / Dim a((3)), m(2, (2)) As Double, d As Double / Private b As Integer / Protected / "
        "Dim untyped / s() As String / End Class");
    ClassDeclaration& box = Class("Box");
    EXPECT_EQ(Layout(box), (Texts{"a 0 0", "m 4 1", "d 8 2", "b 16 3", "s 20 4"}));
    EXPECT_EQ(box.instanceSize, 24);
    // Dimensions are counted by the commas of the outer parentheses, so (3) within them is one
    // bound.
    EXPECT_EQ(box.FindProperty("A")->GetType().Dimensions(), 1);
    EXPECT_EQ(box.FindProperty("m")->GetType().Dimensions(), 2);
    EXPECT_EQ(box.FindProperty("b")->visibility, Visibility::Private);
    // Visibility applies to its own line only. Neither Private before b nor the lone Protected
    // reaches s.
    EXPECT_EQ(box.FindProperty("s")->visibility, Visibility::Public);
}

// C and B come before their superclasses, so offsets and slots can be given only once the whole
// script is read. Of the two Inherits lines in C the first counts: with A as its superclass, B
// would be missing from the ancestors.
TEST_F(Miner, LinksAHierarchyThatIsDeclaredChildFirst) {
    Mine(
        "Class C / Inherits B / Inherits A / Implements I3 / Dim z As String / New Event E3() / "
        "Sub N() / End Sub / Private Sub H() / End Sub / Sub Hidden() / End Sub / "
        "Sub E1(v As Integer) Handles Event / End Sub / End Class / "
        "Class B / Inherits A / Implements I2 / Dim y As Integer / New Event E2() / "
        "Sub H() / End Sub / Sub G() / End Sub / Sub F(x As String) / End Sub / End Class / "
        "Class A / Implements I1 / Dim x As Integer / Private d As Double / "
        "New Event E0() / Public New Event E1(v As Integer) As Boolean / "
        "Sub F(x As Integer) / End Sub / Private Sub Hidden() / End Sub / Protected Sub G() / End Sub / End Class");
    ClassDeclaration& c = Class("C");
    EXPECT_EQ(Names(c.Ancestors()), (Texts{"B", "A"}));

    // Own fields are listed first, but inherited ones lie first in memory. A's private d is not
    // listed, yet it takes bytes 4 to 11 and index 1, so y follows at 12 and z at 16.
    EXPECT_EQ(Layout(c), (Texts{"z 16 3", "y 12 2", "x 0 0"}));
    EXPECT_EQ(c.instanceSize, 20);
    EXPECT_EQ(c.propertyCount, 4);

    // An override takes over the slot of the method it replaces: B.G gets 1 from A.G. The F of B
    // has another parameter type than A's, so it gets a new slot and both stay visible.
    EXPECT_EQ(VirtualSlots(Class("B")), (Texts{"B.H%%o<B> 2", "B.G%%o<B> 1", "B.F%%o<B>s 3", "A.F%%o<A>i 0"}));
    // A's Hidden is private and has no slot to take over, so C.Hidden gets a new one, 5. C's
    // private H still overrides B.H and keeps slot 2.
    EXPECT_EQ(VirtualSlots(c), (Texts{"C.N%%o<C> 4", "C.H%%o<C> 2", "C.Hidden%%o<C> 5", "C.#E1%%o<C>i 6", "B.G%%o<B> 1",
                                      "B.F%%o<B>s 3", "A.F%%o<A>i 0"}));
    EXPECT_EQ(c.virtualMethodCount, 7);
    EXPECT_EQ(c.plainMethodCount, 2);

    // The event's name leaves out its Boolean result, and its instance is an explicit first
    // parameter called me. It is private although the script says Public.
    const MethodDeclaration& event = *Class("A").FindEvent("e1");
    EXPECT_EQ(Text(event.GetName()), "E1%%i");
    EXPECT_EQ(Names(event.Parameters()), (Texts{"me", "v"}));
    EXPECT_TRUE(event.IsPrivate());
    EXPECT_EQ(event.slot, 1);
    // Events are numbered down the hierarchy: E0 and E1 in A, E2 in B, then E3. FindEvent looks
    // only at the class's own events, so C does not find E1, while eventCount includes the
    // inherited ones.
    EXPECT_EQ(c.FindEvent("E3")->slot, 3);
    EXPECT_EQ(c.FindEvent("E1"), nullptr);
    EXPECT_EQ(c.eventCount, 4);
    EXPECT_EQ(Text(c.FindEventHandler("e1")->GetHandlerName()), "C.#E1%%o<C>i");

    // The interfaces of the root class come first, then those of each class below it.
    Texts interfaces;
    for (const CountedString& name : c.InterfaceNames()) interfaces.push_back(Text(name));
    EXPECT_EQ(interfaces, (Texts{"I1", "I2", "I3"}));
}

// Methods of an interface get slots as those of a class do, counted from 0.
TEST_F(Miner, NumbersTheMethodsOfAnInterface) {
    Mine("Interface I / Sub F(x As Integer) / Function G() As String / End Interface");
    EXPECT_TRUE(Class("I").isInterface);
    EXPECT_EQ(VirtualSlots(Class("I")), (Texts{"I.F%%o<I>i 0", "I.G%s%o<I> 1"}));
    EXPECT_EQ(Class("I").FindMethodByName("I.__Lookup")->GetType().Kind(), TypeKind::Address);
}

TEST_F(Miner, EndsEveryWalkOverCircularInheritance) {
    // A, B and E form a ring that D enters through C. S inherits from itself, and the superclass
    // of U does not exist.
    const std::pair<const char*, const char*> links[] = {{"D", "C"}, {"C", "A"}, {"A", "B"},      {"B", "E"},
                                                         {"E", "A"}, {"S", "S"}, {"U", "Unknown"}};
    std::string script;
    for (const auto& [name, superclass] : links) {
        script += std::string("Class ") + name + " / Inherits " + superclass +
                  " / Implements I / Dim x As Integer / Sub F() / End Sub / End Class / ";
    }
    Mine(script);

    // A walk ends before it would visit a class twice. Chain begins with the class itself and
    // Ancestors leaves it out, whereas a walk from B's superclass comes round to B and includes
    // it.
    EXPECT_EQ(Names(Class("D").Chain()), (Texts{"D", "C", "A", "B", "E"}));
    EXPECT_EQ(Names(Class("B").Ancestors()), (Texts{"E", "A"}));
    EXPECT_EQ(Names(SuperclassChain(Class("B").superclass)), (Texts{"E", "A", "B"}));
    EXPECT_EQ(Names(Class("S").Chain()), Texts{"S"});
    EXPECT_EQ(Names(SuperclassChain(Class("U").superclass)), Texts());
}

// The deepest class is declared first, so linking it needs its 20000 ancestors. A function calling
// itself for each of them could exhaust the stack.
TEST_F(Miner, LinksAVeryLongChainWithoutRecursion) {
    constexpr int kDepth = 20000;
    std::string script;
    for (int i = kDepth; i > 0; --i) {
        script += "Class C" + std::to_string(i) + "\nInherits C" + std::to_string(i - 1) + "\nEnd Class\n";
    }
    Mine(script + "Class C0\nDim x As Double\nEnd Class");
    // The first class in the list is C20000, and its 8 bytes are the Double declared in C0, so the
    // size has passed through every link.
    EXPECT_EQ(table.Classes()[0]->instanceSize, 8);
}

// Public members of a module can be found from the root, while private and protected ones stay in
// the module. Of two modules that offer a class of the same name the later one wins, but a class
// declared at the root takes precedence over both.
TEST_F(Miner, HoistsThePublicMembersOfModules) {
    Mine(
        "Sub F(x As Integer) / End Sub / "
        "Module M / Dim v, w(2) As Integer / Sub F() / End Sub / Private Sub G() / End Sub / "
        "Const K = 1 / Protected Const L = 2 / Class Twice / End Class / Private Class Inner / End Class / "
        "Class Taken / End Class / End Module / "
        "Module N / Class Twice / End Class / End Module / Class Taken / End Class");
    const DeclarationTable& module = *table.FindModule("m");

    EXPECT_EQ(Names(table.Methods()), (Texts{"F%%i", "M.F"}));
    // The module's own routine comes first, then the root's list, in which the same routine
    // appears once more because it was hoisted.
    EXPECT_EQ(Names(module.FindMethods("f", MethodFilter::Plain).value()), (Texts{"M.F", "F%%i", "M.F"}));
    EXPECT_TRUE(module.FindMethods("G", MethodFilter::All));
    EXPECT_EQ(Names(table.Constants()), Texts{"K"});
    EXPECT_EQ(Names(module.Constants()), (Texts{"K", "L"}));
    EXPECT_EQ(table.FindClass("Inner"), nullptr);
    EXPECT_EQ(module.FindModule("N"), table.Modules()[1].Get());

    EXPECT_EQ(Text(Class("Twice").GetFinalizerName()), "N.Twice.__Exit");
    EXPECT_EQ(Text(Class("Taken").GetInitializerName()), "Taken.__Init");
    EXPECT_EQ(Text(module.FindClass("Taken")->GetInitializerName()), "M.Taken.__Init");
}

// B is found from the root though it lies in M, but Outer, declared at the root, is not linked to
// the module's A. The chain therefore ends at Outer, even when it is walked from B, which shares a
// scope with A.
TEST_F(Miner, LooksForASuperclassInTheSubclassesOwnScope) {
    Mine(
        "Class Outer / Inherits A / End Class / "
        "Module M / Class A / Dim x As Integer / End Class / Class B / Inherits Outer / End Class / End Module");
    EXPECT_EQ(Names(Class("B").Chain()), (Texts{"B", "Outer"}));
}

// A bare name could clash with a symbol that the script does not own, so such a Sub gets the empty
// signature %%. This applies to names already in the table or in one of its classes, in any letter
// case, and also to RuntimeInit, which neither holds. Two routines of the script with the same
// name both stay bare.
TEST_F(Miner, KeepsABareSubClearOfForeignSymbols) {
    table.AddMethod(ParseMethodDeclaration("Sub Print()"));
    table.AddClass(NewClassDeclaration());
    table.Classes()[0]->AddMethod(ParseMethodDeclaration("Sub RuntimeExceptionLookup()"));

    Mine(
        "Sub print() / End Sub / Sub RuntimeInit() / End Sub / Sub RuntimeExceptionLookup() / End Sub / "
        "Sub Own() / End Sub / Sub Own() / End Sub");
    EXPECT_EQ(Names(table.Methods()),
              (Texts{"Print", "print%%", "RuntimeInit%%", "RuntimeExceptionLookup%%", "Own", "Own"}));
    EXPECT_EQ(table.FindMethodByName("OWN"), table.Methods()[4].Get());
}

// The built-ins lie in a base that the compiles share: they come first, as if the table had been given them itself.
TEST(MethodTable, CountsTheRoutinesOfItsBaseAsAddedFirst) {
    // The base must be filled before the table is made on top of it, and the table must leave it
    // as it was, which the last check confirms.
    auto base = std::make_shared<MethodTable>();
    base->AddMethod(ParseMethodDeclaration("Sub Print()"));
    base->AddMethod(ParseMethodDeclaration("Function Abs(x As Double) As Double"));
    const MethodDeclaration* builtInAbs = base->Methods()[1].Get();

    DeclarationTable table(kSmallMap, base);
    const char* script =
        "Sub print() / End Sub / Function Abs(y As Double) As Double / End Function / "
        "Function Abs(y As Integer) As Integer / End Function";
    EXPECT_EQ(MineDeclarations(Script(script).c_str(), table), BlockStructure::Sound);
    LexerFinish();

    // Methods lists only what this table added. FindMethods puts the base's matches in front of
    // them.
    EXPECT_EQ(table.Methods().size(), 3u);
    EXPECT_EQ(Names(table.FindMethods("PRINT", MethodFilter::All).value()), (Texts{"Print", "print%%"}));
    MethodList abs = table.FindMethods("abs", MethodFilter::All).value();
    ASSERT_EQ(abs.size(), 3u);
    EXPECT_EQ(abs[0], builtInAbs);
    EXPECT_EQ(abs[1]->GetName().View(), builtInAbs->GetName().View());
    // The script's Abs for a Double has the same mangled name as the built-in one, and the lookup
    // by name gives the one that came first.
    EXPECT_EQ(table.FindMethodByName(builtInAbs->GetName()), builtInAbs);
    EXPECT_FALSE(table.FindMethods("H", MethodFilter::All));
    EXPECT_EQ(base->Methods().size(), 2u);
}

TEST_F(Miner, SelectsOverloadsByTheFormOfTheCall) {
    Mine(
        "Sub F() / End Sub / Sub f(Extends a As Integer) / End Sub / Sub F(Assigns a As Integer) / End Sub / "
        "Sub F(Extends a As Integer, Assigns b As Integer) / End Sub / Sub G() / End Sub");
    // An empty list and a missing one differ. G exists but has no form with Assigns, so the list
    // is empty, while H is unknown and gives no list, on which value would throw.
    auto found = [&](const char* key, MethodFilter filter) { return Names(table.FindMethods(key, filter).value()); };
    EXPECT_EQ(found("F", MethodFilter::All).size(), 4u);
    EXPECT_EQ(found("F", MethodFilter::Plain), Texts{"F"});
    EXPECT_EQ(found("F", MethodFilter::Extends), Texts{"$f%%i"});
    EXPECT_EQ(found("F", MethodFilter::Assigns), Texts{"=F%%i"});
    EXPECT_EQ(found("F", MethodFilter::ExtendsAssigns), Texts{"=$F%%ii"});
    EXPECT_EQ(found("G", MethodFilter::Assigns), Texts());
    EXPECT_FALSE(table.FindMethods("H", MethodFilter::All));
}

// Broken blocks do not stop the mining: routines that were begun are still listed, and reading
// goes on after a wrong End. A stray End at the top level is harmless, and so is End If within a
// body. Code under #if False is mined as well.
TEST_F(Miner, NoticesBlocksThatAreNotClosedProperly) {
    const struct {
        const char* lines;
        BlockStructure structure;
        Texts routines;
    } cases[] = {
        {"End Sub / Public Sub A() / Print 1", BlockStructure::Sound, {}},
        {"Sub A() / End If / End / End Select / End Sub", BlockStructure::Sound, {"A"}},
        {"#if False / Sub A() / End Sub / #endif", BlockStructure::Sound, {"A"}},
        {"Sub A(x As Integer)", BlockStructure::Broken, {"A%%i"}},
        {"Sub A() / End Function / Sub B() / End Sub", BlockStructure::Broken, {"A", "B"}},
        {"Sub A(ByRef x As) / End Sub", BlockStructure::Broken, {"A%%&"}},
        {"Class C / End Module / Sub B() / End Sub", BlockStructure::Broken, {"B"}},
        {"Interface I / Sub A() / End Sub", BlockStructure::Broken, {}},
        {"Module M / Sub A() / End Sub", BlockStructure::Broken, {"M.A"}},
    };
    for (const auto& [lines, structure, routines] : cases) {
        DeclarationTable root;
        EXPECT_EQ(MineDeclarations(Script(lines).c_str(), root), structure) << lines;
        EXPECT_EQ(Names(root.Methods()), routines) << lines;
    }
}

// An assertion report or a sanitizer's finding fails this test.
TEST_F(Miner, SurvivesEveryPrefixAndEveryGapOfAScript) {
    const std::string script = Script(
        "Const K = -1.5 / Interface I / Function G(ByRef a() As T) As Color / End Interface / "
        "Class A / Inherits B / Implements I / Private Dim x, v((1), 2) As Double, s As String / "
        "New Event E(Assigns n As Integer = -1) As Boolean / End Class / "
        "Module M / Dim g As A / Const S = \\\"\\x41\\\\\" / Declare Sub D Lib S Alias \"d\" (p As Ptr) / "
        "Protected Class B / Inherits B / Sub E(Extends ByRef n As Single) Handles Event / End Sub / End Class / "
        "End Module / Function F(o As Object = Nil) As A / Declare Function H Lib \"l\" () As Short / End Function");
    for (size_t length = 0; length < script.size(); ++length) {
        // The first text ends at this position, the second lacks the four bytes that begin here,
        // or fewer near the end of the script. Together they cut every construct at each of its
        // bytes.
        for (const std::string& text : {script.substr(0, length), std::string(script).erase(length, 4)}) {
            // With no spare byte behind the NUL, a read past it shows.
            std::vector exact(text.c_str(), text.c_str() + text.size() + 1);
            DeclarationTable root;
            MineDeclarations(exact.data(), root);
            // However damaged the script is, the miner has to read it to its end.
            EXPECT_EQ(LexerNextToken(), TokenCode::EndOfText);
        }
    }
}

TEST(DeclarationText, GivesAMethod) {
    const struct {
        const char* text;
        const char* name;
        Visibility visibility;
    } cases[] = {
        {"Function ACos(val As Double) As Double", "ACos%d%d", Visibility::Public},
        {"Function InStr(start As Integer=0, haystack As String, needle As String) As Integer", "InStr%i%iss",
         Visibility::Public},
        {"Protected Function LeftB(text As String, len As Integer) AS String", "LeftB%s%si", Visibility::Protected},
        {"Private Sub Close", "Close", Visibility::Private},
    };
    for (const auto& [text, name, visibility] : cases) {
        auto method = ParseMethodDeclaration(text);
        ASSERT_TRUE(method) << text;
        EXPECT_EQ(Text(method->GetName()), name);
        EXPECT_EQ(method->visibility, visibility) << text;
    }
    // The text must hold one whole declaration. Words left over after it give null, and so does a
    // function that returns an array.
    for (const char* text : {"", "Dim x As Integer", "Private", "Function F() As Integer()",
                             "Function F(s As String) As String Left", "Sub S(x As Integer) x"}) {
        EXPECT_FALSE(ParseMethodDeclaration(text)) << text;
    }
}

// Parentheses after the type make an array parameter too, as they do after the name.
TEST(DeclarationText, ReadsAnArrayParameterEitherWay) {
    // With the parentheses after the type, ByRef leaves no & in the name, whereas ByRef b() As T
    // gives &Ao<T>.
    for (const char* text : {"Sub S(a() As Integer)", "Sub S(a As Integer())", "Sub S(ByRef a As Integer())"}) {
        auto method = ParseMethodDeclaration(text);
        ASSERT_TRUE(method) << text;
        EXPECT_EQ(Text(method->GetName()), "S%%Ai") << text;
    }
}

// Dim may be left out, and a list gives only its first name, with the type that stands at the end
// of the list.
TEST(DeclarationText, GivesTheFirstProperty) {
    const std::pair<const char*, Visibility> cases[] = {
        {"Count As Integer", Visibility::Public},
        {"Dim Count, Other As Integer", Visibility::Public},
        {"Protected Count As Integer", Visibility::Protected},
    };
    for (const auto& [text, visibility] : cases) {
        auto property = ParsePropertyDeclaration(text);
        ASSERT_TRUE(property) << text;
        EXPECT_EQ(Text(property->GetName()), "Count");
        EXPECT_EQ(property->GetType().Kind(), TypeKind::Integer) << text;
        EXPECT_EQ(property->visibility, visibility) << text;
    }
    // A property without a name or a type gives null, and so does parentheses after the type,
    // unlike in a parameter.
    for (const char* text : {"", "Count", "Dim As Integer", "Sub F()", "Count As Integer()"}) {
        EXPECT_FALSE(ParsePropertyDeclaration(text)) << text;
    }
}

}  // namespace
}  // namespace qz::test
