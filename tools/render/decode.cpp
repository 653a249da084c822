// Decoder of zilt printer streams (ESC/POS receipts, TSPL labels).
#include "decode.h"

#include "escpos.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace zilt::render {

void Picture::row(int y, uint8_t *out) const
{
    // A filled `ink` wins over the sheet, so once a picture is dense its rows no longer depend on
    // the sheet. A picture with neither gives blank rows. The caller makes sure that y lies inside
    // the picture, and gives `width` bytes of room.
    if (!ink.empty())
        std::memcpy(out, ink.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width));
    else if (sheet)
        sheet->row(y, out);
    else
        std::memset(out, 0, static_cast<size_t>(width));
}

bool looks_like_tspl(const uint8_t *data, size_t size)
{
    // Prefixes are compared as they stand, upper case only. "SET " keeps its blank so that a
    // longer word beginning with SET does not match.
    static constexpr std::string_view kWords[] = {"SIZE", "DENSITY", "DIRECTION", "REFERENCE", "CLS", "BITMAP", "OFFSET", "SET ", "PRINT", "GAP", "SPEED"};
    size_t i = 0;
    while (i < size && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    std::string_view s(reinterpret_cast<const char *>(data + i), size - i);
    for (auto w : kWords)
        if (s.substr(0, w.size()) == w)
            return true;
    return false;
}

Result decode(const uint8_t *data, size_t size, const Printer &printer, Ink ink)
{
    Result res;
    bool label = printer.kind == StreamKind::Label || (printer.kind == StreamKind::Auto && looks_like_tspl(data, size));
    res.kind = label ? StreamKind::Label : StreamKind::Receipt;
    if (label)
        decode_tspl(data, size, res);
    else
        decode_escpos(data, size, printer, res);
    if (ink != Ink::Dense)
        return res;
    // Pictures filled in whole, within a bound of dots.
    uint64_t dots = 0;
    for (Picture &pic : res.pictures) {
        dots += static_cast<uint64_t>(pic.width) * static_cast<uint64_t>(pic.height);
        if (dots > kMaxPictureDots) {
            if (res.ok) {
                char why[200];
                std::snprintf(why, sizeof why, "offset %zu: paper of %d x %d dots is larger than %llu dots", size, pic.width, pic.height,
                              static_cast<unsigned long long>(kMaxPictureDots));
                res.ok = false;
                res.error_offset = size;
                res.error = why;
            }
            // The height drops to zero because `ink` stays empty. The running sum is kept, so
            // every picture after this one is emptied as well.
            pic.height = 0;
            continue;
        }
        // The rows go into a separate buffer because row() reads the sheet only while pic.ink is
        // empty. Filling pic.ink in place would make row() copy the buffer onto itself.
        std::vector<uint8_t> ink(static_cast<size_t>(pic.width) * pic.height, 0);
        for (int y = 0; y < pic.height; ++y)
            pic.row(y, ink.data() + static_cast<size_t>(y) * pic.width);
        pic.ink = std::move(ink);
    }
    return res;
}

} // namespace zilt::render
