// The tools' one number parser.
#include "numbers.h"

#include <charconv>

namespace zilt::tools {

bool parse_number(std::string_view text, long lo, long hi, long *out)
{
    int base = 10;
    bool negative = false;
    if (text.size() > 1 && text[0] == '-' && lo < 0) {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars takes no sign, blank or prefix of its own: what is left must be digits.
    unsigned long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v > static_cast<unsigned long>(1L << 62))
        return false;
    long n = negative ? -static_cast<long>(v) : static_cast<long>(v);
    if (n < lo || n > hi)
        return false;
    *out = n;
    return true;
}

} // namespace zilt::tools
