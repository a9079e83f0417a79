// test_plan_header PROBLEM_YAML HEADER: writes the test plan of problem.yaml (its tests: and
// groups:) as the constants that problem/test_plan.h includes, problem/test_plan_data.h, for the
// programs that have the plan built in (the valuer, the tests, the benchmarks). The plan is written
// once, in problem.yaml; this runs at build time, so a compiled program never reads YAML.
//
// Only what the valuer can score exactly as the package build does is written: groups that follow
// one another, 100 points in all, a group scored each whose points split evenly, and gates the
// valuer's single threshold expresses (every gated group requires exactly the groups worth points
// that are not gated, each scored all). Anything else fails with the line of problem.yaml, and the
// build with it.
#include <yaml-cpp/yaml.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct PlanError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const YAML::Node& node, const std::string& what) {
    const YAML::Mark mark = node.IsDefined() ? node.Mark() : YAML::Mark::null_mark();
    throw PlanError(mark.is_null() ? what : "line " + std::to_string(mark.line + 1) + ": " + what);
}

std::string text(const YAML::Node& node, const std::string& what) {
    if (!node.IsScalar()) fail(node, what + " must be a text");
    return node.Scalar();
}

int whole(const YAML::Node& node, const std::string& what) {
    int value = 0;
    char extra = 0;
    if (!node.IsScalar() || std::sscanf(node.Scalar().c_str(), "%d %c", &value, &extra) != 1)
        fail(node, what + " must be a whole number");
    return value;
}

// A C++ string literal of text, which holds no quote or backslash in a plan.
std::string literal(const std::string& text) {
    if (text.find_first_of("\"\\\n") != std::string::npos)
        throw PlanError("a generator's arguments hold a quote, a backslash or a line end: " + text);
    return "\"" + text + "\"";
}

struct Source {
    int first = 0, last = 0;
    std::string program, args;  // empty for a hand-made file
    std::string shown;          // the file or the command, for the header's comment
};

struct Group {
    std::string name;
    int first = 0, last = 0;  // 0 until a test names it
    int points = 0;
    bool each = false;
    std::vector<size_t> require;
    YAML::Node node;
};

struct Plan {
    std::vector<Source> sources;
    std::vector<Group> groups;
    int tests = 0;
};

size_t groupNamed(const Plan& plan, const std::string& name) {
    for (size_t g = 0; g < plan.groups.size(); ++g)
        if (plan.groups[g].name == name) return g;
    return plan.groups.size();
}

void readGroups(const YAML::Node& groups, Plan& plan) {
    if (!groups || !groups.IsMap() || groups.size() == 0)
        fail(groups, "groups: must map each group's name to its points");
    for (const auto& entry : groups) {
        Group group;
        group.name = text(entry.first, "a group's name");
        group.node = entry.first;
        const YAML::Node& settings = entry.second;
        if (!settings.IsNull() && !settings.IsMap())
            fail(settings, "group " + group.name + ": its settings must be a map");
        if (settings["points"]) group.points = whole(settings["points"], "points");
        if (settings["scoring"]) {
            const std::string scoring = text(settings["scoring"], "scoring");
            if (scoring != "all" && scoring != "each")
                fail(settings["scoring"], "scoring must be all or each");
            group.each = scoring == "each";
        }
        if (const YAML::Node required = settings["require_pass"]) {
            if (!required.IsSequence()) fail(required, "require_pass must be a list of groups");
            for (const YAML::Node& name : required) {
                const size_t g = groupNamed(plan, text(name, "require_pass"));
                if (g == plan.groups.size())
                    fail(name, "require_pass names " + name.Scalar() + ", no group before it");
                group.require.push_back(g);
            }
        }
        plan.groups.push_back(group);
    }
}

// The tests in plan order, each in its group; a group's tests follow one another.
void readTests(const YAML::Node& tests, Plan& plan) {
    if (!tests || !tests.IsSequence() || tests.size() == 0)
        fail(tests, "tests: must list the tests, test 1 first");
    for (const YAML::Node& entry : tests) {
        Source source;
        source.first = plan.tests + 1;
        if (entry["file"]) {
            source.last = source.first;
            source.shown = text(entry["file"], "file");
        } else if (entry["generate"] && entry["files"]) {
            source.shown = text(entry["generate"], "generate");
            std::istringstream words(source.shown);
            words >> source.program;
            std::getline(words >> std::ws, source.args);
            int first = 0;
            char dash = 0, extra = 0;
            if (std::sscanf(text(entry["files"], "files").c_str(), "%d %c %d %c", &first, &dash,
                            &source.last, &extra) != 3 ||
                dash != '-' || first != source.first || source.last < first)
                fail(entry["files"], "files must be the range FIRST-LAST from test " +
                                         std::to_string(source.first));
            if (source.program.empty() || source.args.empty())
                fail(entry["generate"], "generate needs the generator and its arguments");
        } else {
            fail(entry, "the built-in plan knows a test of file: or of generate: with files:");
        }
        const size_t g = groupNamed(plan, text(entry["group"], "group"));
        if (g == plan.groups.size()) fail(entry["group"], "group names no group of groups:");
        Group& group = plan.groups[g];
        if (group.first == 0) {
            group.first = source.first;
            if (g > 0 && plan.groups[g - 1].last != source.first - 1)
                fail(entry["group"], "group " + group.name + " begins here, after a test of " +
                                         "a later group or before any of " +
                                         plan.groups[g - 1].name +
                                         ": the groups' tests follow one another in their order");
        } else if (group.last != source.first - 1) {
            fail(entry["group"], "group " + group.name + "'s tests must follow one another");
        }
        group.last = source.last;
        plan.tests = source.last;
        plan.sources.push_back(source);
    }
}

// What the valuer cannot score as the package build does is refused.
void checkScoring(const Plan& plan) {
    int points = 0;
    std::vector<size_t> gate;  // the groups worth points that are not gated
    for (size_t g = 0; g < plan.groups.size(); ++g) {
        const Group& group = plan.groups[g];
        if (group.first == 0) fail(group.node, "group " + group.name + " has no tests");
        const int tests = group.last - group.first + 1;
        if (group.each && group.points % tests != 0)
            fail(group.node, "group " + group.name + " is scored each, and its " +
                                 std::to_string(group.points) + " points do not split evenly " +
                                 "over its " + std::to_string(tests) + " tests");
        points += group.points;
        if (group.require.empty() && group.points > 0) gate.push_back(g);
    }
    if (points != 100)
        fail(YAML::Node(), "the groups' points add up to " + std::to_string(points) + ", not 100");
    if (plan.groups.back().last != plan.tests)
        fail(YAML::Node(), "the last group must end at the last test");
    for (const Group& group : plan.groups) {
        if (group.require.empty()) continue;
        if (group.require != gate)
            fail(group.node, "group " + group.name +
                                 ": the valuer opens its gate once the groups worth points that "
                                 "are not gated pass, so require_pass must name exactly those");
        for (size_t g : gate)
            if (plan.groups[g].each)
                fail(group.node, "group " + group.name + " requires " + plan.groups[g].name +
                                     ", which is scored each");
    }
}

std::string header(const Plan& plan) {
    std::ostringstream out;
    out << "// Made at build time by test_plan_header from problem/problem.yaml, the one place\n"
           "// of the test plan: change that file, not this one.\n"
           "#pragma once\n\n"
           "namespace test_plan {\n\n"
        << "inline constexpr int kTestCount = " << plan.tests << ";\n\n"
        << "inline constexpr Source kSources[] = {\n";
    for (const Source& source : plan.sources) {
        out << "    {" << source.first << ", " << source.last << ", ";
        if (source.program.empty())
            out << "nullptr, nullptr";
        else
            out << literal(source.program) << ", " << literal(source.args);
        out << "},  // " << source.shown << "\n";
    }
    out << "};\n\n"
        << "inline constexpr Group kGroups[] = {\n";
    for (size_t g = 0; g < plan.groups.size(); ++g) {
        const Group& group = plan.groups[g];
        out << "    {" << g + 1 << ", " << group.first << ", " << group.last << ", " << group.points
            << ", " << (group.each ? "Scoring::perTest" : "Scoring::wholeGroup") << ", "
            << (group.require.empty() ? "false" : "true") << "},  // " << group.name << "\n";
    }
    out << "};\n\n"
        << "}  // namespace test_plan\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: test_plan_header PROBLEM_YAML HEADER\n", stderr);
        return 2;
    }
    try {
        const YAML::Node root = YAML::LoadFile(argv[1]);
        Plan plan;
        readGroups(root["groups"], plan);
        readTests(root["tests"], plan);
        checkScoring(plan);
        const std::string text = header(plan);
        // Written only when it changes, so that an edit elsewhere in problem.yaml rebuilds nothing.
        std::ifstream old(argv[2], std::ios::binary);
        std::ostringstream old_text;
        old_text << old.rdbuf();
        if (old && old_text.str() == text) return 0;
        old.close();
        std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) throw PlanError(std::string("cannot write ") + argv[2]);
    } catch (const YAML::Exception& error) {
        std::fprintf(stderr, "test_plan_header: %s: %s\n", argv[1], error.what());
        return 1;
    } catch (const PlanError& error) {
        std::fprintf(stderr, "test_plan_header: %s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
