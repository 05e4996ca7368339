/*
 * Runs a Program directly on its tree and records what it shows. An expression yields an Operand,
 * which may still point at a variable instead of holding its value; the moment of reading decides
 * which side effects of later operands the result sees. A statement yields a Flow, which tells the
 * enclosing blocks, loops and calls whether to go on. Calls nest by C++ recursion, each with a
 * Frame of its own, while globals, arrays and the two boxes of fields are shared. Assignments
 * convert to the target's declared type before they store, so that a slot keeps its type.
 */
#include "random/Evaluator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace qz::test {
namespace {

constexpr int32_t kLowestInteger = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighestInteger = std::numeric_limits<int32_t>::max();

// In the order of Type.
using Value = std::variant<int32_t, float, double, bool>;
constexpr Value kZeros[] = {0, 0.0f, 0.0, false};

Value ZeroOf(Type type) { return kZeros[static_cast<int>(type)]; }
Type TypeOf(const Value& value) { return static_cast<Type>(value.index()); }

// Loses nothing: a Double holds each Integer and Single exactly, and a Boolean becomes 0 or 1.
double AsDouble(const Value& value) {
    return std::visit([](auto number) -> double { return number; }, value);
}

// What an expression leaves for the operation that uses it. A place has not been read yet.
struct Operand {
    enum class Kind {
        Constant,
        Result,
        Variable,   // read only when the operation runs, so after the operands that follow it
        Reference,  // an element, a field behind a dot or a ByRef parameter: read as soon as it is converted
    };

    Kind kind;
    Value value = {};
    // Null for a constant or a result. Otherwise Read looks through it at the time of the call,
    // and so sees writes made since the operand was computed.
    Value* place = nullptr;

    Value Read() const { return place ? *place : value; }
    Type GetType() const { return TypeOf(Read()); }
};

Operand Result(Value value) { return {Operand::Kind::Result, value}; }
Operand Reference(Value& place) { return {Operand::Kind::Reference, {}, &place}; }

// A fraction is summed digit by digit, so it need not be the nearest Double.
Value ValueOfLiteral(const std::string& text) {
    if (text == "True" || text == "False") return text == "True";
    // The 32 bits are taken as they are, so &hFFFFFFFF is -1.
    if (text.starts_with("&h")) return static_cast<int32_t>(std::stoul(text.substr(2), nullptr, 16));

    const char* next = text.c_str();
    double number = 0;
    while (std::isdigit(*next)) number = number * 10 + (*next++ - '0');
    // Digits alone make an Integer only while they fit: 2147483647 is one, but 2147483648 stays a
    // Double.
    if (!*next && number <= kHighestInteger) return static_cast<int32_t>(number);

    if (*next == '.') {
        for (double step = 0.1; std::isdigit(*++next); step /= 10) number += (*next - '0') * step;
    }
    // The exponent scales the sum afterwards: 2.5e3 is 2.5 times 1000.
    return *next == 'e' ? number * std::pow(10.0, std::stod(next + 1)) : number;
}

// In 64 bits nothing overflows, and the caller's narrowing wraps.
int64_t IntegerArithmetic(Operator op, int64_t left, int64_t right) {
    switch (op) {
    case Operator::Add: return left + right;
    case Operator::Subtract: return left - right;
    case Operator::Multiply: return left * right;
    // Division by zero is defined here: the quotient is 0 and the remainder is the left operand.
    // The lowest Integer divided by -1 is 2147483648, which narrows back to the lowest Integer.
    case Operator::Quotient: return right == 0 ? 0 : left / right;
    default: return right == 0 ? left : left % right;
    }
}

// Register is the precision of the operation itself; returning rounds to Double. Quotient and
// Remainder do not come here, since OperandType makes their operands Integers.
template <typename Register>
double FloatArithmetic(Operator op, Register left, Register right) {
    switch (op) {
    case Operator::Add: return left + right;
    case Operator::Subtract: return left - right;
    case Operator::Multiply: return left * right;
    default: return left / right;
    }
}

// "At most" means "not above", and so holds for a NaN.
bool Compare(Operator op, double left, double right) {
    // Greater and GreaterOrEqual have no case, because OperandOf swaps their operands and asks for
    // Less or LessOrEqual instead.
    switch (op) {
    case Operator::Equal: return left == right;
    case Operator::NotEqual: return left != right;
    case Operator::Less: return left < right;
    default: return !(right < left);
    }
}

// Relies on the comparisons standing together in Operator, from Equal to GreaterOrEqual.
bool IsComparison(Operator op) { return op >= Operator::Equal && op <= Operator::GreaterOrEqual; }

// The type to which both operands are converted before the operation. Two Integers stay Integers
// except under Divide, so 7 / 2 is 3.5; two Singles are computed as Doubles; Quotient and
// Remainder truncate each operand first, so the quotient of 7.9 and 2 is 3.
Type OperandType(Operator op, Type left, Type right) {
    if (op == Operator::Quotient || op == Operator::Remainder) return Type::Integer;
    if (op == Operator::Divide || left != right || left == Type::Single) return Type::Double;
    return left;
}

// PlaceOf looks values up by a variable's index, which must therefore be its position in this
// list.
std::vector<Value> Zeros(const std::vector<Variable>& variables) {
    std::vector<Value> values;
    for (const Variable& variable : variables) values.push_back(ZeroOf(variable.type));
    return values;
}

class Evaluator {
public:
    // The second box starts as a copy of the first, so first_ must stay declared before second_.
    explicit Evaluator(const Program& program)
        : program_(program), globals_(Zeros(program.globals)), first_(Zeros(program.fields)), second_(first_) {
        for (const Variable& array : program.arrays) arrays_.emplace_back().fill(ZeroOf(array.type));
    }

    Trace Run() && {
        Execute(program_.body);
        return std::move(trace_);
    }

private:
    using Box = std::vector<Value>;

    // The state of one call. The parameters take the first slots of locals, and self is null
    // unless the routine is a method.
    struct Frame {
        Box* self;
        std::vector<Value> locals;
        std::vector<Value*> references;  // where each ByRef parameter points
        Value result;
    };

    // Exit ends the innermost loop and Return the running routine; both pass through the blocks,
    // If and Select in between.
    enum class Flow { Next, Exit, Return };

    // The type of a left operand can depend on the right one, which has not run yet.
    Type StaticType(const Expression& expression) const {
        // Works from the tree alone and runs nothing, so asking for a type has no side effects.
        return std::visit([&](const auto& node) { return StaticTypeOf(node); }, expression);
    }
    Type StaticTypeOf(const Literal& literal) const { return TypeOf(ValueOfLiteral(literal.text)); }
    Type StaticTypeOf(const Variable& variable) const { return variable.type; }
    Type StaticTypeOf(const Member& member) const { return member.field.type; }
    Type StaticTypeOf(const Element& element) const { return element.array.type; }
    Type StaticTypeOf(const Call& call) const { return *program_.routines[call.routine].result; }
    Type StaticTypeOf(const Operation& operation) const {
        if (IsComparison(operation.op)) return Type::Boolean;
        Type first = StaticType(operation.operands.front());
        if (operation.operands.size() == 1) return first;
        return OperandType(operation.op, first, StaticType(operation.operands.back()));
    }

    // Beyond the range, and for a NaN, the lowest Integer, on both processors and in a constant too.
    int32_t Truncate(double number) const {
        // The lowest Integer itself fails this test, but the other branch gives the same number. A
        // NaN fails it because no comparison with one holds.
        return std::abs(std::trunc(number)) <= kHighestInteger ? static_cast<int32_t>(number) : kLowestInteger;
    }

    // Decides when a place is read. With the type unchanged, a variable stays unread while a
    // reference is read now; a change of type reads either at once.
    Operand Convert(const Operand& operand, Type type) const {
        if (operand.GetType() == type)
            return operand.kind == Operand::Kind::Reference ? Result(operand.Read()) : operand;

        const double number = AsDouble(operand.Read());
        if (type == Type::Integer) return Result(Truncate(number));
        return type == Type::Single ? Result(static_cast<float>(number)) : Result(number);
    }

    // The x87 rounds a result to the precision of this thread's control word, and again as it stores it. So does
    // arithmetic on long double.
    Value Apply(Operator op, const Value& left, const Value& right) const {
        const double a = AsDouble(left);
        const double b = AsDouble(right);
        // Comparisons must be picked out before the Integer case, since their operands may be
        // Integers too.
        if (IsComparison(op)) return Compare(op, a, b);
        if (TypeOf(left) == Type::Integer) return static_cast<int32_t>(IntegerArithmetic(op, a, b));
        return program_.processor == Processor::IA32 ? FloatArithmetic<long double>(op, a, b)
                                                     : FloatArithmetic(op, a, b);
    }

    // Either stands for the box that the latest Choice picked, and the default for the object
    // whose method is running.
    Box& BoxOf(Receiver object) {
        switch (object) {
        case Receiver::First: return first_;
        case Receiver::Second: return second_;
        case Receiver::Either: return *either_;
        default: return *frame_->self;
        }
    }

    Value& PlaceOf(const Variable& variable) {
        // Must come first: a ByRef parameter also has a slot in locals, but that holds only a copy
        // made at the call.
        if (variable.byRef) return *frame_->references[variable.index];
        if (variable.home == Home::Local) return frame_->locals[variable.index];
        return (variable.home == Home::Field ? *frame_->self : globals_)[variable.index];
    }

    Operand Compute(const Expression& expression) {
        return std::visit([&](const auto& node) { return OperandOf(node); }, expression);
    }
    Operand Compute(const Expression& expression, Type type) { return Convert(Compute(expression), type); }
    bool Holds(const Expression& condition) { return std::get<bool>(Compute(condition).Read()); }

    Operand OperandOf(const Literal& literal) { return {Operand::Kind::Constant, ValueOfLiteral(literal.text)}; }
    Operand OperandOf(const Member& member) { return Reference(BoxOf(member.object)[member.field.index]); }

    Operand OperandOf(const Variable& variable) {
        return {variable.byRef ? Operand::Kind::Reference : Operand::Kind::Variable, {}, &PlaceOf(variable)};
    }

    Operand OperandOf(const Element& element) {
        // The subscript is truncated to an Integer, so 2.9 picks element 2. One outside 0 to
        // kArrayBound makes at() throw.
        Value subscript = Compute(element.subscripts.front(), Type::Integer).Read();
        return Reference(arrays_[element.array.index].at(std::get<int32_t>(subscript)));
    }

    Operand OperandOf(const Operation& operation) {
        const Expression& left = operation.operands.front();
        const Expression& right = operation.operands.back();
        switch (operation.op) {
        // The right operand of Or and And runs only if the left one leaves the answer open, so
        // calls in it may be skipped.
        case Operator::Or: return Result(Holds(left) || Holds(right));
        case Operator::And: return Result(Holds(left) && Holds(right));
        case Operator::Not: return Result(!Holds(left));
        case Operator::Negate: return Negate(Compute(left));
        // The right operand is computed first, so its calls run before those of the left.
        case Operator::Greater: return Result(Binary(Operator::Less, Compute(right), left));
        case Operator::GreaterOrEqual: return Result(Binary(Operator::LessOrEqual, Compute(right), left));
        default: return Result(Binary(operation.op, Compute(left), right));
        }
    }

    static Operand Negate(const Operand& operand) {
        const Value value = operand.Read();
        Operand negated = Result(-AsDouble(value));
        // Without these two cases the result would turn into a Double. Negating in 64 bits lets
        // the lowest Integer wrap to itself.
        if (const auto* integer = std::get_if<int32_t>(&value))
            negated.value = static_cast<int32_t>(-int64_t{*integer});
        if (const auto* single = std::get_if<float>(&value)) negated.value = -*single;
        if (operand.kind == Operand::Kind::Constant) negated.kind = operand.kind;
        return negated;
    }

    Value Binary(Operator op, const Operand& left, const Expression& right) {
        const Type type = OperandType(op, left.GetType(), StaticType(right));
        // Say x is an Integer variable holding 1, and f sets it to 5 and returns 10. If f returns
        // an Integer, x needs no conversion and is read after the call, so x + f() is 15. If f
        // returns a Double, x is converted before the call, and the sum is 11.
        const Operand a = Convert(left, type);
        const Operand b = Compute(right, type);
        return Apply(op, a.Read(), b.Read());
    }

    // The receiver is settled before the arguments run, and no variable among them is read until all have.
    Operand OperandOf(const Call& call) {
        const Routine& routine = program_.routines[call.routine];
        Frame callee{routine.isMethod ? &BoxOf(call.object) : nullptr,
                     Zeros(routine.locals),
                     {},
                     ZeroOf(routine.result.value_or(Type::Integer))};

        std::vector<Operand> arguments;
        for (size_t i = 0; i < routine.parameterCount; ++i) {
            const Variable& parameter = routine.locals[i];
            const Operand argument = Compute(call.arguments[i]);
            arguments.push_back(parameter.byRef ? argument : Convert(argument, parameter.type));
            // Every parameter gets an entry, so that indices match those of locals, but PlaceOf
            // uses only those of ByRef ones. The argument for such a parameter must have a place.
            callee.references.push_back(argument.place);
        }
        // If g sets the Integer variable x to 5, passing x and then g() to Integer parameters
        // passes 5 for x.
        std::ranges::transform(arguments, callee.locals.begin(), &Operand::Read);

        // The frame changes only now, because the arguments above had to find their variables in
        // the caller's frame.
        Frame* caller = std::exchange(frame_, &callee);
        Execute(routine.body);
        frame_ = caller;
        return Result(callee.result);
    }

    Flow Execute(const Block& block) {
        for (const Statement& statement : block) {
            Flow flow = std::visit([&](const auto& node) { return Execute(node); }, statement);
            if (flow != Flow::Next) return flow;
        }
        return Flow::Next;
    }

    // The object of a field is settled before the value runs, but the subscript of an element after it.
    Flow Execute(const Assignment& assignment) {
        const bool valueFirst = std::holds_alternative<Element>(assignment.target);
        Value* place = valueFirst ? nullptr : Compute(assignment.target).place;
        const Operand value = Compute(assignment.value, StaticType(assignment.target));
        // The subscript may itself call a routine that changes a variable on the right-hand side.
        // If that variable needed no conversion, it is read only below, and the new value is
        // stored.
        if (valueFirst) place = Compute(assignment.target).place;
        *place = value.Read();
        return Flow::Next;
    }

    Flow Execute(const Choice& choice) {
        either_ = &BoxOf(choice.object);
        return Flow::Next;
    }

    Flow Execute(const Show& show) {
        const Value value = Compute(show.value, show.type).Read();
        if (show.type == Type::Integer) trace_.ShowInteger(std::get<int32_t>(value));
        if (show.type == Type::Double) trace_.ShowDouble(std::get<double>(value));
        if (show.type == Type::Boolean) trace_.ShowBoolean(std::get<bool>(value));
        return Flow::Next;
    }

    Flow Execute(const Call& call) {
        OperandOf(call);
        return Flow::Next;
    }

    Flow Execute(const If& statement) {
        for (const Clause& clause : statement.clauses) {
            if (Holds(clause.test)) return Execute(clause.body);
        }
        return Execute(statement.otherwise);
    }

    // A selector that is a bare name is read anew for each Case.
    Flow Execute(const Select& statement) {
        Operand selector = Compute(statement.selector);
        // Converting to its own type reads an element or a field now, once for all clauses. With a
        // variable x of 1, a first test that sets x to 2 lets a later Case 2 match; with an
        // element it would not.
        if (!std::holds_alternative<Variable>(statement.selector)) selector = Convert(selector, selector.GetType());
        for (const Clause& clause : statement.clauses) {
            if (std::get<bool>(Binary(Operator::Equal, selector, clause.test))) return Execute(clause.body);
        }
        return Execute(statement.otherwise);
    }

    // The limit is computed again for every pass.
    Flow Execute(const For& loop) {
        Value& counter = PlaceOf(loop.counter);
        // The start is stored before the limit is first computed, so a limit that mentions the
        // counter sees the new value.
        counter = Compute(loop.start, Type::Integer).Read();
        auto withinLimit = [&] {
            // The limit is not truncated: from 1 to 2.5 the body runs for 1 and 2, and the counter
            // ends at 3. A limit that is a NaN allows no pass.
            const double limit = AsDouble(Compute(loop.limit).Read());
            return loop.downwards ? AsDouble(counter) >= limit : AsDouble(counter) <= limit;
        };
        return Repeat(withinLimit(), loop.body, [&] {
            // Steps from whatever the counter holds now, including a value that the body gave it.
            std::get<int32_t>(counter) += loop.downwards ? -1 : 1;
            return withinLimit();
        });
    }

    Flow Execute(const While& loop) {
        return Repeat(Holds(loop.condition), loop.body, [&] { return Holds(loop.condition); });
    }

    Flow Execute(const DoUntil& loop) {
        return Repeat(true, loop.body, [&] { return !Holds(loop.condition); });
    }

    Flow Repeat(bool enter, const Block& body, const std::function<bool()>& again) {
        for (bool goOn = enter; goOn; goOn = again()) {
            Flow flow = Execute(body);
            // Exit is used up here, so an outer loop goes on, and again is not called, so a For
            // counter is not stepped. Return is handed on.
            if (flow != Flow::Next) return flow == Flow::Exit ? Flow::Next : flow;
        }
        return Flow::Next;
    }

    Flow Execute(const Exit&) { return Flow::Exit; }

    Flow Execute(const Return& statement) {
        // The result already has the routine's type from the start of the call, so its own type
        // says what to convert to. Code outside routines has no frame and must not return a value.
        if (statement.value) frame_->result = Compute(*statement.value, TypeOf(frame_->result)).Read();
        return Flow::Return;
    }

    const Program& program_;
    // These containers do not grow once the constructor is done, nor does a frame's locals, so
    // pointers that operands and frames keep into them stay valid.
    std::vector<Value> globals_;
    std::vector<std::array<Value, kArrayBound + 1>> arrays_;
    Box first_;
    Box second_;
    // Points into this object, so a copied or moved Evaluator would still refer to the old one's
    // box.
    Box* either_ = &first_;
    // Null while the program's own body runs, outside any routine.
    Frame* frame_ = nullptr;
    Trace trace_;
};

}  // namespace

// The type is part of the entry, so an Integer 1 and a Double 1 do not pass for the same.
void Trace::ShowInteger(int32_t value) { entries.push_back("Integer " + std::to_string(value)); }
void Trace::ShowBoolean(bool value) { entries.push_back(value ? "True" : "False"); }

// The shortest text that reads back as the same Double.
void Trace::ShowDouble(double value) {
    // The longest such text has 24 characters, as -2.2250738585072014e-308 does, so the conversion
    // cannot run out of room. A negative zero gives -0 and so differs from 0.
    char digits[32];
    char* end = std::to_chars(digits, std::end(digits), value).ptr;
    entries.push_back(std::isnan(value) ? "NaN" : "Double " + std::string(digits, end));
}

Trace Evaluate(const Program& program) { return Evaluator(program).Run(); }

}  // namespace qz::test
