#include "runtime/Exceptions.h"

#include <cstring>
#include <optional>

#include "runtime/BuiltInClasses.h"
#include "runtime/Objects.h"
#include "runtime/Run.h"
#include "runtime/TryLandingBlock.h"

namespace qz::runtime {
namespace {

// What ebp points at, in generated code and in our own. The compiler cannot know that the return address is written
// to, hence volatile.
struct Frame {
    Frame* caller;
    volatile uintptr_t returnAddress;
};

constexpr size_t kArgumentRemovalSize = sizeof(TryLandingBlock::addEsp) + sizeof(TryLandingBlock::argumentBytes);

// Only the run's own code is ever read: what lies at any other return address may look like anything.
template <typename Value>
std::optional<Value> ReadCode(const RunRecord& run, uintptr_t address) {
    if (!run.IsInLinkedCode(address) || !run.IsInLinkedCode(address + sizeof(Value) - 1)) return std::nullopt;
    Value value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

// The block at an address, when there is one and it leads to a handler.
std::optional<TryLandingBlock> CompletedBlockAt(const RunRecord& run, uintptr_t address) {
    auto block = ReadCode<TryLandingBlock>(run, address);
    bool isCompleted = block && block->jumpOverBlock == TryLandingBlock::kJumpOverBlock &&
                       block->marker == TryLandingBlock::kHandlerMarker;
    return isCompleted ? block : std::nullopt;
}

uintptr_t SkipArgumentRemoval(const RunRecord& run, uintptr_t returnAddress) {
    bool removes = ReadCode<uint16_t>(run, returnAddress) == TryLandingBlock::kAddEsp;
    return removes ? returnAddress + kArgumentRemovalSize : returnAddress;
}

// The variable is overwritten, not released: a routine's default handler has one that starts out undefined.
void Deliver(ObjectHeader* exception, const TryLandingBlock& block, Frame* handlerFrame) {
    int32_t displacement = block.farVariableDisplacement ? block.farVariableDisplacement : block.variableDisplacement;
    if (displacement == 0) return;
    *reinterpret_cast<ObjectHeader**>(reinterpret_cast<uintptr_t>(handlerFrame) + displacement) = exception;
    RuntimeLockObject(exception);
}

[[gnu::noinline]] void RaiseByFrameWalk(ObjectHeader* exception) {
    RunRecord& run = RunRecord::Current();
    auto* frame = static_cast<Frame*>(__builtin_frame_address(0));
    for (; frame < run.EntryFrame() && frame < frame->caller; frame = frame->caller) {
        // This call already returns to its handler, with an exception that was raised earlier. That one stands.
        if (CompletedBlockAt(run, frame->returnAddress - kLandingCodeOffset)) return;

        uintptr_t blockAddress = SkipArgumentRemoval(run, frame->returnAddress);
        if (auto block = CompletedBlockAt(run, blockAddress)) {
            Deliver(exception, *block, frame->caller);
            frame->returnAddress = blockAddress + kLandingCodeOffset;
            run.NoteLanding(reinterpret_cast<uintptr_t>(frame));
            return;
        }
    }
    RuntimeUnhandledException(exception);
}

}  // namespace

// Where there is no memory for the exception, the want of memory is what the script learns of.
void RaiseNewException(BuiltInClass exceptionClass) {
    ObjectHeader* exception = TryNewObject(TryLookUpBuiltInClass(exceptionClass));
    if (!exception) {
        exception = RunRecord::Current().ReadyOutOfMemory();
        RuntimeLockObject(exception);
    }
    RaiseByFrameWalk(exception);
    RuntimeUnlockObject(exception);
}

void RuntimeRaiseException(ObjectHeader* exception) {
    if (!exception) return RuntimeNilObject();
    RaiseByFrameWalk(exception);
}

void RuntimeReraiseException(ObjectHeader* exception) { RuntimeRaiseException(exception); }

// The host learns of a want of memory as such. Its record was made before the run began.
void RuntimeUnhandledException(ObjectHeader* exception) {
    RunRecord& run = RunRecord::Current();
    ClassRecord* outOfMemory = run.Classes().BuiltIn(BuiltInClass::OutOfMemoryException);
    bool isWantOfMemory = outOfMemory && RuntimeObjectIsa(exception, outOfMemory);
    run.Sink().ReportRuntimeError(isWantOfMemory ? RuntimeErrorCode::OutOfMemory : RuntimeErrorCode::UnhandledException,
                                  0);
}

}  // namespace qz::runtime
