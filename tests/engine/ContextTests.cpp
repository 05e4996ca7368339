// The members of the context object, as a script uses them.
#include "engine/EngineTest.h"

namespace qz::standin {
namespace {

using Context = EngineTest;

// Compiles and runs the source on a script of its own, which is gone again on return. The errors
// come back in the order reported, as line and error number, with lines counted from 1. An empty
// list means that the source compiled.
Errors ErrorsOf(std::string_view source, const Object& context) {
    Script script(source);
    script.SetContext(context);
    script.Run();
    return script.CompileErrors();
}

// The object's class is found in another place from version 5 on.
TEST(ContextMembers, CarryEveryPlainTypeBothWays) {
    for (double version : {4.5, 5.0}) {
        Host host({.version = version});
        host.Load(kScriptPlugin);
        // The first parameter of each declaration stands for the context object, and the script
        // never writes it. A handler may leave it out, as Mix does with three parameters for four,
        // or take it, as Greet does to read Name.
        host.DefineClass("Ctx")
            .AddProperty("Name As String")
            .AddProperty("Ratio As Double")
            .AddMethod("Function Mix(c As Ctx, a As Integer, b As Double, f As Single) As Double",
                       [](int a, double b, double f) { return a * 100 + b * 10 + f; })
            .AddMethod("Protected Function Negate(c As Ctx, b As Boolean) As Boolean", [](bool b) { return !b; })
            .AddMethod("Function Greet(c As Ctx, word As String) As String",
                       [](Object self, std::string word) { return word + self.Get<std::string>("Name"); })
            .AddMethod("Sub Bump(c As Ctx, ByRef n As Integer)", [](int32_t* n) { ++*n; });
        Object context = host.New("Ctx");
        context.Set("Ratio", 0.25);

        // Ratio is read before it is assigned, so Name becomes "é0.25". Mix then gives 1 * 100 + 2
        // * 10 + 0.5 = 120.5, and Bump raises n from 0 to 1 through its address. Negate(False) is
        // True, so the line is printed.
        Script script(R"(
            Dim n As Integer
            Name = "é" + Str(Ratio)
            Ratio = Mix(1, 2, 0.5)
            Bump n
            If Negate(False) Then Print Greet("hello ") + " " + Str(n))");
        script.SetContext(context);
        script.Run();
        EXPECT_EQ(script.Printed(), Lines{"hello é0.25 1"});
        // Read from the host's object, not through the script, so the assignment must have reached
        // the object itself.
        EXPECT_EQ(context.Get<double>("Ratio"), 120.5);
    }
}

TEST_F(Context, ANewOneReplacesTheOldAndKeepsTheBuiltins) {
    host.DefineClass("Ctx").AddProperty("N As Integer");
    Script script("Print Str(N)");
    // The same script runs against two objects of one class, with no new source in between.
    // Printing 1 and then 2 shows that the second run reads the second object.
    for (int n : {1, 2}) {
        Object context = host.New("Ctx");
        context.Set("N", n);
        script.SetContext(context);
        script.Run();
    }
    EXPECT_EQ(script.Printed(), (Lines{"1", "2"}));

    script.SetContext(nullptr);
    EXPECT_EQ(script.State(), ScriptState::Finished);
    // The loop's own references are gone by now and the script has let go of the last context, so
    // the one object left is the script itself.
    EXPECT_EQ(host.Live().objects, 1);
    // Without a context N is undeclared. The program that ran before must not be used again, so
    // this run ends in a compile error.
    script.Run();
    EXPECT_EQ(script.CompileErrors().at(0), (ScriptError{1, 11}));
}

// A literal belongs to its program, so it tells one compile from another.
TEST_F(Context, SeesTheSameProgramInEveryRunUntilTheSourceIsSet) {
    // The strings themselves are kept, not just their addresses. Were the first one freed, a later
    // compile could get the same address for its literal, and the last check would prove nothing.
    std::vector<CountedString> literals;
    host.DefineClass("Ctx").AddMethod("Sub Keep(c As Ctx, s As String)",
                                      [&](CountedString literal) { literals.push_back(literal); });
    const char* source = "Keep \"literal\"";
    Script script(source);
    script.SetContext(host.New("Ctx"));
    script.Run();
    script.Run();
    // Setting the very same text still counts as a new source, so the third run compiles again and
    // has a literal of its own.
    script.SetSource(source);
    script.Run();

    ASSERT_EQ(literals.size(), 3u);
    EXPECT_EQ(literals[1].Storage(), literals[0].Storage());
    EXPECT_NE(literals[2].Storage(), literals[0].Storage());
}

TEST_F(Context, WhatAScriptMustNotUseIsUndeclared) {
    // The body of every method that must stay out of reach. Reaching it fails the test, even if
    // the compile errors look right.
    auto never = [] { ADD_FAILURE(); };
    host.DefineClass("Ctx")
        .AddMethod("pRIVATE Sub Hidden(c As Ctx)", never)
        .AddMethod("Function Friend(c As Ctx) As Ctx", never)
        .AddMethod("Sub TakeArray(c As Ctx, a() As Integer)", never)
        .AddMethod("Sub TakeArrayAfter(c As Ctx, a As Integer())", never)
        .AddMethod("Function Arr(c As Ctx) As Integer()", never)
        .AddMethod("Function Strs(c As Ctx) As String()", never)
        .AddMethod("Function Trailing(c As Ctx) As String Junk", never)
        .AddMethod("Sub TakeByRef(c As Ctx, ByRef o As Object)", never)
        .AddMethod("Sub NoSelf()", never)
        .AddMethod("Sub WrongSelf(n As Integer)", never)
        .AddMethod("Sub NoAddress(c As Ctx)", nullptr)
        .AddProperty("Private Secret As Integer")
        .AddProperty("Other As Ctx")
        .AddProperty("Names As String()")
        .AddProperty("PrivateKey As Integer");
    Object context = host.New("Ctx");

    for (const char* name : {"Hidden", "Friend", "TakeArray", "TakeArrayAfter", "Arr", "Strs", "Trailing", "NoSelf",
                             "WrongSelf", "NoAddress", "Secret", "Other", "Names"}) {
        EXPECT_EQ(ErrorsOf(name, context), (Errors{{1, 11}})) << name;
    }
    EXPECT_EQ(ErrorsOf("Dim i As Integer\ni = Arr", context).at(0), (ScriptError{2, 11}));
    // Private counts as a modifier only when it is a word of its own, so a property whose name
    // merely begins with it stays usable.
    EXPECT_EQ(ErrorsOf("PrivateKey = 1", context), Errors());
}

TEST_F(Context, AReadOnlyPropertyCannotBeAssigned) {
    // The getter always gives 7, and the null in place of a setter is what makes the property
    // read-only.
    host.DefineClass("Ctx").AddProperty(
        "Size As Integer", [] { return 7; }, nullptr);
    EXPECT_EQ(ErrorsOf("Print Str(Size)", host.New("Ctx")), Errors());
    EXPECT_EQ(ErrorsOf("Size = 1", host.New("Ctx")).size(), 1u);
}

TEST_F(Context, OnlyNilFitsAnObjectParameter) {
    int nils = 0;
    // Adds one for each call that arrives with nil, so the count shows both that the calls were
    // made and what they received.
    auto take = [&](Object argument) { nils += !argument; };
    host.DefineClass("Ctx")
        .AddMethod("Sub Take(c As Ctx, o As Object)", take)
        .AddMethod("Sub TakeThing(c As Ctx, o As Thing)", take)
        .AddMethod("Sub TakeVariant(c As Ctx, v As Variant)", take);
    Object context = host.New("Ctx");

    // No class Thing is declared in this source, and Nil still fits the parameter of that type.
    EXPECT_EQ(ErrorsOf("Take Nil\nTakeThing Nil\nTakeVariant Nil", context), Errors());
    EXPECT_EQ(nils, 3);

    const std::string kDeclarations = "Class Thing\nEnd Class\nDim v As Variant\nDim o As Object\n";
    // The declared type decides, not the value: o is still nil when it is passed, and is refused
    // all the same. A Thing that the script declares does not fit the host's parameter of that
    // name either.
    for (const char* call : {"Take New Thing", "TakeThing New Thing", "Take o", "TakeVariant 1"}) {
        EXPECT_EQ(ErrorsOf(kDeclarations + call, context), (Errors{{5, 9}})) << call;
    }

    // A Variant is taken to fit any class, until the conversion finds that there is none.
    for (const char* call : {"Take v", "TakeVariant v"}) {
        EXPECT_EQ(ErrorsOf(kDeclarations + call, context), (Errors{{5, 2}})) << call;
    }
}

// Counting strings would keep the plug-in from freeing any of the host's.
TEST(ContextStrings, MayBeFreedByEitherSide) {
    // The host needs an option that the fixture does not set, so this test makes its own.
    Host host({.countStrings = false});
    host.Load(kScriptPlugin);
    host.DefineClass("Ctx").AddProperty("Name As String");
    Object context = host.New("Ctx");

    for (const std::string& text : {std::string("a"), std::string(300, 'a')}) {
        context.Set("Name", text);
        {
            // The assignment replaces a string that the host made with one that the script made.
            // The inner block then destroys the script, so the new string has to outlive it.
            Script script("Name = Ucase(Name) + Str(1)");
            script.SetContext(context);
            script.Run();
        }
        EXPECT_EQ(context.Get<std::string>("Name"), std::string(text.size(), 'A') + "1");
        // Now the host lets go of the script's string, the other direction from the assignment
        // above.
        context.Set("Name", "overwritten");
    }
}

}  // namespace
}  // namespace qz::standin
