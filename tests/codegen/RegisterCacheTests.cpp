// The index of the register cache against the lists that it mirrors, through long runs of every change, so that the
// index is rebuilt many times and its generations wrap around.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "IRBuilder.h"
#include "codegen/ia32/RegisterCache.h"

namespace qz::test {
namespace {

using Register = IA32OpWriter::Register;

// The index goes through its generations, all but 0, in turn.
constexpr int kGenerations = 0xFFFF;

constexpr Register kAllocatable[] = {Register::eax, Register::ecx, Register::edx,
                                     Register::ebx, Register::esi, Register::edi};

// The index, and the registers that it finds free, against what the lists themselves say.
bool Agrees(const RegisterCache& cache, Operand operand) {
    const RegisterMask indexed = cache.HoldersOf(operand);
    for (Register reg : {Register::esp, Register::ebp}) {
        if (indexed.Contains(reg)) return false;
    }
    for (Register reg : kAllocatable) {
        if (indexed.Contains(reg) != cache.StateOf(reg).Holds(operand)) return false;
        if (cache.Free().Contains(reg) != cache.StateOf(reg).IsFree()) return false;
    }
    return true;
}

TEST(IA32RegisterCache, TheIndexAgreesWithTheListsThroughEveryChange) {
    IRBuilder ir;
    std::vector<Operand> operands;
    for (int i = 0; i < 400; ++i) {
        operands.push_back(ir.Int(i));
        operands.push_back(ir.Local(TypeKind::Integer));
        operands.push_back(ir.Global(TypeKind::Integer));
        operands.push_back(ir.Field(TypeKind::Integer));
    }

    // Each generation of the index is long enough to fill it and have it rebuilt, and a run of forgetting every
    // register early on takes the generations round to the one that was in use before it.
    auto cache = std::make_unique<RegisterCache>();
    std::mt19937 random(7);
    for (int step = 0; step < 60'000; ++step) {
        const Register reg = kAllocatable[random() % std::size(kAllocatable)];
        const Operand operand = operands[random() % operands.size()];
        const uint32_t change = random() % 2048;
        if (step == 1000) {
            for (int i = 0; i < kGenerations; ++i) cache->ForgetAll();
        } else if (change == 0) {
            cache->ForgetAll();
        } else if (change < 32) {
            cache->ForgetGlobalsAndFields();
        } else if (change < 160) {
            cache->Forget(reg);
        } else if (!cache->StateOf(reg).Holds(operand)) {
            // Each operand is held at most once by a register, as the generator holds it.
            cache->AddHolder(reg, operand);
        }
        ASSERT_TRUE(Agrees(*cache, operand)) << "step " << step;
        if (step % 1000 == 1) {
            for (Operand each : operands) ASSERT_TRUE(Agrees(*cache, each)) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace qz::test
