// The switches of #pragma. Those in force at the end of a construct govern all of it.
#pragma once

namespace qz {

struct PragmaState {
    bool boundsChecking = true;  // recorded only: subscripts are always checked
    bool backgroundTasks = true;
    bool nilObjectChecking = true;
    bool stackOverflowChecking = true;
    bool debug = false;
    bool autoWaitCursorDisabled = false;
};

}  // namespace qz
