// The one reader of /proc/<pid>/stat: a command name may hold blanks and parentheses.
#include "runner/process_stat.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The name runs to the last parenthesis: "7 (a) Z 1 2) Z 1 7 7 ..." gives "a) Z 1 2", then state
// Z. User time is the eleventh number after the state, here 250, and system time the next, 50.
TEST(ProcessStat, ReadsTheFieldsAfterTheLastParenthesis) {
    struct Case {
        const char* text;
        bool parsed;
        const char* name;
        char state;
        unsigned long long utime, stime, cutime, cstime;
    };
    // A text may end right after cstime, as in "with blank"; "cut" stops two numbers earlier and
    // is refused whole.
    const Case cases[] = {
        {"42 (sh) S 1 42 42 0 -1 4194560 100 0 0 0 7 3 11 13 20 0 1 0", true, "sh", 'S', 7, 3, 11,
         13},
        {"7 (a) Z 1 2) Z 1 7 7 0 -1 0 0 0 0 0 250 50 0 0 20 0", true, "a) Z 1 2", 'Z', 250, 50, 0,
         0},
        {"9 (with blank) R 1 9 9 0 -1 0 0 0 0 0 1 2 3 4", true, "with blank", 'R', 1, 2, 3, 4},
        {"9 (cut) R 1 9 9 0 -1 0 0 0 0 0 1 2", false, "", 0, 0, 0, 0, 0},
        {"9 no name R 1 9 9 0 -1 0 0 0 0 0 1 2 3 4", false, "", 0, 0, 0, 0, 0},
        {"", false, "", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<runner::ProcessStat> stat = runner::parseProcessStat(c.text);
        ASSERT_EQ(stat.has_value(), c.parsed);
        // A refused text has no fields to read, so the zeros in its row are never compared.
        if (!stat) continue;
        EXPECT_EQ(stat->name, c.name);
        EXPECT_EQ(stat->state, c.state);
        EXPECT_EQ(stat->utime, c.utime);
        EXPECT_EQ(stat->stime, c.stime);
        EXPECT_EQ(stat->cutime, c.cutime);
        EXPECT_EQ(stat->cstime, c.cstime);
    }
    // This process, read for real: running, with the name its program file has.
    const std::optional<runner::ProcessStat> own = runner::readProcessStat(getpid());
    ASSERT_TRUE(own.has_value());
    // R because the process is on a CPU while it reads its own entry.
    EXPECT_EQ(own->state, 'R');
    // Depends on the test binary's file name, so renaming the binary means changing this too.
    EXPECT_EQ(own->name, "test_runner");
}

}  // namespace
