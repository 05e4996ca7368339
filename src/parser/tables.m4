# A Bison skeleton that prints the LALR(1) tables and nothing else. The stock parsers do not suit us: the C one copies
# counted values as raw memory when its stack grows, and the C++ one puts no limit on its stack.
m4_include(b4_skeletonsdir/[c.m4])
b4_output_begin([b4_parser_file_name])
[// Generated from grammar.y.
#pragma once

#include <cstdint>

namespace qz::grammar {

constexpr int kTerminalCount = ]b4_tokens_number[;
constexpr int kStateCount = ]b4_states_number[;
constexpr int kFinalState = ]b4_final_state_number[;
constexpr int kNoActions = ]b4_pact_ninf[;

inline constexpr int16_t kSymbolOfToken@{@} = {]b4_translate[};
inline constexpr int16_t kActionBase@{@} = {]b4_pact[};
inline constexpr int16_t kDefaultRule@{@} = {]b4_defact[};
inline constexpr int16_t kGotoBase@{@} = {]b4_pgoto[};
inline constexpr int16_t kDefaultGoto@{@} = {]b4_defgoto[};
inline constexpr int16_t kTable@{@} = {]b4_table[};
inline constexpr int16_t kCheck@{@} = {]b4_check[};
inline constexpr int16_t kLeftSide@{@} = {]b4_r1[};
inline constexpr int16_t kRuleLength@{@} = {]b4_r2[};
inline constexpr int16_t kRightSideStart@{@} = {]b4_prhs[};
inline constexpr int16_t kRightSides@{@} = {]b4_rhs[};
inline constexpr const char* kSymbolNames@{@} = {]m4_pushdef([b4_null], [nullptr])b4_tname[};

}  // namespace qz::grammar
]b4_output_end
