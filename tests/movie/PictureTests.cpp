// Effects between pictures, and exporting a picture to a file.

#include "movie/MovieFixture.h"
#include "standin/host/Pictures.h"

namespace qz::test {
namespace {

constexpr standin::Colour kGrey = 0x808080;

class Pictures : public MovieTest {
protected:
    Object CrossFade() { return host->Call<Object>("GetQTCrossFadeEffect"); }
    Object Exporter() { return host->Call<Object>("GetQTGraphicsExporter", "BMP"); }

    // The frame has to be set first, since Image gives the picture of the current frame.
    static Object FrameOf(const Object& sequence, int frame) {
        sequence.Set("Frame", frame);
        return sequence.Get<Object>("Image");
    }

    // Reads a 24-bit BMP file of the usual size.
    Image Exported(const std::string& name) {
        constexpr size_t kHeaderSize = 54;
        // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and fill 16.
        constexpr size_t kRowSize = (kWidth * 3 + 3) / 4 * 4;
        std::string bytes = Contents(name);
        // A file of another size gives an empty image, which matches no expected one, and keeps
        // the copying below within the bytes.
        if (!bytes.starts_with("BM") || bytes.size() != kHeaderSize + kHeight * kRowSize) return {};
        // Only three bytes of each pixel come from the file, so the fourth keeps the value that
        // Filled gave it.
        Image image = Filled('K');
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // BMP stores the bottom row first, so row 0 of the file lands at kHeight - 1. Its
                // blue, green and red bytes become the low three bytes of a little-endian pixel.
                bytes.copy(reinterpret_cast<char*>(&image.At(x, kHeight - 1 - y)), 3,
                           kHeaderSize + y * kRowSize + x * 3);
            }
        }
        return image;
    }
};

TEST_F(Pictures, TheMiddleOfACrossFadeIsGreyAndCanBeAppendedAndExported) {
    // With 10 steps, frame 0 is the first picture, frame 10 the second and frame 5 an even mix.
    Object sequence = host->New("QTEffectSequence", CrossFade(), Picture('K'), Picture('W'), 10);
    EXPECT_EQ(ColourOf(sequence.Get<Object>("Image")), 'K');
    EXPECT_EQ(ColourOf(FrameOf(sequence, 10)), 'W');
    Object middle = FrameOf(sequence, 5);
    EXPECT_EQ(sequence.Get<Object>("Image"), middle);
    // One drawing each for frames 0, 10 and 5. Reading Image again without a new frame returns the
    // same object and draws nothing.
    EXPECT_EQ(StandIn().CountCalls("DecompressSequenceFrameWhen"), 3);
    // The picture must keep its pixels after the sequence that drew it is gone.
    sequence = nullptr;
    EXPECT_EQ(ImageOf(middle), Image(kWidth, kHeight, kGrey));

    NewVideoTrack(Create()).Call("AppendPicture", middle);
    // Five bits a channel turn 0x80 into 16, which widens to 16 * 8 + 16 / 4 = 132, or 0x84.
    EXPECT_EQ(ImageOf(Open().Get<Object>("Picture")), Image(kWidth, kHeight, 0x848484)) << "grey in 16 bits";
    EXPECT_TRUE(Exporter().Call<bool>("SavePicture", Item("grey.bmp"), middle));
    EXPECT_EQ(Exported("grey.bmp"), Image(kWidth, kHeight, kGrey));
}

TEST_F(Pictures, AWipesNumberChoosesItsEffectType) {
    // The numbers sit on both sides of the bounds where the type changes: 100 and 101, 300 and
    // 301.
    const std::pair<int, qt::OSType> cases[] = {{1, qt::Code("smpt")},   {100, qt::Code("smpt")},
                                                {101, qt::Code("smp2")}, {300, qt::Code("smp3")},
                                                {301, qt::Code("smp4")}, {5000, qt::Code("smp4")}};
    for (auto [id, type] : cases) {
        Object wipe = host->Call<Object>("GetQTSMPTEEffect", id);
        // Frame 1 of 2 is halfway through the wipe: the second picture, blue, has reached the left
        // edge while red still holds the right.
        Image frame = ImageOf(FrameOf(host->New("QTEffectSequence", wipe, Picture('R'), Picture('B'), 2), 1));
        EXPECT_EQ(StandIn().LastEffect(), (standin::EffectFacts{type, id}));
        EXPECT_EQ(frame.At(0, 0), 0x0000FFu);
        EXPECT_EQ(frame.At(kWidth - 1, 0), 0xFF0000u);
    }
    EXPECT_FALSE(host->Call<Object>("GetQTSMPTEEffect", 0));
    EXPECT_FALSE(host->Call<Object>("GetQTSMPTEEffect", -1));
}

TEST_F(Pictures, AWorldIsUsedInPlaceAndOtherPicturesAreCopiedAtTheFirstOnesSize) {
    // The second picture is a single pixel, so a full frame of it shows that it was stretched to
    // the size of the first.
    Object sequence = host->New("QTEffectSequence", CrossFade(),
                                NewPicture(HostPictureKind::GraphicsWorld, Image(kWidth, kHeight, kGrey)),
                                NewPicture(HostPictureKind::QuickDrawPicture, Image(1, 1, kGrey)), 1);
    // Only the graphics world is locked, and it stays so while the sequence uses it.
    EXPECT_EQ(host->Live().pictureLocks, 1);
    EXPECT_EQ(ImageOf(FrameOf(sequence, 0)), Image(kWidth, kHeight, kGrey));
    // The copied picture shows the rounding of 16 bits, while the world above kept its exact grey.
    EXPECT_EQ(ImageOf(FrameOf(sequence, 1)), Image(kWidth, kHeight, 0x848484));

    // Setting up the same sequence again must release the world that it held before.
    sequence.Call("QTEffectSequence", CrossFade(), Picture('G'), Picture('B'), 1);
    EXPECT_EQ(host->Live().pictureLocks, 0);
    EXPECT_EQ(ColourOf(sequence.Get<Object>("Image")), 'G');
}

TEST_F(Pictures, ASequenceThatWasNeverSetUpHasNoImage) {
    Object picture = Picture('R');
    // Each row spoils one argument: no effect, an effect that the host did not hand out, no first
    // picture, no second picture.
    const Object arguments[][3] = {{nullptr, picture, picture},
                                   {host->New("QTEffect"), picture, picture},
                                   {CrossFade(), nullptr, picture},
                                   {CrossFade(), picture, nullptr}};
    for (const auto& [effect, first, second] : arguments) {
        EXPECT_FALSE(FrameOf(host->New("QTEffectSequence", effect, first, second, 2), 1));
    }
}

TEST_F(Pictures, ASequenceThatFailedHalfWayDrawsNothing) {
    for (std::string routine :
         {"QTNewAtomContainer", "QTInsertChild", "NewGWorld", "QTCopyAtom", "NewHandleClear", "QTNewGWorld",
          "DecompressSequenceBeginS", "MakeImageDescriptionForPixMap", "CDSequenceNewDataSource", "NewTimeBase",
          "GetMoviesError", "CDSequenceSetTimeBase", "LockPixels"}) {
        StandIn().FailNext(routine);
        // Both pictures are red, so a frame drawn in spite of the failure would read as 'R'.
        Object sequence = host->New("QTEffectSequence", CrossFade(), Picture('R'), Picture('R'), 2);
        EXPECT_EQ(ColourOf(FrameOf(sequence, 1)), routine == "QTNewGWorld" ? '-' : '?') << routine;
    }
    // Counted after all the rounds, so not one of the broken sequences got as far as drawing.
    EXPECT_EQ(StandIn().CountCalls("DecompressSequenceFrameWhen"), 0);
}

TEST_F(Pictures, AFrameWhosePixelsCannotBeLockedIsNilUntilTheyCan) {
    Object sequence = host->New("QTEffectSequence", CrossFade(), Picture('R'), Picture('B'), 1);
    EXPECT_EQ(ColourOf(FrameOf(sequence, 0)), 'R');
    StandIn().FailNext("LockPixels");
    EXPECT_FALSE(FrameOf(sequence, 1));
    // The failure was for one call only. Asking for the same frame again must draw it, so the nil
    // must not be remembered as the image of frame 1.
    EXPECT_EQ(ColourOf(FrameOf(sequence, 1)), 'B');
}

TEST_F(Pictures, EveryKnownKindOfPictureIsExported) {
    Image image = Filled('G');
    // One pixel off the centre with three different channel bytes shows up swapped channels and
    // mirrored rows or columns, which a plain colour would hide.
    image.At(1, 0) = 0x123456;
    Object exporter = Exporter();
    for (auto kind : {HostPictureKind::QuickDrawPicture, HostPictureKind::GraphicsWorld, HostPictureKind::Bitmap}) {
        std::string name = std::to_string(int(kind));
        EXPECT_TRUE(exporter.Call<bool>("SavePicture", Item(name), NewPicture(kind, image)));
        EXPECT_EQ(Exported(name), image) << name;
    }
}

TEST_F(Pictures, AFailedExportWritesNothingAndSaysSo) {
    Object exporter = Exporter();
    Object first = Picture('R', HostPictureKind::GraphicsWorld);
    EXPECT_TRUE(exporter.Call<bool>("SavePicture", Item("first"), first));

    for (std::string routine : {"GraphicsExportSetOutputFile", "DIBToPicture", "GraphicsExportSetInputPicture",
                                "GraphicsExportSetInputGWorld", "GraphicsExportDoExport"}) {
        StandIn().FailNext(routine);
        // The picture has to be of a kind whose export reaches the routine, or the failure would
        // stay pending: the graphics world for SetInputGWorld, the other picture for the rest.
        Object second = routine.ends_with("GWorld") ? first : Picture('B');
        EXPECT_FALSE(exporter.Call<bool>("SavePicture", Item("second"), second)) << routine;
    }
    // `this` serves merely as a pointer that is not null, so the refusal has to come from the
    // kind.
    EXPECT_FALSE(exporter.Call<bool>("SavePicture", Item("second"), standin::NewPicture({HostPictureKind{2}, this})));
    EXPECT_FALSE(exporter.Call<bool>("SavePicture", Item("second"), nullptr));
    EXPECT_FALSE(exporter.Call<bool>("SavePicture", nullptr, first));
    EXPECT_FALSE(std::filesystem::exists(folder / "second"));
}

TEST_F(Pictures, AnExporterKeepsItsSettings) {
    EXPECT_FALSE(host->Call<Object>("GetQTGraphicsExporter", "JPEG"));
    Object exporter = Exporter();
    EXPECT_TRUE(exporter.Get<bool>("HasSettingsDialog"));
    EXPECT_EQ(exporter.Get<std::string>("DefaultExtension"), "bmp");
    EXPECT_EQ(exporter.Get<std::string>("SettingsDescription"), "");
    // The creator starts as four zero bytes, not as an empty string.
    EXPECT_EQ(exporter.Get<std::string>("OutputFileCreator"), std::string(4, '\0'));
    EXPECT_TRUE(exporter.Call<bool>("RequestSettings"));
    StandIn().AnswerDialogs({qt::OSErr::UserCancelled});
    EXPECT_FALSE(exporter.Call<bool>("RequestSettings"));

    exporter.Set("DesiredTargetDataSize", 4000);
    exporter.Set("CompressionQuality", 768);
    exporter.Set("OutputFileType", "ab");
    exporter.Set("OutputFileCreator", "creator");
    // Two failures, one for each access that follows. Setting the type first reads the type and
    // creator together, so "lost" is never stored; the second failure makes the getter return an
    // empty string.
    StandIn().FailNext("GraphicsExportGetOutputFileTypeAndCreator", 2);
    exporter.Set("OutputFileType", "lost");
    EXPECT_EQ(exporter.Get<std::string>("OutputFileType"), "");

    EXPECT_EQ(exporter.Get<int>("DesiredTargetDataSize"), 4000);
    EXPECT_EQ(exporter.Get<int>("CompressionQuality"), 768);
    // Both are four-character codes: a short one is filled up with spaces and a long one is cut.
    EXPECT_EQ(exporter.Get<std::string>("OutputFileType"), "ab  ");
    EXPECT_EQ(exporter.Get<std::string>("OutputFileCreator"), "crea");
}

}  // namespace
}  // namespace qz::test
