// What a running script asks of whoever runs it. The engine turns these calls into events of the host.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/string.h"

namespace qz::runtime {

// The run-time routines report only UnhandledException and OutOfMemory.
enum class RuntimeErrorCode : uint8_t {
    UnhandledException = 2,
    StackOverflow = 6,
    StackExhausted = 7,
    OutOfBounds = 9,
    OutOfMemory = 10,  // an OutOfMemoryException that no handler took, or too little memory to go on
};

enum class AfterPause { Continue, Abandon };

// Every call comes on the script's thread, with generated code below it on the stack, so none may throw. A call may
// run other scripts. As it stands, this is a sink that ignores the script.
class ScriptEventSink {
public:
    virtual ~ScriptEventSink() = default;

    virtual void ReportRuntimeError(RuntimeErrorCode /*code*/, int32_t /*line*/) {}

    // All text is UTF-8, the answer included.
    virtual void Print(std::string_view /*text*/) {}
    virtual CountedString Input(std::string_view /*prompt*/) { return {}; }

    // Called from the script's loops, at most once a clock tick.
    virtual void Poll() {}

    // The answer to RunRecord::RequestPause. The script stands at a point where it holds nothing that anyone else
    // needs, for as long as this call lasts.
    virtual AfterPause Pause() { return AfterPause::Continue; }
};

}  // namespace qz::runtime
