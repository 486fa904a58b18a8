// korv --explain: the positions of the command line, or with none the lines
// of standard input, each explained in text or as JSON. It writes through
// the C library's own streams, not through the dialogue's console.
#pragma once

#include <cstdio>
#include <vector>

namespace korv::explain {

// The sizes are the command line's words, read as one line. Returns the exit
// status: 0, 2 when a position was refused (each refusal is a line on
// `errors`, and the other positions are still explained), 1 when the output
// could not be written.
int RunExplain(const std::vector<const char*>& sizes, bool json, int width, std::FILE* input,
               std::FILE* output, std::FILE* errors);

}  // namespace korv::explain
