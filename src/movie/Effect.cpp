/*
 * Makes host objects that hold an effect type together with the atom container that describes the
 * effect to QuickTime. NewEffect does the work common to all effects, and the wipes then add their
 * number to the description. Each instance owns its container until Destroy disposes of it.
 */
#include "movie/Effect.h"

#include <algorithm>

#include "movie/MoviePlugin.h"

namespace qz::movie {
namespace {

// Each effect type makes a hundred wipes, and the last takes all higher numbers too.
constexpr int32_t kWipesPerType = 100;

EffectData& EffectOf(HostObject* object) { return DataOf<EffectData>(object, EffectClass()); }

bool AddAtom(qt::QTAtomContainer description, qt::OSType type, int32_t id, uint32_t value) {
    // Atom data is big-endian, so the bytes are swapped before they are stored: 1 goes in as 00 00
    // 00 01.
    uint32_t bigEndian = __builtin_bswap32(value);
    return !Failed(
        qt::QTInsertChild(description, qt::kContainerAtom, type, id, 0, sizeof bigEndian, &bigEndian, nullptr));
}

// After an error the description is as far as it got.
qt::QTAtomContainer NewDescription(qt::OSType effectType) {
    qt::QTAtomContainer description = nullptr;
    if (Failed(qt::QTNewAtomContainer(&description))) return nullptr;
    if (AddAtom(description, qt::kEffectTypeAtom, 1, effectType) &&
        AddAtom(description, qt::kEffectSourceAtom, 1, kEffectSources[0])) {
        AddAtom(description, qt::kEffectSourceAtom, 2, kEffectSources[1]);
    }
    return description;
}

OwnedObject NewEffect(qt::OSType effectType) {
    OwnedObject effect = EffectsAreAvailable() ? NewInstance(EffectClass()) : nullptr;
    // The object is returned even when its description could not be made, and the description is
    // then null.
    if (effect) EffectOf(effect.get()) = {effectType, NewDescription(effectType)};
    return effect;
}

void Destroy(HostObject* object) { qt::Discard(EffectOf(object).description, qt::QTDisposeAtomContainer); }

}  // namespace

bool EffectsAreAvailable() { return QuickTimeAtLeast30() && host::ZOVAenterMovies(); }

HostObject* GetQTSMPTEEffect(int32_t id) {
    if (id <= 0) return nullptr;
    // Subtracting 1 first keeps number 100 with the first type: 99 / 100 is 0, while 101 gives 100
    // / 100, which is 1. The test above keeps the index from being negative.
    OwnedObject effect = NewEffect(qt::kWipes[std::min<size_t>((id - 1) / kWipesPerType, std::size(qt::kWipes) - 1)]);
    qt::QTAtomContainer description = effect ? EffectOf(effect.get()).description : nullptr;
    if (description) AddAtom(description, qt::kWipeIdAtom, 1, id);
    // The reference passes to the caller.
    return effect.release();
}

HostObject* GetQTCrossFadeEffect() { return NewEffect(qt::kCrossFade).release(); }

HostClassDefinition& EffectClass() {
    static HostClassDefinition definition{.name = "QTEffect", .dataSize = sizeof(EffectData), .destructor = Destroy};
    return definition;
}

}  // namespace qz::movie
