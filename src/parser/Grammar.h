// The grammar's rules by name, so that an action reads like the rule that it serves:
//
//     case Rule("expression: Not expression"): return TranslateNot(v[2]);
//
// The name is looked up in the generated tables at compile time. When a rule is moved its action moves with it, and
// when it is changed or removed the action no longer compiles.
#pragma once

#include <array>
#include <iterator>
#include <span>
#include <string_view>

#include "parser/GrammarTables.h"

namespace qz::grammar {

// Rule 0 does not exist, and rule 1 is Bison's own.
constexpr int kRuleCount = std::size(kLeftSide);

constexpr std::span<const int16_t> RightSide(int rule) {
    return {kRightSides + kRightSideStart[rule], size_t(kRuleLength[rule])};
}

// Whether `text` is "left: right side", just "left" for any rule of it, or ends in "..." for whatever follows.
consteval bool Describes(std::string_view text, int rule) {
    auto take = [&](std::string_view word) {
        bool found = text.starts_with(word);
        if (found) text.remove_prefix(word.size());
        return found;
    };
    if (!take(kSymbolNames[kLeftSide[rule]])) return false;
    if (text.empty()) return true;
    if (!take(":")) return false;
    for (int symbol : RightSide(rule)) {
        if (text == " ...") return true;
        if (!take(" ") || !take(kSymbolNames[symbol])) return false;
    }
    return text.empty();
}

// The number of the one rule that the text describes. "left:" is the empty rule.
consteval int Rule(std::string_view text) {
    int found = 0;
    for (int rule = 1; rule < kRuleCount; ++rule) {
        if (!Describes(text, rule)) continue;
        if (found) throw "more than one rule fits";
        found = rule;
    }
    if (!found) throw "no rule fits";
    return found;
}

// How many values of the stack an action can see: those of its rule or, for a marker, those that stand before it in
// the longer rule.
inline constexpr auto kValuesInView = [] {
    std::array<int16_t, std::size(kSymbolNames)> rulesOf{};
    std::array<int16_t, std::size(kSymbolNames)> position{};
    for (int rule = 1; rule < kRuleCount; ++rule) {
        ++rulesOf[kLeftSide[rule]];
        for (int i = 0; i < kRuleLength[rule]; ++i) position[RightSide(rule)[i]] = i;
    }

    std::array<int16_t, kRuleCount> inView{};
    for (int rule = 1; rule < kRuleCount; ++rule) {
        bool isMarker = kRuleLength[rule] == 0 && rulesOf[kLeftSide[rule]] == 1;
        inView[rule] = isMarker ? position[kLeftSide[rule]] : kRuleLength[rule];
    }
    return inView;
}();

}  // namespace qz::grammar
