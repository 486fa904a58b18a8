#include "explain/explain_run.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "explain/explain_json.hpp"
#include "explain/explain_text.hpp"
#include "explain/explanation.hpp"

namespace korv::explain {
namespace {

struct Run {
  bool json;
  int width;
  std::FILE* output;
  std::FILE* errors;
  int explained = 0;
  bool refused = false;
};

// Explains one line's position, or names its refusal with where it was read.
// Each explanation is handed on whole, so that a reader at a terminal sees it
// as soon as the line is typed. Whether the output took it.
bool Explain(Run& run, const std::string& line, const std::string& where) {
  std::vector<int> piles;
  if (const std::string refusal = ReadPosition(line, piles); !refusal.empty()) {
    std::fprintf(run.errors, "korv: %s%s\n", where.c_str(), refusal.c_str());
    run.refused = true;
    return true;
  }
  const Explanation facts = ExplainPosition(piles);
  std::string text = run.json ? JsonOf(facts) + "\n" : TextOf(facts, run.width);
  // Explanations in text are set apart by an empty line.
  if (!run.json && run.explained > 0) text.insert(0, "\n");
  ++run.explained;
  std::fwrite(text.data(), 1, text.size(), run.output);
  return std::fflush(run.output) == 0;
}

}  // namespace

int RunExplain(const std::vector<const char*>& sizes, bool json, int width, std::FILE* input,
               std::FILE* output, std::FILE* errors) {
  Run run{json, width, output, errors};
  bool written = true;
  if (!sizes.empty()) {
    std::string line;
    for (const char* size : sizes) (line += size) += ' ';
    written = Explain(run, line, "");
  } else {
    // One position a line; a line with no size at all is passed over.
    std::string line;
    long number = 0;
    for (int c = std::fgetc(input); written && c != EOF; c = std::fgetc(input)) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      ++number;
      if (line.find_first_not_of(" \t,\r") != std::string::npos) {
        written = Explain(run, line, "line " + std::to_string(number) + ": ");
      }
      line.clear();
    }
    if (written && line.find_first_not_of(" \t,\r") != std::string::npos) {
      written = Explain(run, line, "line " + std::to_string(number + 1) + ": ");
    }
  }
  if (!written) {
    std::fprintf(errors, "korv: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return run.refused ? 2 : 0;
}

}  // namespace korv::explain
