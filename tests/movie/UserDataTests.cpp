/*
 * Writes text and binary items into a movie's user data by way of the scripting methods and reads
 * them back, once from the reopened movie and once after allocations were made to fail. Read does
 * the checking for the first test: it hands the getter a string that is already filled, so a
 * missing item can be told from one that was found.
 */
#include "movie/MovieFixture.h"

namespace qz::test {
namespace {

using namespace std::string_literals;

class UserData : public MovieTest {
protected:
    // The variable holds a string already, which a successful read must release and a failed one must leave.
    template <typename... Region>
    static std::string Read(const Object& items, const char* type, int index, Region... region) {
        const char* method = sizeof...(region) ? "GetUserDataText" : "GetUserData";
        CountedString value = standin::Value("untouched").As<CountedString>();
        standin::Host::Current().Ledger()->Enter(value);
        bool found = items.Call<bool>(method, type, index, &value, region...);
        // Flag and string must agree: text that is still "untouched" means that nothing was found,
        // and changed text must have been reported.
        EXPECT_EQ(found, value.View() != "untouched");
        return std::string(value.View());
    }
};

TEST_F(UserData, ItemsSurviveSavingWithAllTheirBytes) {
    Object items = Film("R").Get<Object>("UserData");
    for (const std::string& value : {"first"s, "a\0b\xFF"s, ""s}) items.Call("AddUserData", "ab", value);
    // The type counts up to four characters and is padded with spaces, so this names the same type
    // as "ab". The later items move down by one, hence the count of 2 and the miss at index 3.
    items.Call("RemoveUserData", "ab  and more", 1);
    items.Call("SetUserDataText", "name", 1, "Film", 0);
    items.Call("SetUserDataText", "name", 1, "Pelicula", 8);
    items = nullptr;

    items = Open().Get<Object>("UserData");
    EXPECT_EQ(items.Call<int>("UserDataCount", "ab  "), 2);
    EXPECT_EQ(Read(items, "ab", 1), "a\0b\xFF"s);
    EXPECT_EQ(Read(items, "ab", 2), "");
    EXPECT_EQ(Read(items, "ab", 3), "untouched");
    EXPECT_EQ(Read(items, "name", 1, 0), "Film");
    EXPECT_EQ(Read(items, "name", 1, 8), "Pelicula");
    EXPECT_EQ(Read(items, "name", 1, 3), "untouched");

    CountedString empty;
    EXPECT_TRUE(items.Call<bool>("GetUserData", "name", 1, &empty));
}

TEST_F(UserData, NothingIsWrittenUnlessTheWholeValueFits) {
    Object items = Create().Get<Object>("UserData");
    for (const char* routine : {"NewHandle", "SetHandleSize"}) {
        StandIn().FailNext(routine, 2);
        items.Call("AddUserData", "", "value");
        items.Call("SetUserDataText", "", 1, "value", 0);
    }
    EXPECT_EQ(items.Call<int>("UserDataCount", "    "), 0);
}

}  // namespace
}  // namespace qz::test
