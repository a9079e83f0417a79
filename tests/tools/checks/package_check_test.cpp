/*
 * Tests how a table of checks is run stage by stage, and how the package's own checks decide
 * whether they apply. Scripted checks with preset answers go into a table, and runChecks takes it
 * with a stage and a context that carries the problem, the tests, their bounds and the thread
 * pool. The pool has to be set in the context before the checks are run. Each scripted check
 * counts its runs, so the tests can tell a check that was passed over from one that ran. The last
 * test asks the real table for its answers without running any check.
 */
#include "tools/checks/package_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "tools/checks/bounds_reached.h"
#include "tools/checks/check_table.h"
#include "tools/core/error.h"

using namespace package_build;

namespace {

// A check whose answers the test chooses; its run counts itself and leaves key and title empty,
// which the loop fills in.
class Scripted : public PackageCheck {
public:
    Scripted(std::string key, CheckStage stage, CheckUse use, bool throws = false)
        : key_(std::move(key)), stage_(stage), use_(std::move(use)), throws_(throws) {}
    std::string key() const override { return key_; }
    std::string title() const override { return key_ + " title"; }
    CheckStage stage() const override { return stage_; }
    // The context is ignored: the answer is fixed when the check is made, so a test of the loop
    // does not depend on any problem's settings.
    CheckUse use(const CheckContext&) const override { return use_; }
    CheckResult run(const CheckContext& context) const override {
        // Counted before the throw, so a run that fails counts as well.
        ++runs;
        if (throws_) throw Error(key_ + " failed");
        CheckResult result;
        // The number of tests in the summary shows that the caller's context reached the check.
        result.summary = "ran on " + std::to_string(context.tests.size()) + " tests";
        return result;
    }
    // Mutable because run is const, and atomic because the pool may run several checks on
    // different threads.
    mutable std::atomic<int> runs{0};

private:
    std::string key_;
    CheckStage stage_;
    CheckUse use_;
    bool throws_;
};

// Owns the scripted checks and hands out references to them, so a test can read the counts after
// the loop has run.
struct Table {
    CheckTable table;
    Scripted& add(std::string key, CheckStage stage, CheckUse use, bool throws = false) {
        table.push_back(std::make_unique<Scripted>(std::move(key), stage, std::move(use), throws));
        // The reference stays good when the table grows: the vector moves its pointers, not the
        // checks they own. The cast is sound because the element was created as a Scripted just
        // above.
        return static_cast<Scripted&>(*table.back());
    }
};

// One loop, one off path: the stage's checks in the table's order, off ones said so without
// running, absent ones left out, those of the other stage untouched.
TEST(PackageChecks, TheLoopRunsTheStagesChecksInOrderWithOneOffPath) {
    Table t;
    Scripted& first = t.add("first", CheckStage::tests, CheckUse::run());
    Scripted& later = t.add("later", CheckStage::runs, CheckUse::run());
    Scripted& off = t.add("off", CheckStage::tests, CheckUse::off("no such folder"));
    Scripted& absent = t.add("absent", CheckStage::tests, CheckUse::absent());
    Scripted& last = t.add("last", CheckStage::tests, CheckUse::run());
    const Problem problem;
    // Three default records are enough, since the scripted checks look at nothing but their
    // number.
    const std::vector<TestRecord> tests(3);
    const std::vector<TestBounds> bounds;
    CheckContext context(problem, tests, bounds);
    TaskPool pool(2);
    context.pool = &pool;

    const std::vector<CheckResult> results = runChecks(t.table, CheckStage::tests, context);
    // Of the five checks, "absent" leaves no result and "later" belongs to the other stage, which
    // leaves three. ASSERT guards the indexing below.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].key, "first");
    EXPECT_EQ(results[0].title, "first title");
    EXPECT_EQ(results[0].status(), "ok");
    EXPECT_EQ(results[0].summary, "ran on 3 tests");
    EXPECT_EQ(results[1].key, "off");
    EXPECT_EQ(results[1].status(), "off");
    EXPECT_EQ(results[1].summary, "off (no such folder)");
    EXPECT_EQ(results[2].key, "last");
    EXPECT_EQ(first.runs + last.runs, 2);
    // Counts cannot be negative, so a sum of 0 proves that none of the three ran.
    EXPECT_EQ(off.runs + absent.runs + later.runs, 0);

    // The same table and context serve the second stage, and the result holds that stage's check
    // alone, without those of the first run.
    const std::vector<CheckResult> after = runChecks(t.table, CheckStage::runs, context);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].key, "later");
    EXPECT_EQ(later.runs, 1);
}

// A check on the tests that throws fails the pool; the others still run to their end.
TEST(PackageChecks, AFailingCheckOnTheTestsIsThrownOnceAllHaveEnded) {
    Table t;
    t.add("failing", CheckStage::tests, CheckUse::run(), true);
    // It stands after the failing check, so a loop that gave up at the first failure would leave
    // its count at 0.
    Scripted& other = t.add("other", CheckStage::tests, CheckUse::run());
    const Problem problem;
    const std::vector<TestRecord> tests;
    const std::vector<TestBounds> bounds;
    CheckContext context(problem, tests, bounds);
    TaskPool pool(2);
    context.pool = &pool;
    try {
        runChecks(t.table, CheckStage::tests, context);
        ADD_FAILURE() << "no failure";
    } catch (const Error& error) {
        // The message has to arrive as it was thrown, with nothing added on the way through the
        // pool.
        EXPECT_STREQ(error.what(), "failing failed");
    }
    EXPECT_EQ(other.runs, 1);
}

// The package's own table: whether each check applies, by the problem's settings and the build's
// options, as the report's sections say it.
TEST(PackageChecks, EachCheckOfTheTableSaysWhetherItApplies) {
    struct Case {
        const char* what;
        std::string limits_reached;
        std::vector<std::string> mutations;
        bool bounds_recorded;
        int stress_seeds;
        // key: "run", "off (why)" or "absent"
        std::vector<std::pair<std::string, std::string>> uses;
    };
    const std::string no_record =
        "off (the validator wrote no record of its reads: a korvex validator writes one where it "
        "registers with registerValidation(argc, argv); for any other, checks.limits_reached: "
        "none)";
    // The second and third cases both lack recorded bounds but give different reasons: a setting
    // that asks for no bounds is named before the missing record is. The two also show that
    // time_margins runs whatever these settings are.
    const Case cases[] = {
        {"bounds asked and recorded, stress seeds",
         "bounds",
         {"text"},
         true,
         1,
         {{"invalid_tests", "off (the problem has no folder of invalid inputs, /nowhere)"},
          {"mutations", "run"},
          {"bounds_reached", "run"},
          {"time_margins", "run"},
          {"stress", "run"}}},
        {"bounds asked, none recorded; no rules, no seeds",
         "bounds",
         {},
         false,
         0,
         {{"invalid_tests", "off (the problem has no folder of invalid inputs, /nowhere)"},
          {"mutations", "off (the problem names no rules)"},
          {"bounds_reached", no_record},
          {"time_margins", "run"},
          {"stress", "off (--stress N runs N seeds of new tests)"}}},
        {"none",
         "",
         {"text"},
         false,
         0,
         {{"invalid_tests", "off (the problem has no folder of invalid inputs, /nowhere)"},
          {"mutations", "run"},
          {"bounds_reached", "off (checks.limits_reached is none)"},
          {"time_margins", "run"},
          {"stress", "off (--stress N runs N seeds of new tests)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Problem problem;
        // The path must not exist on the machine that runs the test, since each case expects the
        // check of invalid inputs to be off for want of this folder.
        problem.invalid_inputs = "/nowhere";
        problem.checks.limits_reached = c.limits_reached;
        problem.checks.mutations = c.mutations;
        const std::vector<TestRecord> tests(2);
        std::vector<TestBounds> bounds(2);
        // The case says whether bounds were recorded and the field says whether they are missing,
        // hence the negation. Both tests get the same value.
        for (TestBounds& test : bounds) test.missing = !c.bounds_recorded;
        CheckContext context(problem, tests, bounds);
        context.settings.stress_seeds = c.stress_seeds;
        std::vector<std::pair<std::string, std::string>> uses;
        for (const std::unique_ptr<PackageCheck>& check : packageChecks()) {
            const CheckUse use = check->use(context);
            // Turns each answer into the text used in the cases. The pairs are collected in the
            // table's order, so a check that is added, removed or moved also fails the comparison.
            uses.push_back({check->key(), use.kind == CheckUse::Kind::runs ? "run"
                                          : use.kind == CheckUse::Kind::off
                                              ? "off (" + use.why + ")"
                                              : "absent"});
        }
        EXPECT_EQ(uses, c.uses);
    }
}

}  // namespace
