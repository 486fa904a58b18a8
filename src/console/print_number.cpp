#include <string>

#include "console/console.hpp"
#include "console/number_text.hpp"

namespace korv {

// The trailing blank belongs to the item, so a number that does not fit with
// its blank on the rest of the line moves to the next line as a whole.
void PrintNumber(Console& console, Single value) {
  std::string item = FormatNumber(value);  // at most 14 characters with the blank: no heap
  item.push_back(' ');
  WriteItem(console, item);
}

}  // namespace korv
