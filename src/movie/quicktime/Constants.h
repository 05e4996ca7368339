// The codes and flags that QuickTime's routines take and give.
#pragma once

#include "movie/quicktime/Records.h"

namespace qz::movie::qt {

constexpr Fixed kFixedOne = 0x10000;
constexpr int kFixedShift = 16;

constexpr OSType kGestaltVersion = Code("qtim");

// Movie files
constexpr OSType kMovieFileCreator = Code("TVOD");
constexpr int16_t kSystemScript = 0;
constexpr uint32_t kDeleteCurrentFile = 0x80000000;
constexpr uint32_t kNoResourceFile = 0x10000000;
constexpr int16_t kNewMovieActive = 1;
constexpr int8_t kReadWritePermission = 3;
constexpr int16_t kDataForkResourceId = -1;
constexpr int32_t kFlattenIntoDataFork = 1;
constexpr int32_t kFlattenMovieBeforeData = 0x40;

// Movies and tracks
constexpr intptr_t kDefaultProgressDialog = -1;
constexpr OSType kVideoMedia = Code("vide");
constexpr OSType kSoundMedia = Code("soun");
constexpr int16_t kFullVolume = 0x100;
constexpr TimeValue kEndOfTrack = -1;
constexpr int16_t kSampleNotSync = 1;

// What GetTrackNextInterestingTime looks for
constexpr int16_t kNextMediaSample = 1;
constexpr int16_t kNextSyncSample = 8;
constexpr int16_t kNextStep = 0x10;
constexpr int16_t kEdgeAllowed = 0x4000;

// Drawing
constexpr int32_t kUseTemporaryMemory = 4;
constexpr int32_t kPixelsLocked = 0x80;
constexpr OSType k24BitPixels = Code("24BG");
constexpr int16_t kDitherCopy = 64;

// Compression
constexpr OSType kRawCodec = Code("raw ");
constexpr CodecQ kNormalQuality = 512;
constexpr int16_t kUpdatePreviousImage = 0x40;
constexpr OSType kCompressionDialog = Code("scdi");
constexpr OSType kImageDialog = Code("imag");
constexpr OSType kSpatialSettings = Code("sptl");

// Effects. The contents of their atoms are big-endian.
constexpr QTAtom kContainerAtom = 0;
constexpr OSType kEffectTypeAtom = Code("what");
constexpr OSType kEffectSourceAtom = Code("src ");
constexpr OSType kWipeIdAtom = Code("wpID");
constexpr OSType kCrossFade = Code("dslv");
constexpr OSType kWipes[] = {Code("smpt"), Code("smp2"), Code("smp3"), Code("smp4")};
constexpr int32_t kHasVirtualTimes = 1;

// Graphics export
constexpr OSType kGraphicsExporter = Code("grex");
constexpr int16_t kRequestSettingsFunction = 11;

// MCDoAction takes the value itself for SetVolume, SetPlaySelection and SetFlags, and an address for the others.
enum class ControllerAction : int16_t {
    GoToTime = 12,
    SetVolume = 14,
    GetVolume = 15,
    SetSelectionBegin = 29,
    SetSelectionDuration = 30,
    SetPlaySelection = 34,
    GetPlaySelection = 35,
    SetFlags = 38,
    GetFlags = 39,
    GetSelectionBegin = 53,
    GetSelectionDuration = 54,
};

// What MCGetControllerInfo tells
constexpr int32_t kControllerIsPlaying = 0x40;
constexpr int32_t kControllerEditingEnabled = 0x200;

// With kExplicitFlags, GetFlags and SetFlags mean the mask of the flags that override the movie's own.
constexpr uint32_t kSuppressHotSpotNames = 0x200000;
constexpr uint32_t kExplicitFlags = 0x80000000;

// QuickTime VR
enum class VRConstraint : int32_t { Pan = 0, Tilt = 1, FieldOfView = 2 };
enum class VRInteraction : int32_t { PanTiltSpeed = 3, ZoomSpeed = 4 };
constexpr int32_t kDegrees = 0;
constexpr int32_t kStaticUpdate = 1;
constexpr OSType kPanoramaNode = Code("pano");
constexpr OSType kObjectNode = Code("obje");
constexpr OSType kUnknownNode = Code("????");
constexpr OSType kNodeParentAtom = Code("vrnp");
constexpr OSType kNodeAtom = Code("vrni");
constexpr OSType kHotSpotParentAtom = Code("hspa");
constexpr OSType kHotSpotAtom = Code("hots");

}  // namespace qz::movie::qt
