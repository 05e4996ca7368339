// The token numbers, which the scanner, the declaration miner and the grammar share.
#pragma once

#include <cstdint>

namespace qz {

// A byte that starts no longer token is a token by itself, with its own value as the code. Only those that are
// mentioned somewhere have a name.
enum class TokenCode : int32_t {
    EndOfText = -1,

    Hash = '#',
    Ampersand = '&',
    LeftParenthesis = '(',
    RightParenthesis = ')',
    Comma = ',',
    Minus = '-',
    Dot = '.',
    Equals = '=',

    // The keywords, in the order of the scanner's table. Those that the grammar does not use are reserved all the same.
    // clang-format off
    If = 258, Sub, Function, Until, As, Integer, End, Mod, Dim, Then,
    Else, While, Wend, String, Raise, For, Exception, Array, Of, Not,
    Single, Double, GoTo, And, Or, Nil, Rem, Next, ElseIf, To,
    True, False, ByRef, Boolean, New, Select, Case, Return, Self, Do,
    Loop, Exit, Redim, DebugPrint, DownTo, Step, Color, IsA, Me, HashPragma,
    HashBad, ByVal, Extends, Assigns, Const, HashIf, HashElse, HashEndIf, Declare, Class,
    Object, Interface, Implements, Inherits, Public, Private, Protected, Shared, Namespace, Module,
    Static, Event, Handles, Each, In, Catch, Try, Finally, Super, Lib,
    Inline68k, Is, Call,
    // clang-format on

    Identifier = 341,
    IntegerLiteral,
    StringLiteral,
    Assign,  // the "=" of an assignment statement; every other one is Equals
    GreaterEqual,
    LessEqual,
    NotEqual,
    Ellipsis,
    DotDot,
    DoubleLiteral,
    EndOfLine = 352,
    UnterminatedString,
    ColorLiteral,
};

static_assert(static_cast<int32_t>(TokenCode::Call) == 340 && static_cast<int32_t>(TokenCode::DoubleLiteral) == 350);

}  // namespace qz
