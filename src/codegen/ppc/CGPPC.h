// The PowerPC code generator: one pass, one fixed sequence of instructions for each opcode.
//
// As on IA-32, every value is stored in its home as soon as it is computed, and the registers only cache the homes
// along straight-line code.
//
//     r0, f0               scratch, as are the eight bytes below the stack pointer
//     r1                   the stack pointer
//     r2                   the data block: the globals, the string constants and the routines' descriptors
//     r3-r10, f1-f13       arguments; the result comes back in the first
//     r11                  the high half of an address far into a large frame
//     r12                  the descriptor of a routine that is called through a pointer, or the caller's frame
//     r13-r31, f14-f31     the cache; a routine saves those that it uses
//
// The engine never selects this target, and there is no run-time library for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "codegen/RegisterState.h"
#include "codegen/codegenerator.h"
#include "codegen/ppc/PPCOpWriter.h"
#include "frontend/model/CompileOptions.h"

namespace qz {

class CGPPC final : public CodeGenerator, private PPCOpWriter {
public:
    CGPPC() : PPCOpWriter(kBodyCapacity) {}

    // The names are indexed by IntrinsicId.
    void SetOptions(PowerPCOptions options, SimpleVector<CountedString> runtimeRoutineNames);

    // A routine's prologue is laid out from a look at all of its IR.
    bool TakesCodeInPieces() const override { return false; }

private:
    static constexpr char kUnit[] = "CGPPC";

    // For one routine with its epilogue, and for its prologue, which is 27 words at most. No call or unconditional
    // branch reaches across more than the body's size, and the linker would refuse a routine longer still.
    static constexpr uint32_t kBodyCapacity = 32 * 1024 * 1024;
    static constexpr uint32_t kPrologueCapacity = 1024;

    // Far more than one instruction emits, with the epilogue and a walk of islands that it may bring about.
    static constexpr uint32_t kMostCodeOfAnInstruction = 64 * 1024;

    static constexpr Register r0 = 0, r1 = 1, r2 = 2, r3 = 3, r11 = 11, r12 = 12, f0 = 0, f1 = 1;
    static constexpr ConditionField cr0 = 0;
    static constexpr int kRegisterCount = 32;

    // The linkage area, with which every frame begins. A routine keeps its return address and the condition register
    // in its caller's.
    static constexpr int32_t kSavedConditionRegister = 4;
    static constexpr int32_t kSavedLinkRegister = 8;
    static constexpr int32_t kReservedLinkageWord = 12;
    static constexpr int32_t kSavedDataBlock = 20;
    static constexpr int32_t kLinkageSize = 24;

    // No instruction moves a value between the two sets of registers, so it passes through these two words.
    static constexpr int32_t kScratchHigh = -8;
    static constexpr int32_t kScratchLow = -4;

    // Encoder methods that opcodes of one family differ by.
    using Unary = void (PPCOpWriter::*)(Register, Register);
    using Binary = void (PPCOpWriter::*)(Register, Register, Register);

    enum class Bank : uint8_t { General, Floating };

    struct RegisterFile {
        Register lowestAllocatable;
        std::array<RegisterState, kRegisterCount> states = {};
    };

    // One move between a register and memory, in its two forms of address.
    struct Move {
        Bank bank;
        void (PPCOpWriter::*displaced)(Register, Register, int32_t);
        Binary indexed;
    };
    static const Move kLoadWord, kLoadByte, kLoadSingle, kLoadDouble;
    static const Move kStoreWord, kStoreByte, kStoreSingle, kStoreDouble;

    struct Address {
        Register base;
        int32_t displacement;
    };

    // Whether a comparison holds when its bit of cr0 is set, or when it is clear.
    struct Condition {
        ConditionBit bit;
        BranchIf holdsIf;
    };
    static constexpr Condition kEqual = {ConditionBit::Equal, BranchIf::Set};
    static constexpr Condition kNotEqual = {ConditionBit::Equal, BranchIf::Clear};
    static constexpr Condition kLess = {ConditionBit::Less, BranchIf::Set};
    static constexpr Condition kNotGreater = {ConditionBit::Greater, BranchIf::Clear};  // also with a NaN

    // A place in a list of arguments: what those before it take.
    struct ArgumentPosition {
        int32_t bytes = 0;
        int32_t floats = 0;

        void StepOver(Operand argument);
        void StepBackOver(Operand argument);
    };

    struct LabelOffset {
        int32_t label;
        uint32_t offset;
    };

    struct Frame;

    // An address in the frame whose displacement, once completed, may not fit one instruction: its high half and its
    // low half follow one another.
    struct FarFrameSite {
        uint32_t offset;
        int32_t provisional;
    };

    // All that is forgotten when a routine begins. Offsets count from the start of its body.
    struct Routine {
        // Arguments are placed one by one, so no register that carries them may also serve as cache.
        RegisterFile general = {.lowestAllocatable = 13};
        RegisterFile floating = {.lowestAllocatable = 14};
        uint32_t useClock = 0;

        std::unordered_map<int32_t, uint32_t> definedLabels;
        std::vector<LabelOffset> pendingBranches;
        uint32_t lengthAtBranchCheck = 0;

        ArgumentPosition nextArgument;    // of the coming call
        ArgumentPosition parametersLeft;  // the end of those that are not yet in their homes
        int32_t parameterArea = 0;        // the most that the arguments of one call take
        int32_t resultSize = 0;
        int32_t mostBeforeLocals = 0;      // what the frame can put between the linkage area and the locals
        std::vector<uint32_t> frameSites;  // words whose low half waits for the layout of the frame
        std::vector<FarFrameSite> farFrameSites;
        std::vector<uint32_t> caughtSites;   // halfwords that wait for the place of the caught exception
        std::vector<uint32_t> landingSites;  // blocks that no handler covers yet
        int32_t handlersAhead = 0;

        bool makesCalls = false;
        bool hasLandingBlocks = false;
        bool hasCaughtSlot = false;
        bool conditionRegisterUsed = false;
    };

    // CGPPC.cpp
    qz::TargetKind TargetKind() const override { return TargetKind::PowerPC; }
    uint32_t CodeOffset() const override { return Length(); }
    void GenerateInstruction(const IRInstruction& instruction) override;
    void Dispatch(const IRInstruction& instruction);

    // Operands.cpp
    Register LoadOperand(Operand operand);
    void LoadConstant(Register reg, Operand constant);
    void LoadInteger(Register reg, int32_t value);
    void LoadString(Register reg, const CountedString& text);
    void StoreScratchWord(uint32_t word, int32_t displacement);
    void LoadVariable(Register reg, const SymbolEntry& variable);
    void StoreOperand(Register reg, Operand operand);
    Address AddressOf(const SymbolEntry& variable);
    Address AddressOfField(const SymbolEntry& field);
    Address Reach(Register base, int32_t displacement, Register high);
    void EmitMove(const Move& move, Register reg, Address address);
    Register AllocateRegister(Bank bank);
    void AddHolder(RegisterState& state, Operand operand);
    static void ClearRegister(RegisterState& state);
    void ForgetRegisters();
    RegisterFile& FileOf(Bank bank) { return bank == Bank::Floating ? routine_.floating : routine_.general; }

    static bool IsFloatType(Operand operand) { return IsFloating(operand->type.Kind()); }
    static Bank BankOf(Operand operand) { return IsFloatType(operand) ? Bank::Floating : Bank::General; }
    static const Move& LoadFor(TypeKind kind);
    static const Move& StoreFor(TypeKind kind);

    // DataMovement.cpp
    void GenStore(const IRInstruction& instruction);
    void GenRef(const IRInstruction& instruction);
    void GenPeek(const IRInstruction& instruction, const Move& load);
    void GenPeekB(const IRInstruction& instruction);
    void GenPoke(const IRInstruction& instruction, const Move& store);
    Register Peek(const IRInstruction& instruction, const Move& load);
    std::optional<Register> LoadIndex(Operand offset);
    void MoveThroughPointer(const Move& move, Register reg, Register pointer, Operand offset,
                            std::optional<Register> index);

    // Arithmetic.cpp
    void GenOperation(const IRInstruction& instruction, Bank bank, Binary operation);
    void GenSubI(const IRInstruction& instruction);
    void GenDivI(const IRInstruction& instruction);
    void GenMod(const IRInstruction& instruction);
    void GenNegation(const IRInstruction& instruction, Bank bank, Unary negate);
    void GenComparison(const IRInstruction& instruction, Binary compare, Condition condition);
    void GenItoD(const IRInstruction& instruction);
    void GenDtoI(const IRInstruction& instruction);
    std::pair<Register, Register> LoadPair(const IRInstruction& instruction);
    void ReadCondition(Register reg, Condition condition);

    // Branches.cpp
    void GenLabel(const IRInstruction& instruction);
    void GenJump(const IRInstruction& instruction);
    void GenConditionalJump(const IRInstruction& instruction, Condition condition);
    void PlaceLabel(int32_t label);
    int32_t LabelDisplacement(Operand label);
    void CompleteBranchesTo(int32_t label, int checkLine);
    void CompleteBranch(uint32_t branch, int checkLine);
    void ResolveDistantBranches();
    void PlaceBranchIsland(int32_t label);

    // Calls.cpp
    void GenPutP(const IRInstruction& instruction);
    void GenGetP(const IRInstruction& instruction);
    void GenIntrn(const IRInstruction& instruction);
    void GenCall(const IRInstruction& instruction);
    void GenCallPtr(const IRInstruction& instruction);
    void GenFuncAddr(const IRInstruction& instruction);
    void AfterCall(Operand result, bool mayRaise = true);
    static std::optional<Register> ArgumentRegister(Bank bank, ArgumentPosition position);
    static bool IsCall(const IRInstruction& instruction);
    static int32_t ParameterAreaOf(const IRInstruction& call);

    // LandingBlocks.cpp
    void GenCatch(const IRInstruction& instruction);
    void EmitTryLandingBlock();
    void PatchTryLandingBlocks(Operand variable);
    void PatchTryLandingBlock(uint32_t block, uint32_t handler, Operand variable);
    void CatchIntoFarVariable(const SymbolEntry& variable);

    // Frames.cpp
    void BeginFunction(const CountedString& name) override;
    void EndFunction() override;
    void ScanRoutine();
    void GenRval(const IRInstruction& instruction);
    void GenRetrn();
    Frame LayOutFrame() const;
    void CompleteFrameSites(const Frame& frame);
    static int32_t NearCaughtSlot(const Frame& frame);
    void EmitPrologue(const Frame& frame);
    void EmitEpilogue(const Frame& frame);
    void RecordFrameSite() { routine_.frameSites.push_back(CodeOffset()); }
    Address FrameAddress(int32_t provisional);
    bool StaysNear(int32_t provisional) const { return provisional + routine_.mostBeforeLocals <= INT16_MAX; }
    static bool FitsDisplacement(int32_t bytes) { return Verify(bytes <= INT16_MAX, kUnit, 2658); }

    // The low half of an address is read with its sign, so the high half makes up for it.
    static constexpr int32_t HighHalf(int32_t displacement) { return (displacement + 0x8000) >> 16; }

    // As if nothing lay between the linkage area and the locals. What does is added at each frame site.
    static int32_t ProvisionalDisplacement(const SymbolEntry& local) { return kLinkageSize + local.offset; }

    PowerPCOptions options_;
    PPCOpWriter prologue_{kPrologueCapacity};
    Routine routine_;
};

}  // namespace qz
