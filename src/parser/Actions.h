// The grammar's actions, in three topics. Each gives the value of a rule that it knows, and nothing for the others.
// A rule without an action keeps its first value, or has none when it is empty.
#pragma once

#include <optional>
#include <span>

#include "frontend/model/SemBase.h"

namespace qz {

// The values of a rule's symbols, counted from 1. A marker sees those of the longer rule that stand before it.
class RuleValues {
public:
    explicit RuleValues(std::span<const Value> values) : values_(values) {}

    const Value& operator[](int position) const { return values_[position - 1]; }

private:
    std::span<const Value> values_;
};

std::optional<Value> ReduceDeclaration(int rule, RuleValues v);
std::optional<Value> ReduceExpression(int rule, RuleValues v);
std::optional<Value> ReduceStatement(int rule, RuleValues v);

}  // namespace qz
