/*
 * Draws a whole random program from one seeded engine: first the mixture of its traits, then
 * globals, fields and arrays, then the routines, and last the main body, which calls each routine.
 * BeginBody starts every body with a fresh Context, which lists the variables in reach and tallies
 * the statements that a run may take. The tally of a finished routine goes into costs_, where
 * PickRoutine looks before it lets a later body call it. As all choices draw from the same engine,
 * an added, dropped or reordered draw shifts the choices that come after it.
 */
#include "random/Generator.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <span>

namespace qz::test {
namespace {

// Declarations walk this table, so globals, fields and arrays each hold at least one variable of
// every type. PickOfType would not end without that.
constexpr Type kTypes[] = {Type::Integer, Type::Single, Type::Double, Type::Boolean};
// Repeats are weights: of nine entries four are Integer, one Single, two Double and two Boolean.
constexpr Type kTypesByWeight[] = {Type::Integer, Type::Integer, Type::Integer, Type::Integer, Type::Single,
                                   Type::Double,  Type::Double,  Type::Boolean, Type::Boolean};
constexpr Type kNumberTypes[] = {Type::Integer, Type::Integer, Type::Single, Type::Double};

constexpr Operator kComparisons[] = {Operator::Equal,       Operator::NotEqual, Operator::Less,
                                     Operator::LessOrEqual, Operator::Greater,  Operator::GreaterOrEqual};
constexpr Operator kIntegerOperators[] = {Operator::Add,      Operator::Add,      Operator::Subtract,
                                          Operator::Subtract, Operator::Multiply, Operator::Quotient,
                                          Operator::Remainder};
constexpr Operator kFloatOperators[] = {Operator::Add, Operator::Subtract, Operator::Multiply, Operator::Divide};
constexpr Operator kBooleanOperators[] = {Operator::And, Operator::Or, Operator::Equal, Operator::NotEqual};

// The edges of the types, and of the fields of an instruction.
constexpr const char* kEdgeIntegers[] = {"0",     "1",          "&hFFFFFFFF", "255",        "256",       "32767",
                                         "32768", "&hFFFF8000", "65536",      "2147483647", "&h80000000"};
// Serves Single as well as Double. 16777217 is 2^24 + 1, which a Single has to round; 4e38 is
// beyond a Single's range, and 1e-40 is below its normal one, as 1e-310 is for a Double.
constexpr const char* kEdgeDoubles[] = {"0.0",        "1.0",  "0.1",   "16777217.0", "2147483647.5", "2147483648.5",
                                        "2147483648", "4e38", "1e-40", "1e300",      "1e-310"};

constexpr int kMaxRoutines = 6;
constexpr int kMaxNesting = 2;
// With two nested loops a statement runs at most 3 * 3 = 9 times.
constexpr int kMaxPasses = 3;
constexpr int kFewParameters = 4;
constexpr int kManyParameters = 36;  // more of each kind than a PowerPC passes in registers

// The calls of one routine together run about this many statements at most.
constexpr int kCallBudget = 300;

// How a program is made up differs from seed to seed, since a fault may need much of one thing and none of another.
struct Mixture {
    int variablesPerType;
    int expressionDepth;
    int callPercent;
    int elementPercent;
    int memberPercent;
    int branchPercent;
    int blockLength;
    Type favouriteType;
    // A miss falls back to the weighted table, which can give the favourite too: with 85 and
    // Integer, about 85 + 15 * 4/9 = 92 percent come out Integer.
    int favouritePercent;
};

// What is known of the body that is being written.
struct Context {
    Routine* routine = nullptr;       // null at the top level
    std::vector<Variable> variables;  // those that a bare name can reach, but for the counters
    std::vector<Variable> counters;   // one for each depth of nesting; only its loop changes it
    int nesting = 0;
    int passes = 1;  // how often the loops around this point can run it
    int cost = 0;    // the most statements that a run of the body can take so far
};

Expression Number(int value) { return Literal{std::to_string(value)}; }

// The operands are pushed one by one because an initializer list would copy both trees instead of
// moving them.
Expression Join(Expression left, Operator op, Expression right) {
    Operation operation{op, {}};
    operation.operands.push_back(std::move(left));
    operation.operands.push_back(std::move(right));
    return operation;
}

// Somewhere from middle - reach to middle + reach, whatever the number is.
Expression Around(int middle, int reach, Expression number) {
    // With middle 2 and reach 1 the number is taken Mod 2, which leaves -1, 0 or 1, and adding 2
    // gives 1 to 3.
    return Join(Join(std::move(number), Operator::Remainder, Number(reach + 1)), Operator::Add, Number(middle));
}

// There is no ShowSingle. Widening a Single to Double is exact, so no bit of it is hidden.
Show ShowOf(Type type, Expression value) { return {type == Type::Single ? Type::Double : type, std::move(value)}; }

// The index is the size before the variable is added, so it counts across types and a list passed
// here must hold one home only. The result is a copy and outlives any growth of the list.
Variable Declare(std::vector<Variable>& variables, Home home, Type type, bool byRef = false) {
    return variables.emplace_back(Variable{home, variables.size(), type, byRef});
}

// Every draw has a statement of its own or stands in braces, where the order of evaluation is fixed.
class Generator {
public:
    // The processor is only recorded and sways no draw, so a seed gives the same tree for both.
    Generator(uint32_t seed, Processor processor) : random_(seed), mixture_(MakeMixture()) {
        program_.processor = processor;
    }

    Program Generate() && {
        DeclareSome(program_.globals, Home::Global);
        DeclareSome(program_.fields, Home::Field);
        for (Type type : kTypes) Declare(program_.arrays, Home::Array, type);
        for (int count = Between(1, kMaxRoutines); count > 0; --count) AddRoutine();
        AddProgramBody();
        return std::move(program_);
    }

private:
    // The standard's distributions differ from one library to the next.
    int Between(int low, int high) { return low + random_() % (high - low + 1); }
    // Draws begin at 1, so a chance of 0 never succeeds, yet it still uses up a draw.
    bool Percent(int chance) { return Between(1, 100) <= chance; }
    int OneOf(std::initializer_list<int> choices) { return Pick(choices); }

    // Takes arrays, vectors and initializer lists alike and returns a copy. The choices must not
    // be empty, as their number is the divisor.
    template <typename Choices>
    std::ranges::range_value_t<Choices> Pick(const Choices& choices) {
        return std::data(choices)[random_() % std::size(choices)];
    }

    // A 0 drawn here does not banish a construct altogether: MakeSimpleStatement still makes
    // calls, and AddStoreThroughAlias still makes members.
    Mixture MakeMixture() {
        return {
            .variablesPerType = Between(1, 4),
            .expressionDepth = Between(2, 4),
            .callPercent = OneOf({0, 5, 20}),
            .elementPercent = OneOf({0, 3, 15}),
            .memberPercent = OneOf({0, 5, 25}),
            .branchPercent = OneOf({0, 10, 25}),
            .blockLength = OneOf({10, 10, 30}),
            .favouriteType = Pick(kTypesByWeight),
            .favouritePercent = OneOf({0, 85}),
        };
    }

    Type PickType() { return Percent(mixture_.favouritePercent) ? mixture_.favouriteType : Pick(kTypesByWeight); }

    void DeclareSome(std::vector<Variable>& variables, Home home) {
        for (Type type : kTypes) {
            for (int count = Between(1, mixture_.variablesPerType); count > 0; --count) Declare(variables, home, type);
        }
    }

    void BeginBody(Routine* routine) {
        // The globals, locals and fields are copied before the counters are declared, which keeps
        // the counters out of `variables`. An assignment or a ByRef argument that reached a
        // counter could keep its loop from ending.
        context_ = {routine, program_.globals, {}};
        if (routine) std::ranges::copy(routine->locals, std::back_inserter(context_.variables));
        if (InMethod()) std::ranges::copy(program_.fields, std::back_inserter(context_.variables));
        for (int i = 0; i < kMaxNesting; ++i) {
            context_.counters.push_back(routine ? Declare(routine->locals, Home::Local, Type::Integer)
                                                : Declare(program_.globals, Home::Global, Type::Integer));
        }
    }

    bool InMethod() const { return context_.routine && context_.routine->isMethod; }

    // A routine calls only those before it, so there is no recursion.
    void AddRoutine() {
        // Built apart and added only when finished, so PickRoutine never sees the routine being
        // written. Until then context_.routine points to this object.
        Routine routine;
        routine.isMethod = Percent(50);
        routine.checksForNil = Percent(50);
        if (Percent(80)) routine.result = PickType();
        routine.parameterCount = Between(0, Percent(15) ? kManyParameters : kFewParameters);
        // Parameters have to come first among the locals, since parameterCount alone marks where
        // they end.
        while (routine.locals.size() < routine.parameterCount) {
            const Type type = PickType();
            Declare(routine.locals, Home::Local, type, Percent(routine.parameterCount > kFewParameters ? 10 : 60));
        }
        DeclareSome(routine.locals, Home::Local);

        // Has to follow the declarations above, as it copies the locals that the body may name.
        BeginBody(&routine);
        AddStatements(routine.body, Between(2, mixture_.blockLength));
        for (const Variable& local : routine.locals) routine.body.push_back(ShowOf(local.type, local));
        if (routine.result && Percent(90)) routine.body.push_back(MakeReturn());
        // Each local costs one more statement, for the Show that ends the body. The tally is read
        // after MakeReturn, whose expression may contain calls: a cost of 40 with 12 locals is
        // recorded as 52.
        costs_.push_back(context_.cost + routine.locals.size());
        program_.routines.push_back(std::move(routine));
    }

    void AddProgramBody() {
        BeginBody(nullptr);
        Block& body = program_.body;
        for (const Variable& global : context_.variables) body.push_back(Assignment{global, MakeLiteral(global.type)});
        AddStatements(body, Between(2, mixture_.blockLength));
        for (size_t routine = 0; routine < program_.routines.size(); ++routine) {
            // Every routine is called here whatever the budget says, so each one runs at least
            // once.
            body.push_back(MakeCall(routine, 1));
            AddStatements(body, Between(0, 2));
        }
        ShowEverything(body);
    }

    void ShowEverything(Block& body) const {
        for (const Variable& global : program_.globals) body.push_back(ShowOf(global.type, global));
        for (const Variable& field : program_.fields) {
            // Either needs no lines of its own, as it names one of these two.
            for (Receiver object : {Receiver::First, Receiver::Second}) {
                body.push_back(ShowOf(field.type, Member{object, field}));
            }
        }
        for (const Variable& array : program_.arrays) {
            for (int i = 0; i <= kArrayBound; ++i) body.push_back(ShowOf(array.type, Element{array, {Number(i)}}));
        }
    }

    void AddStatements(Block& block, int count) {
        for (; count > 0; --count) {
            // Counts the worst case, as if every branch were taken and no loop left early: a
            // statement inside two loops adds 9. It is added first, so that calls within the
            // statement see it.
            context_.cost += context_.passes;
            if (context_.nesting < kMaxNesting && Percent(mixture_.branchPercent)) {
                AddCompoundStatement(block);
            } else if (context_.routine && Percent(20)) {
                AddStoreThroughAlias(block);
            } else {
                block.push_back(MakeSimpleStatement());
            }
        }
    }

    Statement MakeSimpleStatement() {
        const Type type = PickType();
        if (Percent(3)) return Choice{Pick(std::array{Receiver::First, Receiver::Second})};
        if (Percent(10)) return ShowOf(type, MakeExpression(type));
        if (Percent(8)) {
            // Without a routine that fits the budget, an assignment is made instead.
            if (std::optional<size_t> routine = PickRoutine(std::nullopt)) return MakeCall(*routine, 1);
        }
        return Assignment{MakePlace(type, 1), MakeExpression(type)};
    }

    // A global or a field is set, and so is in a register; then what may be the same place is set by another name.
    // Left to chance, this turns up in too few programs.
    void AddStoreThroughAlias(Block& block) {
        const Type type = PickType();
        // Reading program_.globals directly cannot yield a loop counter: this runs only in
        // routines, and the main body's counters join the globals after the last routine is
        // written.
        const Variable variable = PickOfType(InMethod() && Percent(50) ? program_.fields : program_.globals, type);
        Expression alias =
            variable.home == Home::Field ? Expression(Member{PickObject(), variable}) : MakePlace(type, 0);
        for (const Variable& local : context_.routine->locals) {
            // The counters are among these locals too, but are never ByRef. A later match may
            // replace an earlier one.
            if (local.byRef && local.type == type && Percent(75)) alias = local;
        }
        block.push_back(Assignment{variable, MakeExpression(type)});
        block.push_back(Assignment{std::move(alias), MakeExpression(type, 1)});
        // Reads the variable by its first name, so a register that kept the first value although
        // the second store hit the same place shows up here.
        block.push_back(ShowOf(type, variable));
    }

    void AddCompoundStatement(Block& block) {
        // Each level has its own counter, so an inner loop cannot disturb an outer one. An If or
        // Select uses up a level as well, though not its counter.
        const Variable counter = context_.counters[context_.nesting++];
        if (Percent(40)) {
            context_.passes *= kMaxPasses;
            Percent(50) ? AddForLoop(block, counter) : AddConditionalLoop(block, counter);
            context_.passes /= kMaxPasses;
        } else if (Percent(70)) {
            block.push_back(If{MakeClauses(Type::Boolean), MakeBranch()});
        } else {
            const Type type = PickType();
            block.push_back(Select{MakeExpression(type, 1), MakeClauses(type), MakeBranch()});
        }
        --context_.nesting;
    }

    std::vector<Clause> MakeClauses(Type testType) {
        std::vector<Clause> clauses;
        for (int count = Between(1, 2); count > 0; --count) clauses.push_back({MakeExpression(testType), MakeBranch()});
        return clauses;
    }

    Block MakeBranch() {
        Block branch;
        AddStatements(branch, Between(0, 2));
        // More than one pass means that a loop encloses this point, the only place where Exit may
        // stand.
        if (context_.passes > 1 && Percent(20)) branch.push_back(Exit{});
        if (context_.routine && Percent(8)) branch.push_back(MakeReturn());
        return branch;
    }

    Return MakeReturn() {
        const std::optional<Type> result = context_.routine->result;
        return result && Percent(95) ? Return{MakeExpression(*result)} : Return{};
    }

    // Runs one to three times either way: 1 To a limit of 1 to 3, or 3 DownTo the same. The passes
    // are already tripled when the limit is made, so a call in it counts three times.
    void AddForLoop(Block& block, const Variable& counter) {
        const bool downwards = Percent(30);
        For loop{
            counter, downwards, Number(downwards ? kMaxPasses : 1), Around(2, 1, MakeExpression(Type::Integer, 1)), {}};
        AddStatements(loop.body, Between(1, 4));
        block.push_back(std::move(loop));
    }

    void AddConditionalLoop(Block& block, const Variable& counter) {
        block.push_back(Assignment{counter, Number(0)});
        // The increment comes first in the body, so no Exit or nested branch can skip it on a pass
        // that goes on.
        Block body = {Assignment{counter, Join(counter, Operator::Add, Number(1))}};
        AddStatements(body, Between(1, 4));

        Expression condition = MakeExpression(Type::Boolean);
        if (Percent(50)) {
            Expression passesLeft = Join(counter, Operator::Less, Number(kMaxPasses));
            block.push_back(While{Join(passesLeft, Operator::And, std::move(condition)), std::move(body)});
        } else {
            // Equality is enough, because the counter climbs by one from 0 and nothing else sets
            // it.
            Expression lastPass = Join(counter, Operator::Equal, Number(kMaxPasses));
            block.push_back(DoUntil{Join(std::move(condition), Operator::Or, lastPass), std::move(body)});
        }
    }

    Expression MakeExpression(Type type) { return MakeExpression(type, Between(0, mixture_.expressionDepth)); }

    // Of the type, or of one that converts to it.
    Expression MakeExpression(Type type, int depth) {
        // Numbers stand in for each other, but never for a Boolean, nor a Boolean for them.
        if (type != Type::Boolean && Percent(10)) type = Pick(kNumberTypes);
        if (depth > 0 && Percent(mixture_.callPercent)) {
            if (std::optional<size_t> routine = PickRoutine(type)) return MakeCall(*routine, depth - 1);
        }
        if (depth > 0 && Percent(80)) return MakeOperation(type, depth - 1);
        if (type == Type::Integer && Percent(3)) return Pick(context_.counters);
        return Percent(25) ? MakeLiteral(type) : MakePlace(type, depth);
    }

    Expression MakeOperation(Type type, int depth) {
        const bool boolean = type == Type::Boolean;
        if (Percent(10)) return Operation{boolean ? Operator::Not : Operator::Negate, {MakeExpression(type, depth)}};

        Operator op = boolean                 ? Pick(kBooleanOperators)
                      : type == Type::Integer ? Pick(kIntegerOperators)
                                              : Pick(kFloatOperators);
        if (boolean && Percent(60)) {
            // A comparison gives a Boolean from numbers, so the operand type changes along with
            // the operator.
            op = Pick(kComparisons);
            type = Pick(kNumberTypes);
        }
        // Each operand has its own statement, as the order in which arguments of one call are
        // evaluated is not fixed.
        Expression left = MakeExpression(type, depth);
        Expression right = MakeExpression(type, depth);
        return Join(std::move(left), op, std::move(right));
    }

    Expression MakeLiteral(Type type) {
        if (type == Type::Boolean) return Literal{Percent(50) ? "True" : "False"};
        if (Percent(15)) return Literal{type == Type::Integer ? Pick(kEdgeIntegers) : Pick(kEdgeDoubles)};

        std::string text = std::to_string(Between(0, OneOf({3, 100, 1'000'000})));
        // The fraction is a whole number without leading zeros: 42 and 7 give 42.7, and 42.07
        // cannot arise.
        if (type != Type::Integer) text += "." + std::to_string(Between(0, OneOf({9, 1'000'000})));
        return Literal{text};
    }

    // Also makes the targets of assignments, so it may return only what can be stored to.
    Expression MakePlace(Type type, int depth) {
        if (Percent(mixture_.elementPercent)) {
            // Both ways stay within 0 to kArrayBound. The computed subscript keeps the full depth,
            // so nesting of elements is ended by chance: at 15 percent, a subscript of depth 0
            // holds another computed one less than 6 times in 100.
            Expression subscript = Percent(50)
                                       ? Number(Between(0, kArrayBound))
                                       : Around(kArrayBound / 2, kArrayBound / 2, MakeExpression(Type::Integer, depth));
            return Element{PickOfType(program_.arrays, type), {std::move(subscript)}};
        }
        if (Percent(mixture_.memberPercent)) return Member{PickObject(), PickOfType(program_.fields, type)};
        return PickOfType(context_.variables, type);
    }

    Variable PickOfType(const std::vector<Variable>& variables, Type type) {
        // Draws until the type matches, which leaves all variables of that type equally likely.
        for (;;) {
            if (const Variable variable = Pick(variables); variable.type == type) return variable;
        }
    }

    Receiver PickObject() {
        if (InMethod() && Percent(40)) return Receiver::Self;
        return Pick(std::array{Receiver::First, Receiver::Second, Receiver::Either});
    }

    // One whose result converts to the type, if that is given, and that the budget has room for.
    std::optional<size_t> PickRoutine(std::optional<Type> type) {
        std::vector<size_t> candidates;
        for (size_t i = 0; i < program_.routines.size(); ++i) {
            const std::optional<Type> result = program_.routines[i].result;
            const bool fits = !type || (result && (result == Type::Boolean) == (type == Type::Boolean));
            // At a cost of 100 inside one loop, a routine of cost 60 fits, as 100 + 3 * 60 = 280;
            // inside two loops it does not, as 100 + 9 * 60 = 640.
            if (fits && context_.cost + context_.passes * costs_[i] <= kCallBudget) candidates.push_back(i);
        }
        return candidates.empty() ? std::nullopt : std::optional(Pick(candidates));
    }

    Call MakeCall(size_t index, int depth) {
        const Routine& routine = program_.routines[index];
        // Charged before the arguments are made, so that calls inside them have only the rest of
        // the budget.
        context_.cost += context_.passes * costs_[index];

        Call call{index, Receiver::Implied, {}};
        if (routine.isMethod && !(InMethod() && Percent(40))) call.object = PickObject();
        for (const Variable& parameter : std::span(routine.locals).first(routine.parameterCount)) {
            // A ByRef argument has to be a variable of exactly the parameter's type. The same one
            // may be passed twice, or be a global that the routine also names, which makes
            // aliases.
            call.arguments.push_back(parameter.byRef ? PickOfType(context_.variables, parameter.type)
                                                     : MakeExpression(parameter.type, Between(0, depth)));
        }
        return call;
    }

    // Has to stay ahead of mixture_: members are initialised in the order of declaration, and
    // MakeMixture draws from it.
    std::mt19937 random_;
    const Mixture mixture_;
    Program program_;
    // Runs parallel to program_.routines, with the same index for both.
    std::vector<int> costs_;  // of each finished routine
    Context context_;
};

}  // namespace

Program GenerateProgram(uint32_t seed, Processor processor) { return Generator(seed, processor).Generate(); }

}  // namespace qz::test
