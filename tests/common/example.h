// The problem's five-segment example and what every solver writes for it, byte for byte, with
// the checker's verdict on that answer file. Segment 3 has two crossing minimal containers
// (segments 1 and 2), so correct solvers may differ.
#pragma once

#include <string>

#include "tests/common/segments.h"

namespace segtest {

const Segments kExample = {{1, 10}, {2, 12}, {3, 5}, {3, 4}, {13, 14}};
const std::string kExampleTest = "5\r\n1 10\r\n2 12\r\n3 5\r\n3 4\r\n13 14\r\n";
const std::string kExampleReference = "0\n0\n2\n3\n0\n";  // the reference solver's answer file

struct ExampleRun {
    const char* solver;
    const char* output;   // segments.out
    const char* err;      // standard error
    const char* checked;  // the checker's message on output; "" for accepted
};

const ExampleRun kExampleRuns[] = {
    {"solve_sweep_set", "0\n0\n2\n3\n0\n", "", ""},
    {"solve_orders", "0\n0\n2\n3\n0\n", "", ""},
    {"solve_orders_alt", "0\n0\n1\n3\n0\n", "", ""},
    // When segment 1 closes at 10, segment 2 still lies in front of it: one step.
    {"solve_sweep_list_a", "0\n0\n2\n3\n0\n", "1\n", ""},
    // Segment 4 closed at the front at 4, long before segment 5 opened at 13, yet is named.
    {"solve_sweep_list_b", "0\n0\n2\n3\n4\n", "",
     "segment 5 (13, 14): answer 4 (3, 4) does not contain it; no segment contains it, expected 0"},
    {"solve_sweep_list_c", "0\n0\n3\n4\n0\n", "",
     "segment 3 (3, 5): answer 3 is the segment itself"},
    {"solve_sweep_list_d", "0\n0\n2\n3\n0\n", "", ""},
    {"solve_sweep_list_e", "0\n0\n2\n3\n3\n", "",
     "segment 5 (13, 14): answer 3 (3, 5) does not contain it; no segment contains it, expected 0"},
    {"solve_sweep_list_f", "0 0 2 3 0", "", ""},
    {"solve_shortest", "0 0 1 3 0 ", "", ""},
    {"solve_pairs", "0\n0\n1\n3\n0\n", "", ""},
    {"solve_triples", "0\n0\n1\n3\n0\n", "", ""},
};

}  // namespace segtest
