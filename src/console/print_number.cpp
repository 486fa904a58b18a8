#include <string_view>

#include "console/console.hpp"
#include "console/number_text.hpp"

namespace korv {

// The trailing blank belongs to the item, so a number that does not fit with
// its blank on the rest of the line moves to the next line as a whole.
void PrintNumber(Console& console, Single value) {
  char item[kNumberTextCapacity];
  int length = FormatNumberInto(value, item);
  item[length++] = ' ';
  WriteNumberItem(console, std::string_view(item, static_cast<std::size_t>(length)));
}

}  // namespace korv
