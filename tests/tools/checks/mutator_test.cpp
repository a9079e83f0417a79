// What the mutations check reads from a problem's mutator: its list of rules and a rule's list of
// variants, each line held to the protocol, and the command that runs it again.
#include "tools/checks/mutator.h"

#include <gtest/gtest.h>

using namespace package_build;

namespace {

TEST(Mutator, ReadsItsRulesAndRefusesAListOutsideTheProtocol) {
    // One vector serves all the calls, so each parse has to replace what the one before left in
    // it.
    std::vector<MutatorRule> rules;
    // An empty Refusal means success. The last line may lack its line end, and only the first
    // blank separates, so the description "the count 0" keeps its own blanks.
    EXPECT_FALSE(parseMutatorRules("swapped l and r swapped\nzero_count the count 0", rules));
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1].key, "zero_count");
    EXPECT_EQ(rules[1].description, "the count 0");
    // An empty listing is a valid list of no rules, and it must clear the two read before.
    EXPECT_FALSE(parseMutatorRules("", rules));
    EXPECT_TRUE(rules.empty());
    const std::pair<const char*, const char*> refused[] = {
        {"swapped\n", "line 1, \"swapped\": expected KEY DESCRIPTION"},
        {"a b\nbad-key x\n", "line 2, \"bad-key x\": expected KEY DESCRIPTION"},
        {"a b\n\n", "line 2, \"\": expected KEY DESCRIPTION"},
        {"a one\na two\n", "line 2, \"a two\": the rule a is listed twice"},
    };
    for (const auto& [listing, why] : refused) {
        const Refusal refusal = parseMutatorRules(listing, rules);
        ASSERT_TRUE(refusal) << listing;
        EXPECT_EQ(refusal->rfind(why, 0), 0u) << *refusal;
        // A refused list leaves nothing behind, even where the first line was good, as in "a b"
        // followed by "bad-key x".
        EXPECT_TRUE(rules.empty()) << listing;
    }
}

TEST(Mutator, ReadsAListOfVariantsAndRefusesOneOutsideTheProtocol) {
    std::vector<MutatorVariant> variants;
    EXPECT_FALSE(parseMutatorVariants("a.dat reject 3 0\nb accept 0 12", variants));
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0].file, "a.dat");
    EXPECT_FALSE(variants[0].must_accept);
    EXPECT_EQ(variants[0].line, 3);
    EXPECT_TRUE(variants[1].must_accept);
    EXPECT_EQ(variants[1].column, 12);
    // The names are std::string because one holds a NUL: the explicit length 15 counts it and the
    // final line end, where a C string would stop after "a". The number 1234567890 would fit a
    // 32-bit int and is refused all the same. Two blanks in a row are refused too.
    const std::pair<std::string, const char*> refused[] = {
        {"a reject 3\n", "expected FILE accept|reject LINE COLUMN"},
        {"a valid 3 0\n", "expected FILE accept|reject LINE COLUMN"},
        {"a reject -1 0\n", "expected FILE accept|reject LINE COLUMN"},
        {"a reject 3 1234567890\n", "expected FILE accept|reject LINE COLUMN"},
        {"a  reject 3 0\n", "expected FILE accept|reject LINE COLUMN"},
        {"../a reject 3 0\n", "the file must be a plain name in the folder"},
        {".. reject 3 0\n", "the file must be a plain name in the folder"},
        {std::string("a\0b reject 3 0\n", 15), "the file must be a plain name in the folder"},
        {"a reject 3 0\na accept 1 0\n", "the file a is listed twice"},
    };
    for (const auto& [listing, why] : refused) {
        const Refusal refusal = parseMutatorVariants(listing, variants);
        ASSERT_TRUE(refusal) << listing;
        // The reason is searched for anywhere in the message, since the message need not start
        // with it.
        EXPECT_NE(refusal->find(why), std::string::npos) << *refusal;
        EXPECT_TRUE(variants.empty()) << listing;
    }
}

TEST(Mutator, ItsCommandRunsInAFreshFolderWithEachArgumentOneWord) {
    EXPECT_EQ(mutatorCommand("/p/mutator", {"swapped", "7", "/t/007.dat", "."}),
              "cd \"$(mktemp -d)\" && /p/mutator swapped 7 /t/007.dat .");
    // A word with a blank is put in single quotes. An apostrophe closes the quotes, stands escaped
    // and opens them again, so it's becomes 'it'\''s' in the shell.
    EXPECT_EQ(mutatorCommand("/my dir/m", {"it's"}),
              "cd \"$(mktemp -d)\" && '/my dir/m' 'it'\\''s'");
}

}  // namespace
