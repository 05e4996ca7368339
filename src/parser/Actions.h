// The grammar's actions, in three topics. Each gives the value of a rule that it knows, and nothing for the others.
// A rule without an action keeps its first value, or has none when it is empty.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "frontend/model/SemBase.h"
#include "parser/Grammar.h"

namespace qz {

// The values of a rule's symbols, counted from 1. A marker sees those of the longer rule that stand before it.
class RuleValues {
public:
    explicit RuleValues(std::span<const Value> values) : values_(values) {}

    const Value& operator[](int position) const { return values_[position - 1]; }

private:
    std::span<const Value> values_;
};

using Reducer = std::optional<Value> (*)(int rule, RuleValues v);

// The value of the first of a list of reducers that knows the rule. Each reducer knows a fixed set of rules, so the
// list is tried in order only the first time that a rule is reduced; from then on the reducer that knew it is called
// alone, and a rule that none knew calls none. A reduction is made for nearly every token, and most rules are known
// to the second, third or to none of the reducers.
template <size_t kCount>
class FirstReducer {
public:
    explicit constexpr FirstReducer(std::array<Reducer, kCount> reducers) : reducers_(reducers) {}

    std::optional<Value> operator()(int rule, RuleValues v) {
        uint8_t& known = known_[rule];
        if (known == kNone) return std::nullopt;
        if (known != kUnknown) return reducers_[known - 1](rule, v);
        for (size_t i = 0; i < kCount; ++i) {
            std::optional<Value> value = reducers_[i](rule, v);
            if (!value) continue;
            known = static_cast<uint8_t>(i + 1);
            return value;
        }
        known = kNone;
        return std::nullopt;
    }

private:
    static constexpr uint8_t kUnknown = 0;
    static constexpr uint8_t kNone = kCount + 1;
    static_assert(kNone <= UINT8_MAX);

    std::array<Reducer, kCount> reducers_;
    std::array<uint8_t, grammar::kRuleCount> known_{};  // the place of the reducer plus one, for each rule
};

std::optional<Value> ReduceDeclaration(int rule, RuleValues v);
std::optional<Value> ReduceExpression(int rule, RuleValues v);
std::optional<Value> ReduceStatement(int rule, RuleValues v);

}  // namespace qz
