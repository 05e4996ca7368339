// The class QTEffect, which describes a transition from one picture to another, and the functions that make one.
#pragma once

#include "movie/Members.h"
#include "movie/quicktime/Routines.h"

namespace qz::movie {

// The names by which a description refers to the two pictures.
constexpr qt::OSType kEffectSources[] = {qt::Code("srcA"), qt::Code("srcB")};

struct EffectData {
    qt::OSType effectType;  // 0 in an instance that was made with New
    qt::QTAtomContainer description;
};

static_assert(sizeof(EffectData) == 8);

HostClassDefinition& EffectClass();

// Effects came with QuickTime 3.0.
bool EffectsAreAvailable();

// Wipes are numbered from 1.
HostObject* GetQTSMPTEEffect(int32_t id);
HostObject* GetQTCrossFadeEffect();

}  // namespace qz::movie
