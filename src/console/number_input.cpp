// Asking for a number: the prompt, the edited line, its conversion, and the
// refusal dialogue that asks the same question again.
#include <string_view>

#include "console/console.hpp"
#include "console/number_text.hpp"
#include "runtime/catalogue.hpp"
#include "runtime/faults.hpp"

namespace korv {
namespace {

// The line is accepted: the screen line ends, and when standard output is
// redirected it receives the accepted text and a line end as well.
void EndAcceptedLine(Console& console) {
  if (console.state.outputToConsole) {
    NewLine(console);
    return;
  }
  WriteCharsEndingLine(console, console.line.View());
  ScreenNewLine(console);
}

// The message that comes before "Redo from start"; empty for stray text.
std::string_view RefusalMessage(ParseOutcome outcome) {
  switch (outcome) {
    case ParseOutcome::kOverflow:
      return FaultText(kFaultOverflow);
    case ParseOutcome::kTypeMismatch:
      return CatalogueText(kKeyTypeMismatch);
    default:
      return {};
  }
}

void Refuse(Console& console, std::string_view message) {
  if (!message.empty()) {
    NewLine(console);
    WriteItem(console, message);
  }
  NewLine(console);
  WriteItem(console, CatalogueText(kKeyRedoFromStart));
  NewLine(console);
}

}  // namespace

Single InputNumber(Console& console, std::string_view prompt, AnswerCheck check) {
  for (;;) {
    WritePrompt(console, prompt);
    ReadLine(console);
    EndAcceptedLine(console);
    const ParsedNumber parsed = ParseNumber(console.line.View());
    if (parsed.outcome == ParseOutcome::kValue) {
      const char* message = check != nullptr ? check(parsed.value) : nullptr;
      if (message == nullptr) return parsed.value;
      Refuse(console, message);
      continue;
    }
    Refuse(console, RefusalMessage(parsed.outcome));
  }
}

}  // namespace korv
