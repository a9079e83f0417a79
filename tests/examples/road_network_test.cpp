// The road-network example folder's programs, run as a contest system runs them: the validator
// on valid and broken tests and on the folder's tests and invalid inputs, the checker on right,
// wrong and malformed answers and on a wrong jury answer, the generators for reproducible, valid
// output, and the solutions for the verdicts the folder expects of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/harness.h"
#include "tests/common/problem_folder.h"

namespace {

// A program of the folder, as the examples' project builds it: road_<name>.
std::string program(const std::string& name) { return std::string(EXAMPLES_DIR) + "/road_" + name; }

// Four vertices: 1-2 (1), 2-4 (1), 1-4 (5), 1-3 (2), and a heavier copy of 2-4.
const std::string kTest = "4 5\r\n1 2 1\r\n2 4 1\r\n1 4 5\r\n1 3 2\r\n4 2 7\r\n";

TEST(RoadValidator, AcceptsAValidTestAndNamesWhatIsWrong) {
    struct Case {
        const char* title;
        std::string input;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {"valid", kTest, 0, "", ""},
        {"no roads at all", "3 0\r\n", 0, "", ""},
        {"vertex beyond n", "3 1\r\n1 4 2\r\n", 3,
         "FAIL Integer parameter [name=road[1]] equals to 4, violates the range [1, 3] (stdin)\n",
         "First byte not accepted: line 2, column 3\n"},
        {"a loop", "3 1\r\n2 2 9\r\n", 3, "FAIL road 1 joins vertex 2 to itself\n", ""},
        {"LF line ends", "3 1\n1 2 2\n", 3, "FAIL Expected EOLN (stdin)\n",
         "First byte not accepted: line 1, column 4\n"},
        {"a road missing", "3 2\r\n1 2 2\r\n", 3,
         "FAIL Unexpected end of file - token expected (stdin)\n",
         "First byte not accepted: line 3, column 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const harness::Result r = harness::run(program("validator"), {}, c.input);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(RoadChecker, JudgesAnswersAndTheJury) {
    struct Case {
        const char* title;
        std::string output, answer;
        int status;
        std::string out;
    };
    const std::string shortest = "2\r\n3\r\n1 2 4\r\n";
    const std::vector<Case> cases = {
        {"shortest path", shortest, shortest, 0, "ok length 2\n"},
        {"another shortest path, LF ends", "2\n3\n1 2 4\n", shortest, 0, "ok length 2\n"},
        {"a longer path", "5\n2\n1 4\n", shortest, 1, "wrong answer length 5, the shortest is 2\n"},
        {"a road that is not there", "4\n3\n1 3 4\n", shortest, 1,
         "wrong answer no road between 3 and 4\n"},
        {"a wrong sum", "3\n3\n1 2 4\n", shortest, 1, "wrong answer the path is 2 long, not 3\n"},
        {"not ending at n", "1\n2\n1 2\n", shortest, 1,
         "wrong answer the path goes from 1 to 2, not from 1 to 4\n"},
        {"no path claimed", "-1\n", shortest, 1,
         "wrong answer no path claimed, the jury has one of length 2\n"},
        {"malformed", "two\n", shortest, 2,
         "wrong output format Expected integer, but \"two\" found\n"},
        {"extra output", shortest + "0\n", shortest, 2,
         "wrong output format Extra information in the output file\n"},
        {"jury's path longer than the contestant's", shortest, "5\n2\n1 4\n", 3,
         "FAIL the contestant's path of 2 beats the jury's 5\n"},
        {"jury's path broken", shortest, "4\n3\n1 3 4\n", 3,
         "FAIL no road between 3 and 4 (answer.txt)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string dir = harness::makeTempDir();
        harness::writeFile(dir + "/input.txt", kTest);
        harness::writeFile(dir + "/output.txt", c.output);
        harness::writeFile(dir + "/answer.txt", c.answer);
        const harness::Result r =
            harness::run(program("checker"), {"input.txt", "output.txt", "answer.txt"}, "", dir);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
    }
    // No path at all, and both say so.
    const std::string dir = harness::makeTempDir();
    harness::writeFile(dir + "/input.txt", "3 1\r\n1 2 4\r\n");
    harness::writeFile(dir + "/output.txt", "-1\n");
    harness::writeFile(dir + "/answer.txt", "-1\n");
    const harness::Result r =
        harness::run(program("checker"), {"input.txt", "output.txt", "answer.txt"}, "", dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ok no path\n");
}

TEST(RoadFolder, ValidatorAcceptsItsTestsAndRejectsItsInvalidInputs) {
    problem_folder::expectValidatorJudgesFolder(program("validator"), ROAD_FOLDER);
}

TEST(RoadFolder, ValidatorRejectsEveryTextMutationOfItsTests) {
    problem_folder::expectValidatorRejectsTextMutations(program("validator"), ROAD_FOLDER);
}

// The folder reads as the problem it means: its tests in the groups that its expected results
// count, every solution with its score, Dijkstra the reference, both generators there.
TEST(RoadFolder, ReadsAsTheProblemItMeans) {
    const package_build::Problem problem = package_build::loadProblem(ROAD_FOLDER);
    EXPECT_EQ(problem.short_name, "road_network");
    EXPECT_EQ(problem.reference.name, "accepted/dijkstra");
    EXPECT_EQ(problem_folder::groupLines(problem),
              (std::vector<std::string>{"sample 1-1 0 all", "small 2-11 40 all",
                                        "large 12-15 60 each gated"}));
    EXPECT_EQ(
        problem_folder::expectedScores(problem),
        (std::vector<std::string>{"accepted/dijkstra 100", "time_limit_exceeded/bellman_ford 70",
                                  "wrong_answer/greedy 0"}));
    std::vector<std::string> generators;
    for (const auto& generator : problem.generators) generators.push_back(generator.first);
    EXPECT_EQ(generators, (std::vector<std::string>{"chain", "gen"}));
}

TEST(RoadGenerator, SameCommandLineSameBytesAndValid) {
    const std::vector<std::vector<std::string>> lines = {{"6", "10", "100"},
                                                         {"6", "10", "100", "other"},
                                                         {"1000", "999", "1000000000"},
                                                         {"50", "20", "3"}};
    std::vector<std::string> outputs;
    for (const std::vector<std::string>& args : lines) {
        SCOPED_TRACE(args.size() > 3 ? args[3] : args[0]);
        const harness::Result first = harness::run(program("gen"), args);
        const harness::Result again = harness::run(program("gen"), args);
        ASSERT_EQ(first.status, 0);
        EXPECT_EQ(first.out, again.out);
        const harness::Result valid = harness::run(program("validator"), {}, first.out);
        EXPECT_EQ(valid.status, 0) << valid.out;
        outputs.push_back(first.out);
    }
    EXPECT_NE(outputs[0], outputs[1]);  // a further word changes the seed
    EXPECT_EQ(outputs[0].substr(0, 6), "6 10\r\n");
    const harness::Result usage = harness::run(program("gen"), {"5"});
    EXPECT_EQ(usage.status, 3);
}

TEST(RoadChain, OnePathThroughEveryVertexReproducibly) {
    for (const char* n : {"2", "7", "1000"}) {
        SCOPED_TRACE(n);
        const harness::Result first = harness::run(program("chain"), {n, "50"});
        ASSERT_EQ(first.status, 0) << first.out << first.err;
        EXPECT_EQ(harness::run(program("chain"), {n, "50"}).out, first.out);
        EXPECT_NE(harness::run(program("chain"), {n, "50", "other"}).out, first.out);
        EXPECT_EQ(harness::run(program("validator"), {}, first.out).status, 0);
        EXPECT_EQ(first.out.substr(0, first.out.find('\r')),
                  std::string(n) + " " + std::to_string(std::stoi(n) - 1));
        // The shortest path is the only one, and it visits all n vertices.
        const harness::Result path = harness::run(program("dijkstra"), {}, first.out);
        const size_t second_line = path.out.find('\n') + 1;
        EXPECT_EQ(path.out.substr(second_line, path.out.find('\n', second_line) - second_line), n);
    }
    EXPECT_EQ(harness::run(program("chain"), {"5"}).status, 3);
}

// The verdicts that problem.yaml expects, on tests chosen to show each: the greedy walk fails
// where a light road leads astray and passes on a tree, Bellman-Ford passes where shortest paths
// are short and runs out of time on a long chain; the reference's answers prove themselves.
TEST(RoadSolutions, GetTheirVerdicts) {
    problem_folder::expectVerdicts({program("dijkstra"), program("checker")}, ROAD_FOLDER,
                                   {
                                       {"greedy", "data/secret/04-light-detour.in", "WA"},
                                       {"greedy", "data/secret/05-heaviest.in", "WA"},
                                       {"greedy", "gen 10 20 100 2", "WA"},
                                       {"greedy", "gen 1000 999 1000000000", "OK"},
                                       {"greedy", "data/secret/03-unreachable.in", "OK"},
                                       {"bellman_ford", "gen 100000 200000 1000000000", "OK"},
                                       {"bellman_ford", "chain 1000 1000000000", "OK"},
                                       {"bellman_ford", "chain 100000 1000000000 1", "TL"},
                                   },
                                   program);
}

}  // namespace
