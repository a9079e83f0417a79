#include "tools/stages/judged_outputs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/common/harness.h"

namespace fs = std::filesystem;
using package_build::JudgedOutputs;
using package_build::OutputJudgement;
using package_build::Verdict;

namespace {

struct JudgedOutputsTest : ::testing::Test {
    const fs::path folder = harness::makeTempDir();
    JudgedOutputs judged;
    JudgedOutputsTest() { judged.keepIn(folder / "kept"); }
    fs::path write(const std::string& name, const std::string& bytes) {
        harness::writeFile((folder / name).string(), bytes);
        return folder / name;
    }
    std::optional<OutputJudgement> find(const fs::path& output, const char* test = "1.dat",
                                        bool with_exports = true) {
        return judged.find(folder / test, folder / "1.ans", output, with_exports).judgement;
    }
    // Keeps output as judged on test 1.
    void add(const fs::path& output, bool with_exports, OutputJudgement judgement) {
        judged.add(judged.find(folder / "1.dat", folder / "1.ans", output, with_exports), output,
                   std::move(judgement));
    }
};

OutputJudgement wrongAnswer() {
    OutputJudgement judgement{Verdict::WA, "wrong answer segment 2", std::nullopt};
    judgement.exported.emplace();
    judgement.exported->ejudge = package_export::ejudgeWrongAnswer;
    judgement.exported->cms_message = "segment 2";
    return judgement;
}

// The same bytes are found again, also once the first output's run folder is gone; different
// bytes, another test or another use of the exports are not.
TEST_F(JudgedOutputsTest, FindsOnlyTheSameBytesForTheSameTest) {
    // Longer than one read, so that bytes past the first chunk count too.
    const std::string big(200000, '7');
    const fs::path first = write("first.out", big + "\n");
    add(first, true, wrongAnswer());
    fs::remove(first);

    const std::optional<OutputJudgement> again = find(write("same.out", big + "\n"));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->verdict, Verdict::WA);
    EXPECT_EQ(again->message, "wrong answer segment 2");
    ASSERT_TRUE(again->exported.has_value());
    EXPECT_EQ(again->exported->ejudge, package_export::ejudgeWrongAnswer);
    EXPECT_EQ(again->exported->cms_message, "segment 2");

    const fs::path same = folder / "same.out";
    EXPECT_FALSE(find(same, "2.dat")) << "another test";
    EXPECT_FALSE(find(same, "1.dat", false)) << "judged without the exports";
    EXPECT_FALSE(find(write("last.out", big + "8"))) << "the last byte differs";
    EXPECT_FALSE(find(write("longer.out", big + "\n\n"))) << "one byte more";
    EXPECT_FALSE(find(write("shorter.out", big))) << "one byte less";
    EXPECT_FALSE(find(folder / "missing.out")) << "cannot be read";
}

// Two outputs of the same size and hash, made to collide: only a full comparison tells them
// apart, so that no solver can pass its output off as another's.
TEST_F(JudgedOutputsTest, ComparesTheBytesWhereTheHashesAgree) {
    auto word = [](const char* eight) {
        uint64_t value = 0;
        std::memcpy(&value, eight, 8);
        return value;
    };
    const uint64_t a1 = word("0\n0\n2\n3\n"), a2 = word("0\n0\n0\n0\n"), b1 = word("1\n0\n2\n3\n");
    const uint64_t b2 = a2 ^ JudgedOutputs::step(JudgedOutputs::kHashStart, a1) ^
                        JudgedOutputs::step(JudgedOutputs::kHashStart, b1);
    std::string a(16, '\0'), b(16, '\0');
    std::memcpy(&a[0], &a1, 8);
    std::memcpy(&a[8], &a2, 8);
    std::memcpy(&b[0], &b1, 8);
    std::memcpy(&b[8], &b2, 8);
    const fs::path right = write("right.out", a), crafted = write("crafted.out", b);
    ASSERT_NE(a, b);
    ASSERT_EQ(JudgedOutputs::printOf(right), JudgedOutputs::printOf(crafted));

    add(right, true, OutputJudgement{Verdict::OK, "ok", std::nullopt});
    EXPECT_TRUE(find(right));
    EXPECT_FALSE(find(crafted));
}

// Outputs are kept until they would hold more than the bound; those after it are judged anew.
TEST_F(JudgedOutputsTest, KeepsNoMoreThanItsBound) {
    judged.keepIn(folder / "kept", 1000);
    const std::string half(500, 'x');
    const OutputJudgement ok{Verdict::OK, "ok", std::nullopt};
    const fs::path first = write("first.out", half), second = write("second.out", half + "y"),
                   third = write("third.out", "small");
    for (const fs::path& output : {first, second, third}) add(output, false, ok);
    EXPECT_TRUE(find(first, "1.dat", false));
    EXPECT_FALSE(find(second, "1.dat", false)) << "over the bound with the first";
    EXPECT_TRUE(find(third, "1.dat", false));
}

}  // namespace
