// Every QuickTime routine that the plug-in calls, a row each:
//
//     QZ_ROUTINE(selector, name, result while QuickTime is not bound, signature)
//
// Whoever includes this file defines QZ_ROUTINE first. Only a status is OSErr::NotBound when unbound, since that number
// would pass for a pointer, a count or a time. A selector is part of the convention: never give it another meaning.

// clang-format off

// Memory and the system
QZ_ROUTINE(0x0101, Gestalt, OSErr::NotBound, OSErr(OSType selector, int32_t* response))
QZ_ROUTINE(0x0102, GetMoviesError, OSErr::NotBound, OSErr())
QZ_ROUTINE(0x0103, NewHandle, 0, Handle(int32_t size))
QZ_ROUTINE(0x0104, NewHandleClear, 0, Handle(int32_t size))
QZ_ROUTINE(0x0105, PtrToHand, OSErr::NotBound, OSErr(const void* bytes, Handle* result, int32_t size))
QZ_ROUTINE(0x0106, DisposeHandle, 0, void(Handle))
QZ_ROUTINE(0x0107, GetHandleSize, 0, int32_t(Handle))
QZ_ROUTINE(0x0108, SetHandleSize, 0, void(Handle, int32_t size))
QZ_ROUTINE(0x0109, HLock, 0, void(Handle))
QZ_ROUTINE(0x010A, HUnlock, 0, void(Handle))

// Atom containers
QZ_ROUTINE(0x0201, QTNewAtomContainer, OSErr::NotBound, OSErr(QTAtomContainer* result))
QZ_ROUTINE(0x0202, QTDisposeAtomContainer, OSErr::NotBound, OSErr(QTAtomContainer))
QZ_ROUTINE(0x0203, QTInsertChild, OSErr::NotBound,
           OSErr(QTAtomContainer, QTAtom parent, OSType, int32_t id, int16_t index, int32_t size, const void* data,
                 QTAtom* result))
QZ_ROUTINE(0x0204, QTCopyAtom, OSErr::NotBound, OSErr(QTAtomContainer, QTAtom, QTAtomContainer* result))
QZ_ROUTINE(0x0205, QTFindChildByIndex, 0, QTAtom(QTAtomContainer, QTAtom parent, OSType, int16_t index, int32_t* id))
QZ_ROUTINE(0x0206, QTFindChildByID, 0, QTAtom(QTAtomContainer, QTAtom parent, OSType, int32_t id, Nil index))
QZ_ROUTINE(0x0207, QTCountChildrenOfType, 0, int16_t(QTAtomContainer, QTAtom parent, OSType))

// Movie files
QZ_ROUTINE(0x0301, NativePathNameToFSSpec, OSErr::NotBound, OSErr(const char* path, FSSpec* result, int32_t flags))
QZ_ROUTINE(0x0302, CreateMovieFile, OSErr::NotBound,
           OSErr(const FSSpec*, OSType creator, int16_t script, uint32_t flags, int16_t* refNum, Movie* result))
QZ_ROUTINE(0x0303, OpenMovieFile, OSErr::NotBound, OSErr(const FSSpec*, int16_t* refNum, int8_t permission))
QZ_ROUTINE(0x0304, CloseMovieFile, OSErr::NotBound, OSErr(int16_t refNum))
QZ_ROUTINE(0x0305, NewMovieFromFile, OSErr::NotBound,
           OSErr(Movie* result, int16_t refNum, int16_t* resourceId, Nil name, int16_t flags, Nil changed))
QZ_ROUTINE(0x0306, AddMovieResource, OSErr::NotBound, OSErr(Movie, int16_t refNum, int16_t* resourceId, Nil name))
QZ_ROUTINE(0x0307, UpdateMovieResource, OSErr::NotBound, OSErr(Movie, int16_t refNum, int16_t resourceId, Nil name))
QZ_ROUTINE(0x0308, FlattenMovieData, 0,
           Movie(Movie, int32_t flags, const FSSpec*, OSType creator, int16_t script, uint32_t fileFlags))

// Movies
QZ_ROUTINE(0x0401, DisposeMovie, 0, void(Movie))
QZ_ROUTINE(0x0402, UpdateMovie, OSErr::NotBound, OSErr(Movie))
QZ_ROUTINE(0x0403, MoviesTask, 0, void(Movie, int32_t milliseconds))
QZ_ROUTINE(0x0404, SetMovieProgressProc, 0, void(Movie, intptr_t procedure, int32_t refCon))
QZ_ROUTINE(0x0405, GetMovieDuration, 0, TimeValue(Movie))
QZ_ROUTINE(0x0406, GetMovieTimeScale, 0, TimeScale(Movie))
QZ_ROUTINE(0x0407, SetMovieTimeScale, 0, void(Movie, TimeScale))
QZ_ROUTINE(0x0408, GetMovieTimeBase, 0, TimeBase(Movie))
QZ_ROUTINE(0x0409, GetMovieTime, 0, TimeValue(Movie, Nil record))
QZ_ROUTINE(0x040A, SetMovieTime, 0, void(Movie, const TimeRecord*))
QZ_ROUTINE(0x040B, GetMovieRate, 0, Fixed(Movie))
QZ_ROUTINE(0x040C, SetMovieRate, 0, void(Movie, Fixed))
QZ_ROUTINE(0x040D, GetMovieBox, 0, void(Movie, Rect* result))
QZ_ROUTINE(0x040E, SetMovieBox, 0, void(Movie, const Rect*))
QZ_ROUTINE(0x040F, GetMovieNaturalBoundsRect, 0, void(Movie, Rect* result))
QZ_ROUTINE(0x0410, GetMoviePict, 0, PicHandle(Movie, TimeValue))
QZ_ROUTINE(0x0411, GetMoviePosterPict, 0, PicHandle(Movie))
QZ_ROUTINE(0x0412, GetMovieDataSize, 0, int32_t(Movie, TimeValue start, TimeValue duration))

// Editing movies
QZ_ROUTINE(0x0501, GetMovieSelection, 0, void(Movie, TimeValue* start, TimeValue* duration))
QZ_ROUTINE(0x0502, SetMovieSelection, 0, void(Movie, TimeValue start, TimeValue duration))
QZ_ROUTINE(0x0503, ClearMovieSelection, 0, void(Movie))
QZ_ROUTINE(0x0504, CopyMovieSelection, 0, Movie(Movie))
QZ_ROUTINE(0x0505, CutMovieSelection, 0, Movie(Movie))
QZ_ROUTINE(0x0506, PasteMovieSelection, 0, void(Movie, Movie source))
QZ_ROUTINE(0x0507, PutMovieOnScrap, OSErr::NotBound, OSErr(Movie, int32_t flags))
QZ_ROUTINE(0x0508, NewMovieFromScrap, 0, Movie(int32_t flags))
QZ_ROUTINE(0x0509, InsertMovieSegment, OSErr::NotBound,
           OSErr(Movie source, Movie, TimeValue start, TimeValue duration, TimeValue at))
QZ_ROUTINE(0x050A, InsertEmptyMovieSegment, OSErr::NotBound, OSErr(Movie, TimeValue at, TimeValue duration))
QZ_ROUTINE(0x050B, ScaleMovieSegment, OSErr::NotBound,
           OSErr(Movie, TimeValue start, TimeValue oldDuration, TimeValue newDuration))
QZ_ROUTINE(0x050C, NewMovieEditState, 0, MovieEditState(Movie))
QZ_ROUTINE(0x050D, UseMovieEditState, OSErr::NotBound, OSErr(Movie, MovieEditState))
QZ_ROUTINE(0x050E, DisposeMovieEditState, OSErr::NotBound, OSErr(MovieEditState))

// Tracks
QZ_ROUTINE(0x0601, GetMovieTrackCount, 0, int32_t(Movie))
QZ_ROUTINE(0x0602, GetMovieIndTrack, 0, Track(Movie, int32_t index))
QZ_ROUTINE(0x0603, NewMovieTrack, 0, Track(Movie, Fixed width, Fixed height, int16_t volume))
QZ_ROUTINE(0x0604, DisposeMovieTrack, 0, void(Track))
QZ_ROUTINE(0x0605, GetTrackMovie, 0, Movie(Track))
QZ_ROUTINE(0x0606, GetTrackID, 0, int32_t(Track))
QZ_ROUTINE(0x0607, GetTrackDuration, 0, TimeValue(Track))
QZ_ROUTINE(0x0608, GetTrackDimensions, 0, void(Track, Fixed* width, Fixed* height))
QZ_ROUTINE(0x0609, GetTrackEnabled, 0, bool(Track))
QZ_ROUTINE(0x060A, SetTrackEnabled, 0, void(Track, bool))
QZ_ROUTINE(0x060B, GetTrackOffset, 0, TimeValue(Track))
QZ_ROUTINE(0x060C, SetTrackOffset, 0, void(Track, TimeValue))
QZ_ROUTINE(0x060D, GetTrackVolume, 0, int16_t(Track))
QZ_ROUTINE(0x060E, SetTrackVolume, 0, void(Track, int16_t))
QZ_ROUTINE(0x060F, GetTrackSoundLocalizationSettings, OSErr::NotBound, OSErr(Track, Handle* result))
QZ_ROUTINE(0x0610, SetTrackSoundLocalizationSettings, OSErr::NotBound, OSErr(Track, Handle))
QZ_ROUTINE(0x0611, GetTrackDataSize, 0, int32_t(Track, TimeValue start, TimeValue duration))
QZ_ROUTINE(0x0612, GetTrackNextInterestingTime, 0,
           void(Track, int16_t flags, TimeValue from, Fixed rate, TimeValue* found, Nil duration))
QZ_ROUTINE(0x0613, InsertTrackSegment, OSErr::NotBound,
           OSErr(Track source, Track, TimeValue start, TimeValue duration, TimeValue at))
QZ_ROUTINE(0x0614, InsertEmptyTrackSegment, OSErr::NotBound, OSErr(Track, TimeValue at, TimeValue duration))
QZ_ROUTINE(0x0615, DeleteTrackSegment, OSErr::NotBound, OSErr(Track, TimeValue start, TimeValue duration))
QZ_ROUTINE(0x0616, InsertMediaIntoTrack, OSErr::NotBound,
           OSErr(Track, TimeValue at, TimeValue mediaStart, TimeValue mediaDuration, Fixed rate))

// Media
QZ_ROUTINE(0x0701, NewTrackMedia, 0, Media(Track, OSType, TimeScale, Nil dataReference, OSType dataReferenceType))
QZ_ROUTINE(0x0702, GetTrackMedia, 0, Media(Track))
QZ_ROUTINE(0x0703, GetMediaHandlerDescription, 0, void(Media, OSType* type, Nil name, Nil manufacturer))
QZ_ROUTINE(0x0704, GetMediaDuration, 0, TimeValue(Media))
QZ_ROUTINE(0x0705, GetMediaTimeScale, 0, TimeScale(Media))
QZ_ROUTINE(0x0706, SetMediaTimeScale, 0, void(Media, TimeScale))
QZ_ROUTINE(0x0707, BeginMediaEdits, OSErr::NotBound, OSErr(Media))
QZ_ROUTINE(0x0708, EndMediaEdits, OSErr::NotBound, OSErr(Media))
QZ_ROUTINE(0x0709, AddMediaSample, OSErr::NotBound,
           OSErr(Media, Handle data, int32_t offset, int32_t size, TimeValue duration, Handle description,
                 int32_t count, int16_t flags, Nil time))
QZ_ROUTINE(0x070A, GetMediaSampleDescription, 0, void(Media, int32_t index, Handle result))
QZ_ROUTINE(0x070B, GetMediaHandler, 0, MediaHandler(Media))
QZ_ROUTINE(0x070C, MediaGetSoundBalance, OSErr::NotBound, OSErr(MediaHandler, int16_t* balance))
QZ_ROUTINE(0x070D, MediaSetSoundBalance, OSErr::NotBound, OSErr(MediaHandler, int16_t balance))
QZ_ROUTINE(0x070E, MediaGetSoundBassAndTreble, OSErr::NotBound, OSErr(MediaHandler, int16_t* bass, int16_t* treble))
QZ_ROUTINE(0x070F, MediaSetSoundBassAndTreble, OSErr::NotBound, OSErr(MediaHandler, int16_t bass, int16_t treble))

// User data
QZ_ROUTINE(0x0801, GetMovieUserData, 0, UserData(Movie))
QZ_ROUTINE(0x0802, CountUserDataType, 0, int16_t(UserData, OSType))
QZ_ROUTINE(0x0803, GetUserData, OSErr::NotBound, OSErr(UserData, Handle result, OSType, int32_t index))
QZ_ROUTINE(0x0804, AddUserData, OSErr::NotBound, OSErr(UserData, Handle, OSType))
QZ_ROUTINE(0x0805, RemoveUserData, OSErr::NotBound, OSErr(UserData, OSType, int32_t index))
QZ_ROUTINE(0x0806, GetUserDataText, OSErr::NotBound,
           OSErr(UserData, Handle result, OSType, int32_t index, int16_t region))
QZ_ROUTINE(0x0807, AddUserDataText, OSErr::NotBound, OSErr(UserData, Handle, OSType, int32_t index, int16_t region))

// Drawing. The names of the two conversions are ours.
QZ_ROUTINE(0x0901, NewGWorld, OSErr::NotBound,
           OSErr(GWorldPtr* result, int16_t depth, const Rect*, Nil colours, Nil device, int32_t flags))
QZ_ROUTINE(0x0902, QTNewGWorld, OSErr::NotBound,
           OSErr(GWorldPtr* result, OSType pixelFormat, const Rect*, Nil colours, Nil device, int32_t flags))
QZ_ROUTINE(0x0903, DisposeGWorld, 0, void(GWorldPtr))
QZ_ROUTINE(0x0904, GetGWorld, 0, void(GWorldPtr* world, GDHandle* device))
QZ_ROUTINE(0x0905, SetGWorld, 0, void(GWorldPtr, GDHandle))
QZ_ROUTINE(0x0906, GetGWorldDevice, 0, GDHandle(GWorldPtr))
QZ_ROUTINE(0x0907, GetGWorldPixMap, 0, PixMapHandle(GWorldPtr))
QZ_ROUTINE(0x0908, GetPixBaseAddr, 0, char*(PixMapHandle))
QZ_ROUTINE(0x0909, GetPixelsState, 0, int32_t(PixMapHandle))
QZ_ROUTINE(0x090A, LockPixels, 0, bool(PixMapHandle))
QZ_ROUTINE(0x090B, UnlockPixels, 0, void(PixMapHandle))
QZ_ROUTINE(0x090C, EraseRect, 0, void(const Rect*))
QZ_ROUTINE(0x090D, CopyBits, 0,
           void(PixMapHandle source, PixMapHandle, const Rect* from, const Rect* to, int16_t mode, Nil mask))
QZ_ROUTINE(0x090E, DrawPicture, 0, void(PicHandle, const Rect*))
QZ_ROUTINE(0x090F, KillPicture, 0, void(PicHandle))
QZ_ROUTINE(0x0910, PictureToDIB, 0, DIBHandle(PicHandle))
QZ_ROUTINE(0x0911, DIBToPicture, 0, PicHandle(DIBHandle))

// Compression
QZ_ROUTINE(0x0A01, GetMaxCompressionSize, OSErr::NotBound,
           OSErr(PixMapHandle, const Rect*, int16_t depth, CodecQ, OSType codecType, Component codec, int32_t* size))
QZ_ROUTINE(0x0A02, CompressSequenceBegin, OSErr::NotBound,
           OSErr(ImageSequence* result, PixMapHandle, Nil previous, const Rect*, Nil previousRect, int16_t depth,
                 OSType codecType, Component codec, CodecQ spatial, CodecQ temporal, int32_t keyFrameRate, Nil colours,
                 int16_t flags, Handle description))
QZ_ROUTINE(0x0A03, CompressSequenceFrame, OSErr::NotBound,
           OSErr(ImageSequence, PixMapHandle, const Rect*, int16_t flags, char* data, int32_t* size, Nil similarity,
                 Nil completion))
QZ_ROUTINE(0x0A04, CDSequenceEnd, OSErr::NotBound, OSErr(ImageSequence))
QZ_ROUTINE(0x0A05, SCRequestSequenceSettings, OSErr::NotBound, OSErr(ComponentInstance))
QZ_ROUTINE(0x0A06, SCGetInfo, OSErr::NotBound, OSErr(ComponentInstance, OSType, void* result))
QZ_ROUTINE(0x0A07, SCCompressSequenceBegin, OSErr::NotBound,
           OSErr(ComponentInstance, PixMapHandle, const Rect*, Handle* description))
QZ_ROUTINE(0x0A08, SCCompressSequenceFrame, OSErr::NotBound,
           OSErr(ComponentInstance, PixMapHandle, const Rect*, Handle* data, int32_t* size, int16_t* notSync))
QZ_ROUTINE(0x0A09, SCCompressSequenceEnd, OSErr::NotBound, OSErr(ComponentInstance))

// Effects
QZ_ROUTINE(0x0B01, DecompressSequenceBeginS, OSErr::NotBound,
           OSErr(ImageSequence* result, Handle description, const char* data, int32_t size, GWorldPtr port, GDHandle,
                 Nil rect, Nil matrix, int16_t mode, Nil mask, int16_t flags, CodecQ, Nil codec))
QZ_ROUTINE(0x0B02, DecompressSequenceFrameWhen, OSErr::NotBound,
           OSErr(ImageSequence, const char* data, int32_t size, int16_t flags, Nil outFlags, Nil completion,
                 const FrameTimeRecord*))
QZ_ROUTINE(0x0B03, MakeImageDescriptionForPixMap, OSErr::NotBound, OSErr(PixMapHandle, Handle* result))
QZ_ROUTINE(0x0B04, CDSequenceNewDataSource, OSErr::NotBound,
           OSErr(ImageSequence, ImageSequenceDataSource* result, OSType name, int32_t input, Handle description,
                 Nil transfer, int32_t refCon))
QZ_ROUTINE(0x0B05, CDSequenceSetSourceData, OSErr::NotBound,
           OSErr(ImageSequenceDataSource, const char* data, int32_t size))
QZ_ROUTINE(0x0B06, CDSequenceSetTimeBase, OSErr::NotBound, OSErr(ImageSequence, TimeBase))
QZ_ROUTINE(0x0B07, NewTimeBase, 0, TimeBase())
QZ_ROUTINE(0x0B08, DisposeTimeBase, 0, void(TimeBase))
QZ_ROUTINE(0x0B09, SetTimeBaseRate, 0, void(TimeBase, Fixed))
QZ_ROUTINE(0x0B0A, SetTimeBaseValue, 0, void(TimeBase, TimeValue, TimeScale))

// Components, and those that export graphics
QZ_ROUTINE(0x0C01, OpenDefaultComponent, 0, ComponentInstance(OSType type, OSType subtype))
QZ_ROUTINE(0x0C02, OpenADefaultComponent, OSErr::NotBound,
           OSErr(OSType type, OSType subtype, ComponentInstance* result))
QZ_ROUTINE(0x0C03, CloseComponent, OSErr::NotBound, OSErr(ComponentInstance))
QZ_ROUTINE(0x0C04, ComponentFunctionImplemented, 0, int32_t(ComponentInstance, int16_t function))
QZ_ROUTINE(0x0C05, GraphicsExportGetDefaultFileNameExtension, OSErr::NotBound, OSErr(ComponentInstance, OSType* result))
QZ_ROUTINE(0x0C06, GraphicsExportGetTargetDataSize, OSErr::NotBound, OSErr(ComponentInstance, int32_t* result))
QZ_ROUTINE(0x0C07, GraphicsExportSetTargetDataSize, OSErr::NotBound, OSErr(ComponentInstance, int32_t))
QZ_ROUTINE(0x0C08, GraphicsExportGetCompressionQuality, OSErr::NotBound, OSErr(ComponentInstance, CodecQ* result))
QZ_ROUTINE(0x0C09, GraphicsExportSetCompressionQuality, OSErr::NotBound, OSErr(ComponentInstance, CodecQ))
QZ_ROUTINE(0x0C0A, GraphicsExportGetOutputFileTypeAndCreator, OSErr::NotBound,
           OSErr(ComponentInstance, OSType* type, OSType* creator))
QZ_ROUTINE(0x0C0B, GraphicsExportSetOutputFileTypeAndCreator, OSErr::NotBound,
           OSErr(ComponentInstance, OSType type, OSType creator))
QZ_ROUTINE(0x0C0C, GraphicsExportRequestSettings, OSErr::NotBound, OSErr(ComponentInstance, Nil filter, Nil filterData))
QZ_ROUTINE(0x0C0D, GraphicsExportSetOutputFile, OSErr::NotBound, OSErr(ComponentInstance, const FSSpec*))
QZ_ROUTINE(0x0C0E, GraphicsExportSetInputPicture, OSErr::NotBound, OSErr(ComponentInstance, PicHandle))
QZ_ROUTINE(0x0C0F, GraphicsExportSetInputGWorld, OSErr::NotBound, OSErr(ComponentInstance, GWorldPtr))
QZ_ROUTINE(0x0C10, GraphicsExportDoExport, OSErr::NotBound, OSErr(ComponentInstance, Nil size))

// Movie controllers
QZ_ROUTINE(0x0D01, MCGetIndMovie, 0, Movie(MovieController, int16_t index))
QZ_ROUTINE(0x0D02, MCGetCurrentTime, 0, TimeValue(MovieController, TimeScale* scale))
QZ_ROUTINE(0x0D03, MCGetControllerInfo, OSErr::NotBound, OSErr(MovieController, int32_t* result))
QZ_ROUTINE(0x0D04, MCDoAction, OSErr::NotBound, OSErr(MovieController, ControllerAction, void* parameter))
QZ_ROUTINE(0x0D05, MCEnableEditing, OSErr::NotBound, OSErr(MovieController, bool))
QZ_ROUTINE(0x0D06, MCClear, OSErr::NotBound, OSErr(MovieController))
QZ_ROUTINE(0x0D07, MCCopy, 0, Movie(MovieController))
QZ_ROUTINE(0x0D08, MCCut, 0, Movie(MovieController))
QZ_ROUTINE(0x0D09, MCPaste, OSErr::NotBound, OSErr(MovieController, Nil source))
QZ_ROUTINE(0x0D0A, MCTrimMovieSegment, OSErr::NotBound, OSErr(MovieController))
QZ_ROUTINE(0x0D0B, MCUndo, OSErr::NotBound, OSErr(MovieController))

// QuickTime VR
QZ_ROUTINE(0x0E01, QTVRGetQTVRTrack, 0, Track(Movie, int32_t index))
QZ_ROUTINE(0x0E02, QTVRGetQTVRInstance, OSErr::NotBound, OSErr(QTVRInstance* result, Track, MovieController))
QZ_ROUTINE(0x0E03, QTVRSetAngularUnits, OSErr::NotBound, OSErr(QTVRInstance, int32_t units))
QZ_ROUTINE(0x0E04, QTVRUpdate, OSErr::NotBound, OSErr(QTVRInstance, int32_t mode))
QZ_ROUTINE(0x0E05, QTVRGetFieldOfView, 0, float(QTVRInstance))
QZ_ROUTINE(0x0E06, QTVRSetFieldOfView, OSErr::NotBound, OSErr(QTVRInstance, float))
QZ_ROUTINE(0x0E07, QTVRGetPanAngle, 0, float(QTVRInstance))
QZ_ROUTINE(0x0E08, QTVRSetPanAngle, OSErr::NotBound, OSErr(QTVRInstance, float))
QZ_ROUTINE(0x0E09, QTVRGetTiltAngle, 0, float(QTVRInstance))
QZ_ROUTINE(0x0E0A, QTVRSetTiltAngle, OSErr::NotBound, OSErr(QTVRInstance, float))
QZ_ROUTINE(0x0E0B, QTVRGetConstraints, OSErr::NotBound,
           OSErr(QTVRInstance, VRConstraint, float* minimum, float* maximum))
QZ_ROUTINE(0x0E0C, QTVRSetConstraints, OSErr::NotBound, OSErr(QTVRInstance, VRConstraint, float minimum, float maximum))
QZ_ROUTINE(0x0E0D, QTVRGetInteractionProperty, OSErr::NotBound, OSErr(QTVRInstance, VRInteraction, int32_t* result))
QZ_ROUTINE(0x0E0E, QTVRSetInteractionProperty, OSErr::NotBound, OSErr(QTVRInstance, VRInteraction, int32_t value))
QZ_ROUTINE(0x0E0F, QTVRGetCurrentNodeID, 0, int32_t(QTVRInstance))
QZ_ROUTINE(0x0E10, QTVRGoToNodeID, OSErr::NotBound, OSErr(QTVRInstance, int32_t node))
QZ_ROUTINE(0x0E11, QTVRGetNodeType, kUnknownNode, OSType(QTVRInstance, int32_t node))
QZ_ROUTINE(0x0E12, QTVRGetVRWorld, OSErr::NotBound, OSErr(QTVRInstance, QTAtomContainer* result))
QZ_ROUTINE(0x0E13, QTVRGetNodeInfo, OSErr::NotBound, OSErr(QTVRInstance, int32_t node, QTAtomContainer* result))
QZ_ROUTINE(0x0E14, QTVRTriggerHotSpot, OSErr::NotBound, OSErr(QTVRInstance, int32_t hotSpot, Nil nodeInfo, QTAtom))

// clang-format on
