// The --new template's programs, run as the package build runs them: the validator on the
// template's tests and invalid inputs, the checker on right, wrong and malformed answers and on a
// jury that misses a pair, the generator for reproducible, valid tests of both kinds, and the
// solutions for the verdicts that problem.yaml expects of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/harness.h"
#include "tests/common/problem_folder.h"

namespace {

// A program of the template by its place there ("output_validator/checker"), or a generator by
// the name a test plan gives it ("gen").
std::string program(const std::string& place) {
    const bool generator = place.find('/') == std::string::npos;
    return std::string(TEMPLATE_BIN) + (generator ? "/generators/" : "/") + place;
}

const std::string kValidator = "input_validators/validator";
const std::string kChecker = "output_validator/checker";
const std::string kLookup = "submissions/accepted/lookup";

TEST(TemplateValidator, AcceptsItsTestsAndRejectsItsInvalidInputs) {
    problem_folder::expectValidatorJudgesFolder(program(kValidator), TEMPLATE_DIR);
}

TEST(TemplateValidator, RejectsEveryTextMutationOfItsTests) {
    problem_folder::expectValidatorRejectsTextMutations(program(kValidator), TEMPLATE_DIR);
}

TEST(TemplateChecker, JudgesAnswersAndTheJury) {
    // 2 + 7 and 11 + -2 are both 9; 4 + 5 is 9 too, but 4 occurs once.
    const std::string test = "6 9\r\n2 7 11 -2 4 5\r\n";
    struct Case {
        const char* title;
        std::string test, output, answer;
        int status;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"the jury's pair", test, "1 2\n", "1 2\n", 0, "ok a pair\n"},
        {"another pair, the other way round", test, "4 3", "1 2\n", 0, "ok a pair\n"},
        {"a pair that does not add up", test, "1 3\n", "1 2\n", 1,
         "wrong answer a[1] + a[3] = 13, not 9\n"},
        {"one position twice", test, "2 2\n", "1 2\n", 1, "wrong answer i and j are both 2\n"},
        {"no pair claimed", test, "0\n", "1 2\n", 1,
         "wrong answer no pair claimed, but there is one\n"},
        {"a position beyond n", test, "1 7\n", "1 2\n", 2,
         "wrong output format Integer parameter [name=j] equals to 7, violates the range [1, "
         "6]\n"},
        {"one position only", test, "1\n", "1 2\n", 2,
         "wrong output format Unexpected end of file - int32 expected\n"},
        {"extra output", test, "1 2 3\n", "1 2\n", 2,
         "wrong output format Extra information in the output file\n"},
        {"no pair, and both say so", "2 3\r\n1 1\r\n", "0\n", "0\n", 0, "ok no pair\n"},
        {"a pair the jury missed", test, "1 2\n", "0\n", 3,
         "FAIL the contestant found a pair, the jury none\n"},
        {"the jury's pair broken", test, "1 2\n", "1 1\n", 3,
         "FAIL i and j are both 1 (answer.txt)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string dir = harness::makeTempDir();
        harness::writeFile(dir + "/input.txt", c.test);
        harness::writeFile(dir + "/output.txt", c.output);
        harness::writeFile(dir + "/answer.txt", c.answer);
        const harness::Result r =
            harness::run(program(kChecker), {"input.txt", "output.txt", "answer.txt"}, "", dir);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(TemplateGenerator, SameCommandLineSameBytesValidAndOfItsKind) {
    struct Case {
        std::vector<std::string> args;
        std::string answer;  // the reference's answer, where a kind fixes it; else any pair
    };
    const std::vector<Case> cases = {
        {{"2", "1", "none"}, "0\n"},
        {{"1000", "1000000000", "none"}, "0\n"},
        {{"1000", "1000000000", "none", "2"}, "0\n"},
        {{"2", "1", "half"}, "0\n"},
        {{"1000", "1000000000", "half"}, "0\n"},
        {{"2", "5", "random"}, "1 2\n"},
        {{"1000", "10", "random"}, ""},
        {{"1000", "1000000000", "random", "1"}, ""},
    };
    std::vector<std::string> outputs;
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += " " + arg;
        SCOPED_TRACE(line);
        const harness::Result first = harness::run(program("gen"), c.args);
        ASSERT_EQ(first.status, 0) << first.out << first.err;
        EXPECT_EQ(harness::run(program("gen"), c.args).out, first.out);
        EXPECT_EQ(first.out.substr(0, c.args[0].size() + 1), c.args[0] + " ");
        const harness::Result valid = harness::run(program(kValidator), {}, first.out);
        EXPECT_EQ(valid.status, 0) << valid.out;
        const harness::Result answer = harness::run(program(kLookup), {}, first.out);
        if (!c.answer.empty()) {
            EXPECT_EQ(answer.out, c.answer);
        } else {
            EXPECT_NE(answer.out, "0\n");
        }
        outputs.push_back(first.out);
    }
    EXPECT_NE(outputs[1], outputs[2]);  // a further word changes the seed
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"5", "5"}, {"1", "5", "random"}, {"5", "0", "none"}, {"5", "5", "other"}})
        EXPECT_EQ(harness::run(program("gen"), wrong).status, 3) << wrong[0];
}

// The verdicts that problem.yaml expects, on tests chosen to show each: the lookup that forgets
// its one condition fails where a value is half of s (with any seed of the kind made for it, as
// the build's stress tests draw them), all pairs passes where a pair comes early
// and runs out of time where none exists; the reference's answers prove themselves.
TEST(TemplateSolutions, GetTheirVerdicts) {
    const std::string wrong = "submissions/wrong_answer/same_index";
    const std::string slow = "submissions/time_limit_exceeded/all_pairs";
    problem_folder::expectVerdicts({program(kLookup), program(kChecker)}, TEMPLATE_DIR,
                                   {
                                       {wrong, "data/secret/02-half.in", "WA"},
                                       {wrong, "data/secret/03-no-pair.in", "WA"},
                                       {wrong, "gen 1000 1000000000 half 7", "WA"},
                                       {wrong, "data/sample/01.in", "OK"},
                                       {wrong, "gen 200000 1000 random", "OK"},
                                       {slow, "data/secret/03-no-pair.in", "OK"},
                                       {slow, "gen 1000 1000000000 none", "OK"},
                                       {slow, "gen 1000 1000000000 half", "OK"},
                                       {slow, "gen 200000 1000 random", "OK"},
                                       {slow, "gen 200000 1000000000 none 1", "TL"},
                                   },
                                   program);
}

}  // namespace
