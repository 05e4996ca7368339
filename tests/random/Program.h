// The tree of a random program, which Generator makes, Source writes out as a script and Evaluator runs.
//
// Every program has one class, Box, with two instances in the globals `first` and `second`, and a global `either` that
// names one of them. It tells what it computes by calling ShowInteger, ShowDouble and ShowBoolean, which whoever runs
// it supplies: text made by the script would round a Double, and hide a wrong last bit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qz::test {

// A program is for one processor, as the two disagree on a few results.
enum class Processor { IA32, PowerPC };

enum class Type { Integer, Single, Double, Boolean };
enum class Home { Global, Local, Field, Array };

constexpr int kArrayBound = 2;

struct Variable {
    Home home;
    size_t index;  // among those of its home; a routine's parameters are its first locals
    Type type;
    bool byRef = false;
};

enum class Receiver { Implied, Self, First, Second, Either };

enum class Operator {
    Or,
    And,
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Add,
    Subtract,
    Multiply,
    Divide,
    Quotient,
    Remainder,
    Negate,
    Not,
};

struct Literal;
struct Member;
struct Element;
struct Operation;
struct Call;
using Expression = std::variant<Literal, Variable, Member, Element, Operation, Call>;

struct Literal {
    std::string text;
};

struct Member {
    Receiver object;
    Variable field;
};

struct Element {
    Variable array;
    std::vector<Expression> subscripts;  // one
};

struct Operation {
    Operator op;
    std::vector<Expression> operands;
};

struct Call {
    size_t routine;
    Receiver object;  // Implied also for a routine that is no method
    std::vector<Expression> arguments;
};

struct Assignment;
struct Choice;
struct Show;
struct If;
struct Select;
struct For;
struct While;
struct DoUntil;
struct Exit;
struct Return;
using Statement = std::variant<Assignment, Choice, Show, Call, If, Select, For, While, DoUntil, Exit, Return>;
using Block = std::vector<Statement>;

struct Assignment {
    Expression target;
    Expression value;
};

// Sets `either`.
struct Choice {
    Receiver object;
};

struct Show {
    Type type;  // never Single
    Expression value;
};

struct Clause {
    Expression test;
    Block body;
};

struct If {
    std::vector<Clause> clauses;
    Block otherwise;
};

struct Select {
    Expression selector;
    std::vector<Clause> clauses;
    Block otherwise;
};

struct For {
    Variable counter;
    bool downwards;
    Expression start;
    Expression limit;
    Block body;
};

struct While {
    Expression condition;
    Block body;
};

struct DoUntil {
    Expression condition;
    Block body;
};

// Only ever inside a loop.
struct Exit {};

struct Return {
    std::optional<Expression> value;
};

struct Routine {
    bool isMethod = false;
    bool checksForNil = true;
    std::optional<Type> result;
    std::vector<Variable> locals;
    size_t parameterCount = 0;
    Block body;
};

struct Program {
    Processor processor = Processor::IA32;
    std::vector<Variable> globals;
    std::vector<Variable> fields;
    std::vector<Variable> arrays;
    std::vector<Routine> routines;
    Block body;
};

}  // namespace qz::test
