// What the plug-in found out about QuickTime when it was loaded. QuickTime that is bound later does not change it.
#pragma once

namespace qz::movie {

bool QuickTimeAtLeast21();
bool QuickTimeAtLeast30();

}  // namespace qz::movie
