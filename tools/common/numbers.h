// Numbers from command lines: every tool reads them through one parser, so
// that "-1", "12abc", "" and values past the range are refused alike.
#pragma once

#include <string_view>

namespace zilt::tools {

// Read the whole text as a decimal number, or hexadecimal after "0x", within
// [lo, hi]. Signs, blanks and trailing characters make it fail.
bool parse_number(std::string_view text, long lo, long hi, long *out);

} // namespace zilt::tools
