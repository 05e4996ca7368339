/*
 * Checks how a plugin finds its host's entries by name, with a map in place of the host. Resolve
 * logs each name it is asked for and looks it up in the map, so a test fills the map and then
 * compares the log. The last test needs neither.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hostapi/HostEntries.h"

namespace qz::host {
namespace {

using Log = std::vector<std::string>;

class Plugin : public testing::Test {
protected:
    // Both are static, so what one test leaves would reach the next.
    void SetUp() override {
        entries.clear();
        log.clear();
    }

    static void* Resolve(const char* name) {
        log.push_back(name);
        // An unknown name is added with a null pointer, which is how the host lacks an entry.
        return entries[name];
    }

    static inline std::map<std::string, void*> entries;
    static inline Log log;
};

TEST_F(Plugin, TellsItsVersionFirstIfTheHostListens) {
    StartPlugin(Resolve, [] { log.push_back("register"); });
    entries["RegisterPluginVersion"] = reinterpret_cast<void*>(+[](int32_t v) { log.push_back(std::to_string(v)); });
    StartPlugin(Resolve, [] { log.push_back("register"); });
    EXPECT_EQ(log, (Log{"RegisterPluginVersion", "register", "RegisterPluginVersion", "5", "register"}));
}

TEST_F(Plugin, AsksForAnEntryUntilTheHostHasIt) {
    // The callback drops the requests made at the start, which leaves those for Scale.
    StartPlugin(Resolve, [] { log.clear(); });
    HostEntry<double(double, int32_t)> scale("Scale");
    EXPECT_EQ(scale(1.5, 2), 0.0);
    EXPECT_EQ(scale(1.5, 2), 0.0);
    EXPECT_EQ(log, Log(2, "Scale"));

    entries["Scale"] = reinterpret_cast<void*>(+[](double x, int32_t n) { return x * n; });
    EXPECT_EQ(scale(1.5, 2), 3.0);
    EXPECT_EQ(scale(1.5, 4), 6.0);
    EXPECT_EQ(log, Log(3, "Scale"));
}

TEST(HostValues, ReadOnlyWhatTheHostDefines) {
    EXPECT_FALSE(IsTrue(HostBoolean{0xABCD00}));
    EXPECT_TRUE(IsTrue(HostBoolean{2}));
    EXPECT_STREQ(HostString::Text(nullptr), "");

    int32_t object[12] = {};
    // 40 bytes are ten int32_t, hence object[10].
    HostClassDefinition definition = {.dataOffset = 40};
    EXPECT_EQ(&ClassInstanceData<int32_t>(reinterpret_cast<HostObject*>(object), definition), &object[10]);
}

}  // namespace
}  // namespace qz::host
