// The LALR(1) driver, over Bison's packed tables. The grammar has no error rules: the first syntax error ends the
// parse.
#include "parser/Parser.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "frontend/lexer/Lexer.h"
#include "frontend/model/CompilerContext.h"
#include "parser/Actions.h"
#include "parser/BlockNames.h"
#include "parser/Grammar.h"
#include "parser/ProgramBody.h"

namespace qz {
namespace {

using namespace grammar;

constexpr size_t kMaxStackDepth = 10000;

// Symbols, as the tables number them.
constexpr int kNoLookahead = -1;
constexpr int kEndOfInput = 0;
constexpr int kInvalidToken = 2;

constexpr int kStartState = 0;
constexpr int kErrorAction = 0;

constexpr int SymbolOf(TokenCode token) {
    int code = static_cast<int>(token);
    if (code <= 0) return kEndOfInput;
    return code < std::ssize(kSymbolOfToken) ? kSymbolOfToken[code] : kInvalidToken;
}

constexpr bool IsNamed(TokenCode token, std::string_view name) { return kSymbolNames[SymbolOf(token)] == name; }

static_assert(IsNamed(TokenCode::If, "If") && IsNamed(TokenCode::Call, "Call") &&
              IsNamed(TokenCode::Identifier, "IDENTIFIER") && IsNamed(TokenCode::ColorLiteral, "COLOR_LITERAL"));

// The rows of all states share one array, in which kCheck tells whose entry a slot is.
constexpr int PackedEntry(int base, int key, int otherwise) {
    int slot = base + key;
    return slot >= 0 && slot < std::ssize(kTable) && kCheck[slot] == key ? kTable[slot] : otherwise;
}

// Where the program's own statements begin: the state to which its definitions lead from the start.
constexpr int kProgramStatementsState = [] {
    int definitions = kLeftSide[Rule("top_declarations_opt:")] - kTerminalCount;
    return PackedEntry(kGotoBase[definitions], kStartState, kDefaultGoto[definitions]);
}();

// The parser asks whether to go on after each routine, each statement list and nearly every expression.
constexpr bool IsPollingPoint(int rule) {
    switch (rule) {
    case Rule("subroutine_definition"):
    case Rule("function_definition"):
    case Rule("constant_literal: IDENTIFIER"):
    case Rule("statements_opt: statements"):
    case Rule("statements: statement"): return true;
    case Rule("expression: Nil"):
    case Rule("expression: expression IsA IDENTIFIER"):
    case Rule("expression: expression IsA Object"):
    case Rule("expression: Class IDENTIFIER"): return false;
    default: return kLeftSide[rule] == kLeftSide[Rule("expression: Nil")];
    }
}

// Looked up at every reduction, so a table made once by the compiler rather than a search through the cases.
constexpr auto kPollingPoints = [] {
    std::array<bool, kRuleCount> points{};
    for (int rule = 1; rule < kRuleCount; ++rule) points[rule] = IsPollingPoint(rule);
    return points;
}();

// With nobody to tell, there is no point in looking for a second error.
bool ParserPollProgress() {
    const CompilerContext& context = CurrentCompilerContext();
    if (!context.errorSink) return context.errorFound;
    return context.errorSink->ShouldStopCompiling(LexerCurrentLine(), LexerLineCount());
}

constinit FirstReducer<3> reduceByTopic({ReduceExpression, ReduceStatement, ReduceDeclaration});

class Parser {
public:
    ParseResult Run() {
        Push(kStartState, nullptr);
        while (states_.size() < kMaxStackDepth) {
            int action = NextAction();
            if (action == kFinalState) return ParseResult::Accepted;
            if (action == kErrorAction) return Fail(CompileError::Syntax, ParseResult::Abandoned);
            if (action > 0) {
                Shift(action);
            } else if (!Reduce(-action)) {
                return ParseResult::Abandoned;
            }
        }
        return Fail(CompileError::ParserStackOverflow, ParseResult::TooDeep);
    }

private:
    static ParseResult Fail(CompileError error, ParseResult result) {
        ReportErrorAtCurrentLine(error);
        return result;
    }

    // A state to shift to, the negated number of a rule to reduce by, or kErrorAction. A state that can only reduce
    // reads no token, which lets its action move the lexer.
    int NextAction() {
        int state = states_.back();
        if (kActionBase[state] == kNoActions) return -kDefaultRule[state];
        if (lookahead_ == kNoLookahead) lookahead_ = SymbolOf(LexerNextToken());
        return PackedEntry(kActionBase[state], lookahead_, -kDefaultRule[state]);
    }

    // The token's value moves to the stack: no action looks at yylval, and the next token replaces it anyway.
    void Shift(int state) {
        lookahead_ = kNoLookahead;
        Push(state, std::move(yylval));
    }

    // False when the parse is to stop.
    //
    // The left side takes over the entry of the rule's first symbol, so a reduction needs no room of its own, and a
    // rule without an action leaves that entry's value where it lies. The values of the right side still go in the
    // order in which they lay, once the action and the poll are done with them.
    bool Reduce(int rule) {
        RuleValues values{std::span(values_).last(kValuesInView[rule])};
        if (!MayOpenBlock(rule, values)) return false;
        std::optional<Value> value = reduceByTopic(rule, values);
        if (IsProgramStatementList(rule)) {
            value = ParserProgramStatements(values_[BelowRule(rule)], value ? *value : values[1]);
        }
        if (kPollingPoints[rule] && ParserPollProgress()) return false;

        int nonterminal = kLeftSide[rule] - kTerminalCount;
        auto next = [&](int below) { return PackedEntry(kGotoBase[nonterminal], below, kDefaultGoto[nonterminal]); };
        if (kRuleLength[rule] == 0) {
            Push(next(states_.back()), value ? std::move(*value) : nullptr);
            return true;
        }
        size_t first = states_.size() - kRuleLength[rule];
        states_[first] = static_cast<int16_t>(next(states_[first - 1]));
        if (value) values_[first] = std::move(*value);
        values_.erase(values_.begin() + first + 1, values_.end());
        states_.erase(states_.begin() + first + 1, states_.end());
        return true;
    }

    // The stack's entry just below the rule's right side.
    size_t BelowRule(int rule) const { return states_.size() - kRuleLength[rule] - 1; }

    // The program's own statements lie on the stack just above its definitions, where a block's lie above its start.
    bool IsProgramStatementList(int rule) const {
        return kLeftSide[rule] == kLeftSide[Rule("statements: statement")] &&
               states_[BelowRule(rule)] == kProgramStatementsState;
    }

    bool MayOpenBlock(int rule, RuleValues v) {
        switch (rule) {
        case Rule("class_start"): return blockNames_.ClaimClass(v[2], false);
        case Rule("interface_start"): return blockNames_.ClaimClass(v[2], true);
        case Rule("module_start"): return blockNames_.ClaimModule(v[2]);
        default: return true;
        }
    }

    void Push(int state, Value value) {
        states_.push_back(state);
        values_.push_back(std::move(value));
    }

    std::vector<int16_t> states_;
    std::vector<Value> values_;
    int lookahead_ = kNoLookahead;
    BlockNames blockNames_;
};

}  // namespace

ParseResult yyparse() { return Parser().Run(); }

}  // namespace qz
