// The mutations of the tests by the segments problem's mutator against the real validator and
// against copies that each forget one rule (one lets an empty line through at the end, one a
// repeated segment); mutators that break their protocol; the choice of sets and rules.
#include <gtest/gtest.h>

#include <set>

#include "tests/common/harness.h"
#include "tests/tools/checks/check_support.h"
#include "tools/checks/mutations.h"
#include "tools/checks/text_mutations.h"

using namespace package_build;
using namespace check_support;

namespace {

// The section's record of the rule with that key.
Json ruleRecord(const CheckResult& result, const std::string& key) {
    for (const Json& rule : result.details.at("rules"))
        if (rule.at("rule") == key) return rule;
    // ADD_FAILURE records the failure and carries on, so a value must still be returned; the null
    // Json then differs from the record the caller expects.
    ADD_FAILURE() << "no rule " << key;
    return Json();
}

TEST(Mutations, TheRealValidatorRejectsEveryVariant) {
    TaskPool pool(4);
    // The kept folder is a path that does not exist yet, so the test can tell whether the check
    // created it. With nothing to keep, it must not.
    const std::string work = harness::makeTempDir(), keep = harness::makeTempDir() + "/kept";
    const CheckResult result = checkMutations(handMadeTests(), segmentsChoice(), work, keep,
                                              kValidator, validatorAt(kValidator), pool);
    // The messages are compared with an empty list, not just counted, so a failure prints what the
    // check found.
    EXPECT_EQ(whats(result.problems), std::vector<std::string>{});
    EXPECT_EQ(whats(result.warnings), std::vector<std::string>{});
    EXPECT_FALSE(harness::fileExists(keep));
    EXPECT_EQ(result.details.at("rules").size(), 17u);
    // The variants of a rule and those judged as expected are counted apart; equal numbers mean
    // that the validator rejected each one.
    EXPECT_EQ(ruleRecord(result, "last_line_dropped"),
              (Json{{"rule", "last_line_dropped"},
                    {"description", "the last segment dropped with the count one lower"},
                    {"variants", 6},
                    {"as_expected", 6}}));
    // Nothing of the mutator's folders is left.
    EXPECT_EQ(harness::filesBelow(work).size(), 0u);
}

// A variant the check cannot write is a failure, not a variant the validator "rejected" for want
// of a file.
TEST(Mutations, AVariantThatCannotBeWrittenFailsTheCheck) {
    TaskPool pool(1);  // the tests in turn: the first one's variant is the one that fails
    // The folder's parent exists but the folder itself is not created, so the first attempt to
    // write a variant into it fails.
    const std::string missing = harness::makeTempDir() + "/missing";
    try {
        // A default choice means the built-in text rules, as the cases of the rule sets further
        // down show, so no mutator is needed to get as far as the first write.
        checkMutations(handMadeTests(), MutationChoice{}, missing, missing + "/kept", kValidator,
                       validatorAt(kValidator), pool);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        // The name of a variant's file is made of the test's number in three digits, the rule's
        // key, and the line and column of the change. The message ends with the system's reason.
        EXPECT_EQ(std::string(error.what()), "cannot write " + missing +
                                                 "/001-text_leading_zero-line1-col1.dat: No such "
                                                 "file or directory");
    }
}

TEST(Mutations, AValidatorThatForgetsARuleFailsOnEveryTestWithTheVariantKept) {
    TaskPool pool(4);
    // The build passes the path of the faulty validator as a macro; as a std::string it can be
    // joined into the expected commands below.
    const std::string lax = LAX_VALIDATOR;
    const std::string work = harness::makeTempDir(), keep = harness::makeTempDir() + "/kept";
    const CheckResult result =
        checkMutations(handMadeTests(), segmentsChoice(), work, keep, lax, validatorAt(lax), pool);
    // ASSERT, not EXPECT, because the lines below index the problems; an empty list would be read
    // out of bounds.
    ASSERT_EQ(result.problems.size(), 6u) << result.summary;
    // Test 1 has five segments: its seventh line is the empty one.
    EXPECT_EQ(result.problems[0].what,
              "test 1, rule \"an empty line appended\", line 7: must be rejected, accepted");
    // The command feeds the kept copy to the validator, not the one in the work folder, so it can
    // still be run after the check has cleaned up. This variant has a line but no column, so its
    // name ends after the line.
    EXPECT_EQ(result.problems[0].reproduce,
              lax + " < " + keep + "/001-empty_line_appended-line7.dat");
    // The kept file must be the original test plus one CR LF, byte for byte; otherwise the command
    // would show something other than what was judged.
    EXPECT_EQ(harness::readFile(keep + "/001-empty_line_appended-line7.dat"),
              harness::readFile(std::string(SOURCE_DIR) + "/problem/tests/001.dat") + "\r\n");
    // The faulty copy differs from the real validator in one rule, so a problem under another rule
    // would mean that the check blames the wrong one.
    for (const CheckFinding& problem : result.problems)
        EXPECT_NE(problem.what.find("an empty line appended"), std::string::npos) << problem.what;

    // Without the duplicate check every repeated segment gets through, at every line tried.
    const std::string blind = DUPLICATE_BLIND_VALIDATOR;
    // This run is given the same kept folder as the one above, but the assertions after it read
    // its findings and not its files.
    const CheckResult repeated =
        checkMutations(handMadeTests(), segmentsChoice(), harness::makeTempDir(), keep, blind,
                       validatorAt(blind), pool);
    // None of the 15 variants is judged as expected, and each becomes a problem of its own:
    // problems are not merged by test or by rule.
    EXPECT_EQ(ruleRecord(repeated, "repeated"),
              (Json{{"rule", "repeated"},
                    {"description", "a segment repeated on the next line, the count one higher"},
                    {"variants", 15},
                    {"as_expected", 0}}));
    ASSERT_EQ(repeated.problems.size(), 15u);
    EXPECT_EQ(repeated.problems[0].what,
              "test 1, rule \"a segment repeated on the next line, the count one higher\", line 2: "
              "must be rejected, accepted");
}

// Mutators of a test of one line, "1\r\n0 5\r\n", each a shell script that keeps or breaks the
// protocol in one way; the real validator judges what they write.
TEST(Mutations, AMutatorThatBreaksItsProtocolIsAProblemWithTheCommandThatRunsItAgain) {
    // The test and the mutator's script share this folder; variants go to a separate work folder,
    // made anew for each case.
    const std::string folder = harness::makeTempDir();
    harness::writeFile(folder + "/001.dat", "1\r\n0 5\r\n");
    // Answers the call with --rules and exits there, so the branches appended after it see the
    // calls for a single rule only. The first word of each line is the key, the rest the
    // description.
    const std::string rules =
        "[ \"$1\" = --rules ] && { echo 'swap l and r swapped'; "
        "echo 'keep the test as it is'; exit 0; }\n";
    // A rule's variants as the protocol has them: swap's must be rejected, keep's accepted.
    const std::string good =
        "[ \"$1\" = swap ] && { printf '1\\r\\n5 0\\r\\n' > \"$4/s\"; echo 's reject 2 0'; exit 0; "
        "}\n"
        "[ \"$1\" = keep ] && { cp \"$3\" \"$4/k\"; echo 'k accept 0 0'; exit 0; }\n"
        "exit 1\n";
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> problems, warnings;
        // The total of variants over both rules. When swap breaks the protocol, keep's variant is
        // still made and judged, hence the 1 in those cases.
        size_t variants;
    };
    const std::string test = folder + "/001.dat";
    // A faulty branch is put between the rules and the good branches: it catches swap and exits,
    // so the good swap is not reached while keep works as before. In the second case the unchanged
    // test is listed as one to reject, so the validator's acceptance is the problem. Exit code 2
    // tells a test the mutator cannot take apart from a failed run: it gives a warning with the
    // text from standard error, not a problem.
    const Case cases[] = {
        {"keeps it", rules + good, {}, {}, 2},
        {"a variant judged otherwise than listed",
         rules + "[ \"$1\" = swap ] && { cp \"$3\" \"$4/s\"; echo 's reject 2 3'; exit 0; }\n" +
             good,
         {"test 1, rule \"l and r swapped\", line 2, column 3: must be rejected, accepted"},
         {},
         2},
        {"no list of rules",
         "echo 'no rules here' >&2; exit 1\n",
         {"mutator m --rules: failed (exit code 1: no rules here)"},
         {},
         0},
        {"a list of rules outside the protocol",
         "echo 'swap'\n",
         {"mutator m --rules: its list of rules, line 1, \"swap\": expected KEY DESCRIPTION, the "
          "key of letters, digits and _ and a blank"},
         {},
         0},
        {"a rule that fails",
         rules + "[ \"$1\" = swap ] && kill -9 $$\n" + good,
         {"test 1, rule \"l and r swapped\": mutator m: failed (killed by signal 9)"},
         {},
         1},
        {"a list of variants outside the protocol",
         rules + "[ \"$1\" = swap ] && { echo 's reject two 0'; exit 0; }\n" + good,
         {"test 1, rule \"l and r swapped\": mutator m: its list of variants, line 1, \"s reject "
          "two 0\": expected FILE accept|reject LINE COLUMN"},
         {},
         1},
        {"a variant listed and not written",
         rules + "[ \"$1\" = swap ] && { echo 'gone reject 2 0'; exit 0; }\n" + good,
         {"test 1, rule \"l and r swapped\": mutator m: listed gone, which it did not write as a "
          "file"},
         {},
         1},
        {"a test it cannot take apart",
         rules + "echo 'one segment is too few' >&2; exit 2\n",
         {},
         {"test 1: one segment is too few, so mutator m has no variants of it"},
         0},
    };
    TaskPool pool(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is overwritten for each case under the same name, so the expected commands
        // differ only in their arguments.
        harness::writeFile(folder + "/m", c.script);
        // The fields are the sets named, the rules to skip and the mutators by name. The set "m"
        // is found through the entry of that name added on the next line.
        MutationChoice choice{{"m"}, {}, {}};
        // The shell gets the script as an argument, so the file needs no execute permission for
        // the check to run it.
        choice.mutators["m"] = mutatorAt({"/bin/sh", folder + "/m"});
        const std::string keep = harness::makeTempDir() + "/kept";
        const CheckResult result = checkMutations({{1, test}}, choice, harness::makeTempDir(), keep,
                                                  kValidator, validatorAt(kValidator), pool);
        EXPECT_EQ(whats(result.problems), c.problems);
        EXPECT_EQ(whats(result.warnings), c.warnings);
        EXPECT_EQ(result.details.at("variants"), c.variants);
        // A run of the mutator is found again by its command; a variant by the validator's.
        for (const CheckFinding& finding : result.problems) {
            const bool of_mutator = finding.what.find("mutator m") != std::string::npos;
            // The --rules case has to come first, since its message also contains "mutator m".
            // Listing the rules involves no test, so that command has no further arguments. A
            // finding that does not name the mutator is about a variant, and its command runs the
            // validator on the kept file.
            if (finding.what.find("--rules") != std::string::npos)
                EXPECT_EQ(finding.reproduce, "cd \"$(mktemp -d)\" && " + folder + "/m --rules");
            else if (of_mutator)
                EXPECT_EQ(finding.reproduce,
                          "cd \"$(mktemp -d)\" && " + folder + "/m swap 1 " + test + " .");
            else
                EXPECT_EQ(finding.reproduce,
                          kValidator + " < " + keep + "/001-swap-line2-col3.dat");
        }
    }
}

TEST(Mutations, TheRulesAreThoseOfTheSetsNamedLessThoseSkipped) {
    TaskPool pool(2);
    std::vector<std::string> text;
    for (const MutationRule& rule : textRules()) text.push_back(rule.key);
    std::vector<std::string> segments;
    // A mutator's rules are known only by running it, so the expected keys are read from the
    // record of a small run on one test.
    const CheckResult listed =
        checkMutations({handMadeTests()[0]}, segmentsChoice(), harness::makeTempDir(),
                       KeepFolder("kept"), kValidator, validatorAt(kValidator), pool);
    for (const Json& rule : listed.details.at("rules")) segments.push_back(rule.at("rule"));
    // Stops here if the list is short, since erasing the first key of an empty list and popping
    // its last would be undefined.
    ASSERT_EQ(segments.size(), 17u);
    std::vector<std::string> both = text;
    both.insert(both.end(), segments.begin(), segments.end());
    // A rule is skipped by its key alone, so no key may stand in two sets.
    EXPECT_EQ(std::set<std::string>(both.begin(), both.end()).size(), both.size());
    // Skipping the first and the last rule shows that the ones between stay and keep their order.
    std::vector<std::string> some_segments = segments;
    some_segments.erase(some_segments.begin());  // crlf_to_lf
    some_segments.pop_back();                    // last_line_dropped
    MutationChoice text_and_segments = segmentsChoice();
    text_and_segments.sets = {"text", "segments"};
    struct Case {
        MutationChoice choice;
        std::vector<std::string> rules;
        size_t warnings;  // the LF test is not in the segments problem's layout
    };
    // Both sets are expected in the order in which the choice names them, text before segments.
    // The last case takes the final text rule off the list, which fits because text_empty_file
    // stands last there.
    const Case cases[] = {
        {MutationChoice{}, text, 0},
        {segmentsChoice(), segments, 1},
        {text_and_segments, both, 1},
        {segmentsChoice({"crlf_to_lf", "last_line_dropped"}), some_segments, 1},
        {{{"text"}, {"text_empty_file"}, {}},
         std::vector<std::string>(text.begin(), text.end() - 1),
         0},
    };
    const std::string folder = harness::makeTempDir();
    // With LF line ends the text rules can still change this test, whereas the segments mutator
    // turns it down. That is the one warning of each case that includes the segments set.
    harness::writeFile(folder + "/lf.dat", "2\n-3 4\n5 6\n");
    const std::vector<MutationInput> tests = {handMadeTests()[0], {2, folder + "/lf.dat"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.choice.sets) + " less " +
                     ::testing::PrintToString(c.choice.skip));
        const CheckResult result =
            checkMutations(tests, c.choice, harness::makeTempDir(), folder + "/kept", kValidator,
                           validatorAt(kValidator), pool);
        EXPECT_EQ(whats(result.problems), std::vector<std::string>{});
        EXPECT_EQ(result.warnings.size(), c.warnings);
        std::vector<std::string> rules;
        size_t variants = 0;
        for (const Json& rule : result.details.at("rules")) {
            rules.push_back(rule.at("rule"));
            // The per-rule counts are added up so that the total in the record can be checked
            // against them below.
            variants += rule.at("variants").get<size_t>();
        }
        // Comparing vectors checks the order of the rules as well as their names.
        EXPECT_EQ(rules, c.rules);
        // More variants than rules means that at least one rule produced several, so the run did
        // real work.
        EXPECT_GT(variants, c.rules.size());
        EXPECT_EQ(result.details.at("variants"), variants);
        // The words on both sides of the number make the match exact: " by 17 rules" is not found
        // in a summary that says 117.
        EXPECT_NE(result.summary.find(" by " + std::to_string(c.rules.size()) + " rules"),
                  std::string::npos)
            << result.summary;
    }
}

TEST(Mutations, AnUnknownSetOrRuleIsRefusedWithWhatWasExpected) {
    MutationChoice txt = segmentsChoice();
    txt.sets = {"txt"};
    // A mutator registered as "text" would make that name ambiguous between it and the built-in
    // set, so the choice is refused although the mutator itself works.
    MutationChoice named_text = segmentsChoice();
    named_text.mutators["text"] = named_text.mutators["segments"];
    struct Case {
        MutationChoice choice;
        std::string error;
    };
    // In the third case crlf_to_lf is a rule of the segments mutator, but only the text set is
    // named. Its rules are built in, so the mistake can be reported without running anything.
    const Case cases[] = {
        {txt, "unknown rule set \"txt\" (expected one of: text, segments)"},
        {{{"text", "text"}, {}, {}}, "rule set \"text\" named twice"},
        {{{"text"}, {"crlf_to_lf"}, {}},
         "unknown rule \"crlf_to_lf\" to skip (expected a rule of text: text_leading_zero, "
         "text_plus_sign, text_blank_at_line_start, text_blank_at_line_end, text_blank_doubled, "
         "text_tab_for_blank, text_other_line_end, text_final_line_end_removed, "
         "text_empty_line_appended, text_token_appended, text_nul_inserted, "
         "text_latin1_inserted, text_empty_file)"},
        {named_text, "mutator text has the name of a built-in rule set"},
    };
    TaskPool pool(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The message is available without running the check, and the check itself must refuse the
        // same choice with the same words.
        EXPECT_EQ(unknownMutationName(c.choice), c.error);
        try {
            checkMutations(handMadeTests(), c.choice, harness::makeTempDir(), KeepFolder("kept"),
                           kValidator, validatorAt(kValidator), pool);
            ADD_FAILURE() << "no failure";
        } catch (const Error& refused) {
            // One side is a std::string, so the texts are compared and not the pointers.
            EXPECT_EQ(refused.what(), c.error);
        }
    }
    // A mutator's rules are known once it lists them: a rule to skip waits for that, and one that
    // no set has then stops the check.
    MutationChoice skip = segmentsChoice({"text_plus_sign", "sideways"});
    // text_plus_sign belongs to a named set and must pass; "sideways" belongs to neither. The
    // message lists the sets in the order named here.
    skip.sets = {"segments", "text"};
    EXPECT_EQ(unknownMutationName(skip), std::nullopt);
    try {
        checkMutations(handMadeTests(), skip, harness::makeTempDir(), KeepFolder("kept"),
                       kValidator, validatorAt(kValidator), pool);
        ADD_FAILURE() << "no failure";
    } catch (const Error& refused) {
        const std::string what = refused.what();
        // A search that may match at position 0 only is a test of the prefix. The rest of the long
        // list of keys is left open, so a new rule does not break this test.
        EXPECT_EQ(what.rfind("checks.skip_mutations: unknown rule \"sideways\" to skip (expected a "
                             "rule of segments, text: crlf_to_lf, ",
                             0),
                  0u)
            << what;
    }
}

}  // namespace
