// What a walk through a text costs the host's text functions that count characters. Each test walks a text of N and
// of four times N characters in one run, and counts the bytes that the counting reads: a walk that costs what it walks
// reads about four times as many for the longer one, and one that counts from the start at each step sixteen times. A
// search whose pattern has a letter other than ASCII reads the text in upper case, and making that counts too.
// Each step's answer is checked against the characters that the text was made of.

#include <gtest/gtest.h>

#include <functional>

#include "standin/host/Host.h"

namespace qz::standin {
namespace {

constexpr int kCharacters = 2'000;  // long enough to be kept
constexpr int kGrowth = 4;
constexpr double kMostRatio = 5;

// ASCII, or letters of two, three and four bytes among bytes that begin no whole character: the lead of one cut
// short, a trail byte alone, and an over-long form. Each entry is one character of the text that they make.
const std::vector<std::string> kASCII = {"w", "o", "r", "d", " ", "a", "n", "d", " ", "m", "o", "r", "e", " "};
const std::vector<std::string> kOthers = {"a", "é", " ", "日",   "\xE6", "\x97", "b",    "😀",    "\x80",
                                          "c", " ", "ж", "\xF0", "\x9F", "d",    "\xC0", "\x80", " "};

template <typename Result = void, typename... Arguments>
Result CallEntry(const char* name, Arguments... arguments) {
    return Host::Current().FindEntry(name).As<Result(Arguments...)>()(arguments...);
}

// The text of `count` characters, each of which it keeps too.
struct Walked {
    Walked(const std::vector<std::string>& cycle, int count) {
        for (int i = 0; i < count; ++i) {
            characters.push_back(cycle[i % cycle.size()]);
            offsets.push_back(bytes.size());
            bytes += characters.back();
        }
        offsets.push_back(bytes.size());
        text = CallEntry<HostString*>("ZOVABuildString", bytes.data(), int32_t(bytes.size()));
        CallEntry("ZOVASetStringEncoding", text, UTF8Encoding);
    }
    ~Walked() { CallEntry("ZOVAUnlockString", text); }

    int Count() const { return characters.size(); }

    // Characters `first` to `last`, from 1.
    std::string_view Piece(int first, int last) const {
        return std::string_view(bytes).substr(offsets[first - 1], offsets[last] - offsets[first - 1]);
    }

    // Where the next of these characters is at or after `start`, or 0.
    int Next(int start, std::string_view character = " ") const {
        for (int i = start; i <= Count(); ++i) {
            if (characters[i - 1] == character) return i;
        }
        return 0;
    }

    std::vector<std::string> characters;
    std::string bytes;
    std::vector<size_t> offsets;  // where each character begins, and the end
    HostString* text;
};

// Takes the text that an entry handed over.
std::string Taken(HostString* string) {
    std::string bytes(HostString::View(string));
    CallEntry("ZOVAUnlockString", string);
    return bytes;
}

std::string Mid(const Walked& walked, int start, int length) {
    return Taken(CallEntry<HostString*>("StringDBCSMid3", walked.text, start, length));
}

int InStr(const Walked& walked, int start, std::string_view pattern) {
    HostString* found = CallEntry<HostString*>("ZOVABuildString", pattern.data(), int32_t(pattern.size()));
    CallEntry("ZOVASetStringEncoding", found, UTF8Encoding);
    int at = CallEntry<int32_t>("StringDBCSInStr", start, walked.text, found);
    CallEntry("ZOVAUnlockString", found);
    return at;
}

using Walk = std::function<void(const Walked&)>;

struct WalkCase {
    const char* name;
    Walk walk;
};

// Word by word, as a script does it: the next space with InStr, and the word before it with Mid.
void ByWords(const Walked& walked) {
    int start = 1;
    for (int found; (found = InStr(walked, start, " ")) != 0; start = found + 1) {
        ASSERT_EQ(found, walked.Next(start));
        ASSERT_EQ(Mid(walked, start, found - start), walked.Piece(start, found - 1));
    }
    ASSERT_EQ(walked.Next(start), 0);
}

const WalkCase kWalks[] = {
    {"Mid, forwards",
     [](const Walked& walked) {
         for (int i = 1; i <= walked.Count(); ++i) ASSERT_EQ(Mid(walked, i, 1), walked.characters[i - 1]) << i;
     }},
    {"Mid, backwards",
     [](const Walked& walked) {
         for (int i = walked.Count(); i >= 1; --i)
             ASSERT_EQ(Mid(walked, i, 2), walked.Piece(i, std::min(i + 1, walked.Count()))) << i;
     }},
    {"InStr from each character",
     [](const Walked& walked) {
         for (int i = 1; i <= walked.Count(); ++i) ASSERT_EQ(InStr(walked, i, " "), walked.Next(i)) << i;
     }},
    {"InStr and Mid, word by word", ByWords},
    // The text is searched in upper case.
    {"InStr of a letter that is not ASCII",
     [](const Walked& walked) {
         for (int i = 1; i <= walked.Count(); ++i) ASSERT_EQ(InStr(walked, i, "Ж"), walked.Next(i, "ж")) << i;
     }},
    {"Len",
     [](const Walked& walked) {
         for (int i = 1; i <= walked.Count(); ++i)
             ASSERT_EQ(CallEntry<int32_t>("StringDBCSLen", walked.text), walked.Count());
     }},
    {"Left",
     [](const Walked& walked) {
         for (int i = 1; i <= walked.Count(); ++i) {
             ASSERT_EQ(Taken(CallEntry<HostString*>("StringDBCSLeft", walked.text, i)), walked.Piece(1, i)) << i;
         }
     }},
    {"Right",
     [](const Walked& walked) {
         for (int i = 1; i <= walked.Count(); ++i) {
             std::string right = Taken(CallEntry<HostString*>("StringDBCSRight", walked.text, walked.Count() - i + 1));
             ASSERT_EQ(right, walked.Piece(i, walked.Count())) << i;
         }
     }},
};

class TextWalk : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(host.Live(), LiveCounts()); }

    uint64_t BytesVisitedBy(const Walk& walk, const std::vector<std::string>& cycle, int count) {
        Walked walked(cycle, count);
        uint64_t before = host.Texts().BytesVisited();
        walk(walked);
        return host.Texts().BytesVisited() - before;
    }

    Host host;
};

TEST_F(TextWalk, CostsInProportionToTheCharactersWalked) {
    for (const WalkCase& walk : kWalks) {
        for (const auto* cycle : {&kASCII, &kOthers}) {
            SCOPED_TRACE(std::string(walk.name) + (cycle == &kASCII ? ", ASCII" : ", not ASCII"));
            uint64_t fewer = BytesVisitedBy(walk.walk, *cycle, kCharacters);
            uint64_t more = BytesVisitedBy(walk.walk, *cycle, kGrowth * kCharacters);
            EXPECT_LE(more, kMostRatio * std::max<uint64_t>(fewer, 1));
        }
    }
}

// Asked at places that jump about, forwards and back, past either end and across the bytes that begin no whole
// character, each answer is what the characters make. A text of ASCII alone is answered from its start, and is cut
// at its end as any other.
TEST_F(TextWalk, AnswersFromWhicheverPlaceItKnows) {
    for (const auto* cycle : {&kASCII, &kOthers}) {
        SCOPED_TRACE(cycle == &kASCII ? "ASCII" : "not ASCII");
        Walked walked(*cycle, kCharacters);
        int count = walked.Count();
        auto piece = [&](int64_t first, int64_t last) {
            first = std::max<int64_t>(first, 1);
            last = std::min<int64_t>(last, count);
            return first > last ? std::string_view() : walked.Piece(first, last);
        };
        constexpr int kAsks = 2'000;
        for (int ask = 0; ask < kAsks; ++ask) {
            int at = (ask * 7919) % (count + 3) - 1;  // from -1 to two past the end
            int length = ask % 5;
            SCOPED_TRACE("at " + std::to_string(at) + ", length " + std::to_string(length));
            ASSERT_EQ(Mid(walked, at, length), piece(at, int64_t{at} + length - 1));
            ASSERT_EQ(Taken(CallEntry<HostString*>("StringDBCSRight", walked.text, at)), piece(count - at + 1, count));
            ASSERT_EQ(Taken(CallEntry<HostString*>("StringDBCSLeft", walked.text, at)), piece(1, at));
            ASSERT_EQ(InStr(walked, at, " "), walked.Next(std::max(at, 1)));
        }
    }
}

// The host's entry that tags a string writes the tag in place, and the text is then read as what it says it is: here
// Windows Latin 1, in which each byte is a character.
TEST_F(TextWalk, CountsATextAnewWhenItsTagChanges) {
    Walked walked(kOthers, kCharacters);
    auto length = [&] { return CallEntry<int32_t>("StringDBCSLen", walked.text); };
    EXPECT_EQ(length(), kCharacters);
    CallEntry("ZOVASetStringEncoding", walked.text, UnknownEncoding);
    EXPECT_EQ(length(), int(walked.bytes.size()));
    EXPECT_EQ(Mid(walked, 2, 1), "Ã");
}

}  // namespace
}  // namespace qz::standin
