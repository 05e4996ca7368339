#include <gtest/gtest.h>

#include <utility>

#include "support/Reports.h"

namespace qz::test {
namespace {

Reports& ShownReports() {
    static Reports reports;
    return reports;
}

class UnexpectedReportCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        for (const std::string& report : TakeReports()) ADD_FAILURE() << "Unexpected report: " << report;
    }
};

}  // namespace

Reports TakeReports() { return std::exchange(ShownReports(), {}); }

void RecordMessageBox(const char* caption, const char* text) {
    EXPECT_STREQ(caption, "Assertion failed");
    ShownReports().push_back(text);
}

}  // namespace qz::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qz::test::InterceptMessageBoxes();
    testing::UnitTest::GetInstance()->listeners().Append(new qz::test::UnexpectedReportCheck);
    return RUN_ALL_TESTS();
}
