// Objects that outlive what they stand for, that never stood for anything, or that cannot be made.

#include <algorithm>
#include <array>

#include "movie/MovieFixture.h"
#include "support/Reports.h"

namespace qz::test {
namespace {

using standin::Value;
using standin::ValueType;

using Lifetime = MovieTest;

// The declared type decides how the value is read. A method without a result counts as zero, nil
// and the empty string are the zeros of their types, and the remaining types are compared as
// numbers.
bool IsZero(ValueType type, const Value& value) {
    switch (type) {
    case ValueType::None: return true;
    case ValueType::Boolean: return !value.As<bool>();
    case ValueType::String: return value.As<std::string>().empty();
    case ValueType::Object: return !value.As<Object>();
    default: return value.As<double>() == 0;
    }
}

// Uses every member, with zeros for its arguments, and names those that give anything but zero.
std::string MembersThatAnswer(const Object& object) {
    std::string names;
    for (const standin::Property* property : object.GetClass().Properties()) {
        // The property is set before it is read, so a setter that keeps something on an object
        // with nothing behind it has the chance to show in the getter.
        if (property->setter) object.Set(property->name, {});
        if (!IsZero(property->type, object.Get<Value>(property->name))) names += property->name + " ";
    }
    for (const standin::Method* method : object.GetClass().Methods()) {
        // The first parameter of a method is the object itself, so it is filled in, and the others
        // stay default values. The names that are returned tell a failing test which members
        // answered.
        std::vector<Value> arguments(method->signature.parameters.size());
        arguments[0] = object;
        Value result = Invoke(method->function, method->signature, arguments);
        if (!IsZero(method->signature.result, result)) names += method->signature.name + " ";
    }
    return names;
}

TEST_F(Lifetime, TheStandInReportsWhatIsUsedAfterItsDisposal) {
    qt::Handle handle = qt::NewHandle(1);
    EXPECT_EQ(StandIn().Live().at("handle"), 1);
    qt::DisposeHandle(handle);
    // The second disposal is the first fault, and asking for the duration of a null movie is the
    // second, which makes the two reports expected below.
    qt::DisposeHandle(handle);
    qt::GetMovieDuration(nullptr);
    EXPECT_EQ(TakeReports().size(), 2u);
}

// What is disposed of gives back what it held, though its address is never given out again. Each undo state and
// each paste of a frame copies the frame.
TEST_F(Lifetime, WhatIsDisposedOfGivesItsBytesBack) {
    constexpr int kSide = 512;
    // A frame takes 512 * 512 * 2 = 524288 bytes, large enough that one frame left behind stands
    // out from the small allocations around it.
    constexpr size_t kFrameBytes = kSide * kSide * 2;
    size_t before = StandIn().BytesHeld();
    {
        Object movie = Create();
        movie.Call<Object>("NewVideoTrack", kSide, kSide, 1).Call("AppendPicture", Picture('R'));
        for (int state = 0; state < 40; ++state) movie.Call("SetUndoEditState");
        for (int copy = 0; copy < 20; ++copy) {
            Select(movie, 0, 1);
            movie.Call("Copy");
            // A selection of no length makes each paste add a frame instead of replacing one, so
            // the twenty pastes alone must account for more than twenty frames while the movie is
            // open.
            Select(movie, 0, 0);
            movie.Call("Paste");
        }
        EXPECT_GT(StandIn().BytesHeld(), before + 20 * kFrameBytes);
    }
    // The block above has closed the movie, so less than one frame may remain of all the copies.
    EXPECT_LT(StandIn().BytesHeld(), before + kFrameBytes);

    qt::Handle disposed = qt::NewHandle(1);
    qt::DisposeHandle(disposed);
    qt::OwnedHandle made(qt::NewHandle(1));
    // As a new handle does not take the address of a disposed one, a stale handle cannot be
    // mistaken for a live one.
    EXPECT_NE(made.get(), disposed);
}

TEST_F(Lifetime, ObjectsMadeWithNewGiveZeroAndDoNothing) {
    for (const char* name : {"EditableMovie", "QTTrack", "QTVideoTrack", "QTSoundTrack", "QTUserData", "QTEffect",
                             "QTEffectSequence", "QTGraphicsExporter", "MoviePlayer"}) {
        EXPECT_EQ(MembersThatAnswer(host->New(name)), "") << name;
    }
}

TEST_F(Lifetime, ObjectsOfADeletedTrackGiveZeroAndDoNothing) {
    Object movie = Create();
    Object video = NewVideoTrack(movie, "R");
    Object sound = movie.Call<Object>("NewSoundTrack");
    // This is a second object for the same track. It takes no part in the deletion, yet it must
    // notice that its track is gone.
    Object sameVideo = movie.Call<Object>("VideoTrack", 1);
    video.Call("Delete");
    EXPECT_EQ(movie.Get<int>("TrackCount"), 1);
    // With the video track deleted, the sound track moves up to number 1. It is deleted through
    // yet another object, so `sound` is not told directly either.
    movie.Call<Object>("Track", 1).Call("Delete");

    for (const Object& track : {video, sameVideo, sound}) EXPECT_EQ(MembersThatAnswer(track), "");
    NewVideoTrack(movie).Call("AppendVideoTrackSegment", sameVideo, 0, 1, true, false);
    EXPECT_EQ(movie.Get<int>("TimeDuration"), 0);
}

TEST_F(Lifetime, AnUndoCanTakeATrackFromUnderItsObject) {
    Object movie = Film("R");
    // The state is stored before the second track exists, so restoring it removes that track while
    // `track` still refers to it.
    movie.Call("SetUndoEditState");
    Object track = NewVideoTrack(movie, "G");
    movie.Call("RestoreUndoEditState");
    EXPECT_EQ(MembersThatAnswer(track), "");
}

TEST_F(Lifetime, ObjectsMayBeReleasedInAnyOrder) {
    // The order starts sorted, so `next_permutation` goes through all 24 orders and then ends the
    // loop.
    std::array order{0, 1, 2, 3};
    do {
        // Elements of a braced list are initialized from left to right, so `objects[0]` is ready
        // when the later ones use it.
        Object objects[] = {Create(), NewVideoTrack(objects[0], "RG"), objects[0].Call<Object>("NewSoundTrack"),
                            objects[0].Get<Object>("UserData")};
        for (int index : order) {
            // An item is added before every release for as long as the user data object lives,
            // even after the movie object has gone, and each must still reach the file. In the
            // order 0, 1, 3, 2 the user data goes third, which makes three additions.
            if (objects[3]) objects[3].Call("AddUserData", "note", "x");
            objects[index] = nullptr;
        }
        int additions = std::ranges::find(order, 3) - order.begin() + 1;
        EXPECT_EQ(Frames(Open()), "RG");
        EXPECT_EQ(Open().Get<Object>("UserData").Call<int>("UserDataCount", "note"), additions);
    } while (std::ranges::next_permutation(order).found);
}

// The path of a folder item comes with a reference, which each call that takes a file lets go of once it has used it.
TEST_F(Lifetime, ThePathsOfFolderItemsAreLetGo) {
    {
        Object movie = Film("R");
        movie.Call("Flatten", Item("copy"), false, false, false);
        Object exporter = host->Call<Object>("GetQTGraphicsExporter", "BMP");
        ASSERT_TRUE(exporter);
        EXPECT_TRUE(exporter.Call<bool>("SavePicture", Item("frame.bmp"), Picture('R')));
        EXPECT_TRUE(Open("copy"));
        // An open that fails must let go of its path too, so it belongs among the calls made
        // before the host's counts are compared.
        EXPECT_FALSE(Open("missing"));
    }
    EXPECT_EQ(host->Live(), standin::LiveCounts());
}

TEST_F(Lifetime, NothingIsLeftOpenWhenTheHostCannotMakeAnObject) {
    Object movie = Film("R");
    Object sound = movie.Call<Object>("NewSoundTrack");
    // With 3D settings in place `Get3D` has something to give, so its nil below comes from the
    // host's refusal and not from a lack of settings.
    sound.Call("Set3D", host->New("QT3DAudio"));

    host->RefuseInstances(true);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(Create("other"));
    EXPECT_FALSE(movie.Call<Object>("Track", 1));
    EXPECT_FALSE(movie.Call<Object>("VideoTrack", 1));
    EXPECT_FALSE(movie.Call<Object>("SoundTrack", 2));
    EXPECT_FALSE(movie.Call<Object>("NewSoundTrack"));
    EXPECT_FALSE(NewVideoTrack(movie));
    EXPECT_FALSE(movie.Get<Object>("UserData"));
    EXPECT_FALSE(sound.Call<Object>("Get3D"));
    EXPECT_FALSE(host->Call<Object>("GetQTGraphicsExporter", "BMP"));
    EXPECT_FALSE(host->Call<Object>("GetQTSMPTEEffect", 1));
    // The one open file belongs to `movie`. The refused `Open` and `Create` must have closed
    // theirs, although no object was made that could do so later.
    EXPECT_EQ(StandIn().Live().at("file"), 1);
}

}  // namespace
}  // namespace qz::test
