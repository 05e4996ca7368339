// What a caller may ask of a compile besides the code: progress, line tables, dependencies, reuse and debugger symbols.
#include <gtest/gtest.h>

#include "IA32Program.h"
#include "codegen/ia32/CGIA32.h"
#include "codegen/minilinker.h"
#include "frontend/declarations/DeclarationTable.h"

namespace qz::test {
namespace {

using enum IROpcode;
using Names = std::vector<std::string>;

// The sink says yes at instruction 1 of 4, so generation ends there and gives no program. The
// count of 4 covers two instructions more than the two NoOps emitted here.
TEST(Generator, AsksAfterEveryInstructionWhetherToStop) {
    struct Sink : CompileErrorSink {
        bool AnswerQuery(int32_t instruction, int32_t count) override {
            asked.emplace_back(instruction, count);
            // True means stop. Because the list must end with {1, 4}, this also shows that nothing
            // is asked after a yes.
            return instruction == 1;
        }
        std::vector<std::pair<int, int>> asked;
    } sink;
    IRBuilder ir;
    ir.Emit(NoOp);
    ir.Emit(NoOp);
    CGIA32 generator;
    generator.SetProgressSink(&sink);
    EXPECT_FALSE(ir.Generate(generator));
    EXPECT_EQ(sink.asked, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}}));
}

TEST(Generator, RecordsWhereEachRunOfALineBegins) {
    IRBuilder ir;
    ir.Routine("F");
    for (int line : {1, 1, 5, 5, 5, 2}) {
        ir.line = line;
        ir.Emit(NoOp);
    }
    auto symbols = MakeRef<DebuggerSymbols>();
    CGIA32 generator;
    generator.SetDebuggerInfo(symbols);
    ir.Generate(generator);

    // Code outside any routine has a table of its own under this name, apart from the one for F.
    EXPECT_TRUE(symbols->lineTables.Contains("% main"));
    const auto& records = (*symbols->lineTables.Find("F"))->Records();
    EXPECT_EQ(std::vector(records.begin(), records.end()), (std::vector<LineRecord>{{0, 1}, {2, 5}, {5, 2}}));
}

// Each routine calls Helper twice in different case, takes the address of Pointed, has a parameter
// of class Shape and calls into a library. Each of the first three names must list First and
// Second once, in the order in which they were generated.
TEST(Generator, NotesOnceWhatEachWatchedRoutineRefersTo) {
    IRBuilder ir;
    auto dependencies = MakeRef<DependencyMap>();
    for (const char* name : {"First", "Unwatched", "Second"}) {
        // The type of the parameter is what makes the routine depend on Shape; no instruction
        // names that class.
        auto [shape] = ir.Routine(name, DataType(CountedString("Shape")));
        ir.Call("Helper", {shape});
        ir.Call("HELPER");
        ir.Compute(FuncAddress, ir.Text("Pointed"), NilOperand, TypeKind::Address);
        ir.Emit(Call, ir.Text("External"), ir.Text("library"));
    }
    // Having an entry before generation is what makes a routine watched. Unwatched gets none, so
    // it must not turn up among the users.
    dependencies->GetOrCreate("First");
    dependencies->GetOrCreate("Second");
    CGIA32 generator;
    generator.SetDependencyMap(dependencies);
    ir.Generate(generator);

    for (const char* name : {"Helper", "Pointed", "Shape"}) {
        Names users;
        for (const CountedString& user : dependencies->GetOrCreate(name)->routines) users.push_back(user.CString());
        EXPECT_EQ(users, (Names{"First", "Second"})) << name;
    }
    // Find is used here because GetOrCreate would make the very entry that must be absent. A
    // routine from a library is no dependency.
    EXPECT_EQ(dependencies->Find("External"), nullptr);
}

// Both programs have a Foo, spelled differently. The old one returns 42 and the new one 1, so the
// 42 shows that the old code was kept and that names match without regard to case. Bar has no
// predecessor and runs its new body.
TEST(Generator, TakesOverThePreviousProgramsRoutinesWithTheirGlobals) {
    IRBuilder before;
    before.Routine("Foo");
    // The value goes through a global of the earlier program, so the result is right only if that
    // global still has a place after linking.
    before.Emit(Rval, before.Store(before.Int(42), before.Global(TypeKind::Integer)));
    SmartRef<CompiledProgram> previous = GenerateIA32(before);

    IA32Program program;
    Operand result = program.Local(TypeKind::Integer);
    for (const char* name : {"foo", "Bar"}) {
        program.Call(name, {}, result);
        program.Show(result);
    }
    for (const char* name : {"foo", "Bar"}) {
        program.Routine(name);
        program.Emit(Rval, IntegerOne);
    }
    CGIA32 generator;
    // This has to come before Generate, which decides there which routines to take over.
    generator.SetPreviousProgram(previous);
    program.linked = MiniLinker::Link(program.Generate(generator), *program.table);
    EXPECT_EQ(program.Run(), (Shown{42, 1}));
}

class DebuggerRecords : public testing::Test {
protected:
    DebuggerRecords() { context.declarations = std::make_unique<DeclarationTable>(); }

    // Every scope gets the first, global scope as its parent. All variables are Doubles of 8
    // bytes, which fixes the offsets that the tests expect.
    void AddScope(ScopeKind kind, const char* name, std::vector<const char*> variables) {
        auto scope = MakeRef<SymbolTable>(kind, name, context.scopes->First());
        for (const char* variable : variables) scope->Declare(variable, TypeKind::Double);
        context.scopes->Append(scope);
    }

    // The superclass may be null, which ends the chain. A base has to be added before the classes
    // that derive from it, since its pointer is passed in.
    ClassDeclaration* AddClass(DeclarationTable& table, const char* name, ClassDeclaration* superclass) {
        DeclarationRef<ClassDeclaration> declaration = NewClassDeclaration();
        declaration->SetName(name);
        declaration->superclass = superclass;
        table.AddClass(declaration);
        return declaration.Get();
    }

    // The record must not be null; it is read without a test.
    static Names NamesIn(const DebuggerFunctionSymbols* record) {
        Names names;
        for (const DebuggerVariableSymbol& variable : record->variables)
            names.push_back(variable.qualifiedName.CString());
        return names;
    }

    CompilerContext context;
    DebuggerSymbols symbols;
};

// Two scopes share the name F, and the later one must win: from the first, the last variable would
// be "replaced" in place of y. The Double x takes offsets 0 to 7, so y lies at 8.
TEST_F(DebuggerRecords, DescribeEachScopeUnderItsKind) {
    context.scopes->First()->Declare("g", TypeKind::Integer);
    AddScope(ScopeKind::Global, "Geometry", {"pi"});
    AddScope(ScopeKind::Routine, "F", {"replaced"});
    AddScope(ScopeKind::Routine, "F", {"x", "y"});
    BuildDebuggerSymbols(context, symbols);

    EXPECT_EQ(NamesIn(&*symbols.globals), Names{"g"});
    EXPECT_EQ(NamesIn(symbols.moduleScopes.Find("Geometry")), Names{"Geometry.pi"});
    const DebuggerVariableSymbol& y = symbols.routineScopes.Find("F")->variables.Last();
    EXPECT_EQ(std::tuple(y.name.View(), y.type.Kind(), y.scopeKind, y.frameOffset),
              std::tuple("y", TypeKind::Double, ScopeKind::Routine, 8));
}

// The chain is C, B, A, RuntimeException. A class lists its own variables first and then those of
// each ancestor, nearest first. RuntimeException has no scope here and adds nothing.
TEST_F(DebuggerRecords, GiveAClassItsAncestorsVariablesOnce) {
    DeclarationTable& root = *context.declarations;
    DeclarationRef<DeclarationTable> module = NewDeclarationTable();
    root.AddModule(module);
    ClassDeclaration* base = AddClass(root, "A", AddClass(root, "RuntimeException", nullptr));
    ClassDeclaration* hoisted = AddClass(*module, "B", base);
    // B now stands in both the module's table and the root's, so a walk over the tables meets it
    // twice. Its variables must still be listed once.
    root.AddClass(hoisted);
    AddClass(*module, "C", hoisted);
    for (const char* name : {"A", "B", "C"}) AddScope(ScopeKind::Class, name, {"n"});
    BuildDebuggerSymbols(context, symbols);

    EXPECT_EQ(NamesIn(symbols.classScopes.Find("A")), Names{"A.n"});
    EXPECT_EQ(NamesIn(symbols.classScopes.Find("B")), (Names{"B.n", "A.n"}));
    EXPECT_EQ(NamesIn(symbols.classScopes.Find("C")), (Names{"C.n", "B.n", "A.n"}));
}

}  // namespace
}  // namespace qz::test
