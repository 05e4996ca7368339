// The nine read-only components of a Color, written as its members: c.Red, c.Hue, c.Cyan and so on.
#pragma once

#include "frontend/model/SemBase.h"

namespace qz {

bool IsColorComponentName(const CountedString& name);

// `color` is a Color or a reference to one, and `member` an identifier that passes the test above.
Value TranslateColorComponent(const Value& color, const Value& member);

}  // namespace qz
