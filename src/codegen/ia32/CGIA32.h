// The IA-32 code generator: one pass, one fixed sequence of instructions for each opcode.
//
// Every value has a home in memory and is stored there as soon as it is computed. The registers are only a cache of
// those homes along straight-line code, so nothing is ever spilled and a label or a call simply forgets them. Singles
// and Doubles pass through the x87 stack, which is empty between instructions of the IR.
//
// Routines follow the C convention, so they and the run-time library call each other directly.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <vector>

#include "codegen/codegenerator.h"
#include "codegen/ia32/IA32OpWriter.h"
#include "codegen/ia32/RegisterCache.h"
#include "codegen/ia32/RegisterMask.h"

namespace qz {

// The encoder comes first, at the object's own address, so that its calls of the outputs need no adjusting thunk and
// are inlined where it is.
class CGIA32 final : private IA32OpWriter, public CodeGenerator {
public:
    // The names are indexed by IntrinsicId.
    void SetOptions(SimpleVector<CountedString> runtimeRoutineNames) { runtimeNames_ = std::move(runtimeRoutineNames); }

private:
    using enum Register;
    using enum Mod;

    static constexpr char kUnit[] = "CGIA32";

    // In the order in which they are handed out. No other register ever holds an operand.
    static constexpr Register kAllocatable[] = {eax, ecx, edx, ebx, esi, edi};
    static constexpr RegisterMask kAnyRegister = {eax, ecx, edx, ebx, esi, edi};
    static constexpr RegisterMask kByteRegisters = {eax, ecx, edx, ebx};

    // Encoder methods that opcodes of one family differ by.
    using Nullary = void (IA32OpWriter::*)();
    using Unary = void (IA32OpWriter::*)(Mod, Register);
    using Binary = void (IA32OpWriter::*)(Mod, Register, Register);
    using Branch = void (IA32OpWriter::*)(int32_t);

    // One move between a general register and memory, in its three forms of address.
    struct Move {
        RegisterMask registers;
        Binary indirect;
        void (IA32OpWriter::*displaced)(Mod, Register, Register, int32_t);
        void (IA32OpWriter::*indexed)(Mod, Register, Register, Scale, Register, Register);
    };
    static const Move kLoadWord, kLoadByte, kStoreWord, kStoreByte;

    // The same between st(0) and memory.
    struct FloatMove {
        Unary indirect;
        void (IA32OpWriter::*displaced)(Mod, Register, int32_t);
    };
    static const FloatMove kLoadSingle, kLoadDouble, kStoreSingle, kStoreDouble;

    enum class Division { Quotient, Remainder };

    struct LandingSite {
        uint32_t offset;
        bool floatResult;
    };

    // All that is forgotten when a routine begins. Offsets count from the start of its body.
    struct Routine {
        RegisterCache registers;
        CompileMap<int32_t, uint32_t> definedLabels;
        CompileMap<int32_t, CompileVector<uint32_t>> pendingJumps;  // the fields that wait for each label
        std::vector<Operand> arguments;                             // of the coming call
        std::vector<Operand> parameters;                            // the last one first
        std::vector<LandingSite> landingSites;                      // those that no handler covers yet
        int32_t mostArgumentBytes = 0;                              // of any one call
        bool resultOnStack = false;

        // As a new one, but the containers keep their room: a long script has thousands of routines, and most of
        // them need about as much as the last.
        void Reset() {
            registers.Reset();
            definedLabels.clear();
            pendingJumps.clear();
            arguments.clear();
            parameters.clear();
            landingSites.clear();
            mostArgumentBytes = 0;
            resultOnStack = false;
        }
    };

    // CGIA32.cpp
    qz::TargetKind TargetKind() const override { return TargetKind::IA32; }
    void GenerateInstruction(const IRInstruction& instruction) override;
    // Here, so that the encoder's calls of the three outputs come straight to them.
    uint32_t CodeOffset() const override { return IsRoutineOpen(1115) ? currentCode_->Length() : 0; }
    void Emit8(uint8_t value) override {
        if (IsRoutineOpen(291)) currentCode_->Append8(value);
    }
    void Emit16(uint16_t value) override {
        if (IsRoutineOpen(305)) currentCode_->Append16(value);
    }
    void Emit32(uint32_t value) override {
        if (IsRoutineOpen(319)) currentCode_->Append32(value);
    }
    bool IsRoutineOpen(int checkLine) const { return Verify(static_cast<bool>(currentCode_), kUnit, checkLine); }

    // Operands.cpp
    Register LoadOperand(Operand operand, RegisterMask mask = kAnyRegister);
    void LoadConstant(Register reg, Operand constant);
    void LoadVariable(Register reg, const SymbolEntry& variable, RegisterMask mask);
    void StoreOperand(Register reg, Operand operand);
    void StoreField(Register reg, const SymbolEntry& field);
    Register LoadGlobalAddress(const SymbolEntry& global, RegisterMask mask);
    Register LoadCurrentObject(RegisterMask mask, int checkLine);
    void LoadFloat(Operand operand);
    void LoadFloatConstant(Operand constant);
    void LoadDoubleConstant(uint64_t bits);
    void LoadFromCode(const FloatMove& load, std::initializer_list<uint32_t> words, uint32_t end);
    void PadTo(uint32_t end);
    void StoreFloat(Operand operand);
    void MoveFloat(const FloatMove& move, const SymbolEntry& variable, int checkLine);
    Register AllocateRegister(RegisterMask mask = kAnyRegister);
    void ClearRegister(Register reg);
    void ForgetRegisters();
    RegisterState& StateOf(Register reg) { return routine_.registers.StateOf(reg); }

    static bool IsFloat(Operand operand) { return IsFloating(operand->type.Kind()); }
    static bool IsBooleanField(Operand operand);
    static const FloatMove& FloatLoadFor(Operand operand);
    static const FloatMove& FloatStoreFor(Operand operand);
    static std::optional<int32_t> ExactInteger(double value);
    static std::optional<uint32_t> ExactSingle(double value);
    static int32_t FrameDisplacement(const SymbolEntry& local) { return -(local.offset + StorageSize(local.Type())); }

    // DataMovement.cpp
    void GenStore(const IRInstruction& instruction);
    void GenRef(const IRInstruction& instruction);
    void GenPeek(const IRInstruction& instruction, const Move& load, int checkLine);
    void GenPoke(const IRInstruction& instruction, const Move& store);
    void GenPeekFloat(const IRInstruction& instruction, const FloatMove& load, int checkLine);
    void GenPokeFloat(const IRInstruction& instruction, const FloatMove& store, int checkLine);
    Register LoadAddress(const SymbolEntry& variable);
    void MoveThroughPointer(const Move& move, Register reg, Register pointer, Operand offset);
    void MoveFloatThroughPointer(const FloatMove& move, Operand address, Operand offset, int checkLine);
    void ForgetPokedValues();

    // Arithmetic.cpp
    void GenIntegerOperation(const IRInstruction& instruction, Binary operation);
    void GenFloatOperation(const IRInstruction& instruction, Nullary operation);
    void GenDivision(const IRInstruction& instruction, Division wanted);
    void GenNegI(const IRInstruction& instruction);
    void GenNegD(const IRInstruction& instruction);
    void GenIntegerComparison(const IRInstruction& instruction, Unary setOnCondition);
    void GenFloatEquality(const IRInstruction& instruction, Unary setOnCondition);
    void GenLTd(const IRInstruction& instruction);
    void GenLEd(const IRInstruction& instruction);
    void GenItoD(const IRInstruction& instruction);
    void GenDtoI(const IRInstruction& instruction);
    std::pair<Register, Register> LoadPair(const IRInstruction& instruction);
    void CompareFloats(Operand first, Operand second, int32_t statusBit);
    void StoreCondition(Unary setOnCondition, Register reg, Operand destination);

    // ControlFlow.cpp
    void GenLabel(const IRInstruction& instruction);
    void GenJump(const IRInstruction& instruction);
    void GenConditionalJump(const IRInstruction& instruction, Branch jump);
    void GenIntrn(const IRInstruction& instruction);
    void GenCall(const IRInstruction& instruction);
    void GenCallPtr(const IRInstruction& instruction);
    void GenFuncAddr(const IRInstruction& instruction);
    void PlaceLabel(int32_t label);
    int32_t LabelDisplacement(Operand label, int32_t opcodeLength);
    int32_t PushArguments();
    void FinishCall(int32_t argumentBytes, Operand result);
    void StoreCallResult(Operand result);

    // LandingBlocks.cpp
    void GenCatch(const IRInstruction& instruction);
    void EmitTryLandingBlock(int32_t argumentBytes, bool floatResult);
    void PatchTryLandingBlocks(Operand variable);
    void PatchTryLandingBlock(uint32_t block, uint32_t handler, int32_t variableDisplacement);

    // Frames.cpp
    void BeginFunction(const CountedString& name) override;
    void EndFunction() override;
    void GenGetP(const IRInstruction& instruction);
    void GenRval(const IRInstruction& instruction);
    void GenRetrn();
    void EmitPrologue();
    void CheckRoomOnStack();
    void AllocateFrame();
    void CopyParametersHome();
    void EmitEpilogue();

    Routine routine_;
    RegisterMask reserved_;  // kept out of every choice, whatever mask is asked for
    uint32_t useClock_ = 0;
};

}  // namespace qz
