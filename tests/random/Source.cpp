/*
 * Turns the tree of a random program into script text. SourceOf builds a Writer, whose constructor
 * emits the declarations, the class with its methods, the other routines and the main body in
 * turn, collecting lines in source_ with the indentation that depth_ gives. Statements go through
 * the Write overloads and expressions through Text and the TextOf overloads, both picked by
 * std::visit and recursing into nested blocks and operands. A name is made from home, type and
 * index alone, so a declaration and its uses agree without a symbol table.
 */
#include "random/Source.h"

#include <span>

namespace qz::test {
namespace {

// A higher precedence binds tighter. Binary operators get their spaces from TextOf, so a unary one
// that needs a space, such as Not, carries it in its text.
struct Spelling {
    const char* text;
    int precedence;
};

// Each table is in the order of its enumeration.
constexpr const char* kTypeNames[] = {"Integer", "Single", "Double", "Boolean"};
constexpr const char* kHomePrefixes[] = {"g", "v", "f", "a"};
constexpr const char* kReceiverNames[] = {"", "Self", "first", "second", "either"};
// Subtract and Negate share a text but not a precedence, 4 against 6, which is why the tree keeps
// them apart.
constexpr Spelling kOperators[] = {
    {"Or", 1}, {"And", 2}, {"=", 3}, {"<>", 3}, {"<", 3},  {"<=", 3},  {">", 3}, {">=", 3},
    {"+", 4},  {"-", 4},   {"*", 5}, {"/", 5},  {"\\", 5}, {"Mod", 5}, {"-", 6}, {"Not ", 6},
};

constexpr int kIndentWidth = 2;

std::string NameOf(Type type) { return kTypeNames[static_cast<int>(type)]; }
std::string NameOf(Receiver object) { return kReceiverNames[static_cast<int>(object)]; }
std::string RoutineName(size_t index) { return "R" + std::to_string(index); }
std::string Qualifier(Receiver object) { return object == Receiver::Implied ? "" : NameOf(object) + "."; }
const Spelling& SpellingOf(Operator op) { return kOperators[static_cast<int>(op)]; }

// Declared ahead because operands, lists and calls recurse into it.
std::string Text(const Expression& expression);

// An empty list gives "()", and a comma goes before every item but the first.
std::string List(const auto& items, auto text) {
    std::string list;
    for (const auto& item : items) list += (list.empty() ? "" : ", ") + text(item);
    return "(" + list + ")";
}

std::string OperandText(const Expression& operand, int leastPrecedence) {
    const auto* operation = std::get_if<Operation>(&operand);
    // Only an Operation can need parentheses. Under a product, which asks for at least 5, a sum of
    // 4 gets them and a quotient of 5 on the left does not.
    const bool bindsLooser = operation && SpellingOf(operation->op).precedence < leastPrecedence;
    return bindsLooser ? "(" + Text(operand) + ")" : Text(operand);
}

std::string TextOf(const Literal& literal) { return literal.text; }

// The home, the type and a number: gI0, vD3.
std::string TextOf(const Variable& variable) {
    // The initials I, S, D and B differ, and the index is unique within its home, so no two names
    // of a home clash.
    return kHomePrefixes[static_cast<int>(variable.home)] + NameOf(variable.type).substr(0, 1) +
           std::to_string(variable.index);
}

std::string TextOf(const Member& member) { return Qualifier(member.object) + TextOf(member.field); }
std::string TextOf(const Element& element) { return TextOf(element.array) + List(element.subscripts, Text); }

std::string TextOf(const Operation& operation) {
    const auto& [text, precedence] = SpellingOf(operation.op);
    std::string first = OperandText(operation.operands.front(), precedence);
    if (operation.operands.size() == 1) return text + first;
    // Operators of one precedence group to the left, so the right operand must bind tighter by
    // one: a - (b - c) keeps its parentheses, while (a - b) - c becomes a - b - c.
    return first + " " + text + " " + OperandText(operation.operands.back(), precedence + 1);
}

std::string TextOf(const Call& call) {
    return Qualifier(call.object) + RoutineName(call.routine) + List(call.arguments, Text);
}

std::string Text(const Expression& expression) {
    return std::visit([](const auto& node) { return TextOf(node); }, expression);
}

std::string Declaration(const Variable& variable) {
    std::string bounds = variable.home == Home::Array ? "(" + std::to_string(kArrayBound) + ")" : "";
    return (variable.byRef ? "ByRef " : "") + TextOf(variable) + bounds + " As " + NameOf(variable.type);
}

class Writer {
public:
    explicit Writer(const Program& program) {
        Line("Dim first, second, either As Box");
        Declare(program.globals);
        Declare(program.arrays);
        Line("Class Box");
        ++depth_;
        Declare(program.fields);
        WriteRoutines(program, true);
        --depth_;
        Line("End Class");
        WriteRoutines(program, false);

        // Both objects must exist before the body runs, as its members and method calls go through
        // them.
        Line("first = New Box");
        Line("second = New Box");
        Line("either = first");
        Write(program.body);
    }

    std::string Source() && { return std::move(source_); }

private:
    void Line(const std::string& text) { source_.append(depth_ * kIndentWidth, ' ').append(text) += '\n'; }

    void Declare(std::span<const Variable> variables) {
        for (const Variable& variable : variables) Line("Dim " + Declaration(variable));
    }

    void WriteRoutines(const Program& program, bool methods) {
        for (size_t i = 0; i < program.routines.size(); ++i) {
            // The name comes from the index among all routines, not among those written in this
            // round. With R1 a plain routine, the class holds R0 and R2, and calls still match.
            if (program.routines[i].isMethod == methods) WriteRoutine(RoutineName(i), program.routines[i]);
        }
    }

    void WriteRoutine(const std::string& name, const Routine& routine) {
        // The first parameterCount locals go into the heading and the rest become Dim lines, so
        // none is declared twice.
        const std::span locals(routine.locals);
        const std::string keyword = routine.result ? "Function" : "Sub";
        Line(keyword + " " + name + List(locals.first(routine.parameterCount), Declaration) +
             (routine.result ? " As " + NameOf(*routine.result) : ""));
        ++depth_;
        if (!routine.checksForNil) Line("#pragma NilObjectChecking False");
        Declare(locals.subspan(routine.parameterCount));
        Write(routine.body);
        --depth_;
        Line("End " + keyword);
    }

    void Section(const std::string& heading, const Block& body) {
        Line(heading);
        ++depth_;
        Write(body);
        --depth_;
    }

    void Write(const Block& block) {
        // The lambda lets overload resolution choose the Write for the node, so a new kind of
        // statement does not compile until it has one.
        for (const Statement& statement : block) std::visit([&](const auto& node) { Write(node); }, statement);
    }

    void Write(const Assignment& assignment) { Line(Text(assignment.target) + " = " + Text(assignment.value)); }
    void Write(const Choice& choice) { Line("either = " + NameOf(choice.object)); }
    void Write(const Show& show) { Line("Show" + NameOf(show.type) + "(" + Text(show.value) + ")"); }
    // A function's result is dropped this way, so the same form serves both kinds of routine.
    void Write(const Call& call) { Line("Call " + TextOf(call)); }
    void Write(const Exit&) { Line("Exit"); }
    void Write(const Return& statement) { Line(statement.value ? "Return " + Text(*statement.value) : "Return"); }

    void Write(const If& statement) {
        for (const Clause& clause : statement.clauses) {
            // The first clause is told by its address, so the loop has to go by reference; a copy
            // would turn every clause into an ElseIf.
            Section((&clause == &statement.clauses.front() ? "If " : "ElseIf ") + Text(clause.test) + " Then",
                    clause.body);
        }
        if (!statement.otherwise.empty()) Section("Else", statement.otherwise);
        Line("End If");
    }

    void Write(const Select& statement) {
        Line("Select Case " + Text(statement.selector));
        for (const Clause& clause : statement.clauses) Section("Case " + Text(clause.test), clause.body);
        if (!statement.otherwise.empty()) Section("Else", statement.otherwise);
        Line("End Select");
    }

    void Write(const For& loop) {
        Section("For " + TextOf(loop.counter) + " = " + Text(loop.start) + (loop.downwards ? " DownTo " : " To ") +
                    Text(loop.limit),
                loop.body);
        Line("Next");
    }

    void Write(const While& loop) {
        Section("While " + Text(loop.condition), loop.body);
        Line("Wend");
    }

    void Write(const DoUntil& loop) {
        Section("Do", loop.body);
        Line("Loop Until " + Text(loop.condition));
    }

    std::string source_;
    int depth_ = 0;
};

}  // namespace

std::string SourceOf(const Program& program) { return Writer(program).Source(); }

}  // namespace qz::test
