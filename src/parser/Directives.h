// #pragma and conditional compilation. Each runs as soon as its line has ended, before the next token is read.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

// `value` is whether the name is followed by True. A name that we do not know is passed over in silence.
void ParserPragma(const Value& name, bool value);

// The parser never sees an inactive branch: these have the lexer skip it.
void ParserIfDirective(const Value& condition);
void ParserElseDirective();
void ParserEndIfDirective();

}  // namespace qz
