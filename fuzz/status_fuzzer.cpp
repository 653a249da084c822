// The reply parsers and the list splitter of libzilt on any bytes. The
// first byte picks the function, the next ones its small arguments, the
// rest is the reply or the text, in a buffer of exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zilt/zilt.h>

namespace {

// Stop the run at a broken promise of the library.
void check(bool ok)
{
    if (!ok)
        abort();
}

// Flags for a parser: the receipt or label bits, sometimes others too.
uint32_t flags_of(uint8_t b)
{
    static constexpr uint32_t sets[] = {ZILT_CLASS_ESCPOS,
                                        ZILT_CLASS_TSPL,
                                        ZILT_CLASS_THIRD_SET,
                                        0,
                                        ZILT_CLASS_USBCTRL | ZILT_CLASS_ESCPOS,
                                        ZILT_CLASS_ESCPOS | ZILT_CLASS_TSPL,
                                        0xFFFFFFFF,
                                        0x0008};  // a bit no set uses
    return sets[b & 7];
}

// Split the text as the filter's callers do and check what came back.
void split(const uint8_t *arg, const char *src, size_t len)
{
    std::vector<char> text(src, src + len);
    text.push_back('\0');
    char sep = static_cast<char>(arg[0]);
    int flags = arg[1] & 3;
    int capacity = static_cast<int>(arg[2] % 20) - 2;
    std::vector<char *> items(capacity > 0 ? capacity : 1, nullptr);
    int count = -7, consumed = -7;
    int r = zilt_string_split(text.data(), sep, flags, items.data(), capacity, &count, &consumed);
    if (capacity <= 0) {
        check(r == ZILT_ERR_PARAM && count == -7 && consumed == -7);
        return;
    }
    check(r == ZILT_SUCCESS || r == ZILT_ERR_BUFFER);
    check(count >= 0 && count <= capacity);
    check(consumed >= 0 && static_cast<size_t>(consumed) <= len);
    const char *begin = text.data(), *end = text.data() + text.size();
    for (int i = 0; i < count; ++i)
        check(items[i] >= begin && items[i] < end && std::memchr(items[i], '\0', end - items[i]) != nullptr);

    std::vector<char> again(src, src + len);
    again.push_back('\0');
    // get_item has no size to check against: positions stay within the text.
    int pos = static_cast<int>(arg[1] >> 2) - 4;
    int text_len = static_cast<int>(std::strlen(again.data()));
    if (pos > text_len)
        pos = text_len;
    int steps = 0;
    while (char *item = get_item(again.data(), &pos, sep, flags)) {
        check(item >= again.data() && item < again.data() + again.size());
        check(++steps <= static_cast<int>(again.size()) + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t *arg = data + 1;
    const uint8_t *rest = data + 4;
    size_t len = size - 4;
    uint8_t status[8] = {};
    uint32_t flags = flags_of(arg[0] >> 5);
    switch (data[0] % 6) {
    case 0:
        zilt_cmd_parse_real_time_status(flags, arg[1], arg[2], (arg[0] & 1) ? nullptr : status);
        break;
    case 1: {
        if (len < 4)
            return 0;
        std::vector<uint8_t> reply(rest, rest + 4);
        zilt_cmd_parse_ASB_status(flags, reply.data(), (arg[1] & 1) ? nullptr : status);
        break;
    }
    case 2:
        zilt_cmd_parse_transmit_status(flags, arg[1], arg[2], (arg[0] & 1) ? nullptr : status);
        break;
    case 3:
        zilt_cmd_parse_status2(flags, arg[1], (arg[0] & 1) ? nullptr : status);
        break;
    case 4: {
        // Receipt replies are text; label replies are three bytes.
        std::vector<char> reply(reinterpret_cast<const char *>(rest), reinterpret_cast<const char *>(rest) + len);
        reply.push_back('\0');
        while (reply.size() < 3)
            reply.push_back('\0');
        int numbers[3] = {-100, -100, -100};
        int last = static_cast<int>(arg[1] % 6) - 2;
        int r = zilt_cmd_parse_printer_version(flags, reply.data(), (arg[2] & 1) ? nullptr : numbers, last);
        check(r <= 0);
        break;
    }
    default:
        split(arg, reinterpret_cast<const char *>(rest), len);
        break;
    }
    return 0;
}
