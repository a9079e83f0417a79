// Checker of the segments problem: every answer must be a minimal container of its segment, or
// 0 exactly where no segment contains it. Answers are not unique, so the jury's answer is only
// checked by the same rules, never compared with.
#include <malloc.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "checker/judge.h"
#include "korvex.h"

namespace {

// Exactly n answers, in any layout; the stream's own errors cover malformed and missing ones.
std::vector<int64_t> readAnswers(InStream& stream, size_t n) {
    std::vector<int64_t> answers(n);
    for (int64_t& a : answers) a = stream.readInt();
    return answers;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The judge frees its sorting arrays just before the answers take as much memory again. Kept
    // by the allocator (16 MiB is above any array here) instead of returned, the pages are not
    // mapped and cleared anew, which cost a tenth of a large test's time.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    setName("segments: a minimal container or 0 for every segment");
    registerChecker(argc, argv);

    const int n = inStream.readInt(1, 100000, "n");
    std::vector<judge::Segment> segments(static_cast<size_t>(n));
    for (judge::Segment& s : segments) {
        s.l = inStream.readInt(-1000000000, 1000000000, "l");
        s.r = inStream.readInt(s.l + 1, 1000000000, "r");
    }
    const judge::Judge judge(std::move(segments));

    // A wrong jury file must not cost the contestant anything: errors on the answer stream end
    // as failures naming the file.
    const std::vector<int64_t> juryAnswers = readAnswers(ansStream, judge.segments().size());
    judge::Finding jury = judge.check(juryAnswers);
    if (jury.fault != judge::Fault::none)
        ansStream.quit(_wrong_answer,
                       "jury's answer is wrong: " + judge::describe(judge.segments(), jury));
    if (!ansStream.eofAfterBlanks())
        ansStream.quit(_presentation_error, "Extra information in the answer file");

    // Where the contestant agrees with the checked jury answer nothing is left to check.
    judge::Finding finding =
        judge.check(readAnswers(outStream, judge.segments().size()), &juryAnswers);
    if (finding.fault != judge::Fault::none)
        quit(_wrong_answer, judge::describe(judge.segments(), finding));
    quitf(_accepted, "n = %d: every answer is a minimal container, or 0 where none exists", n);
}
