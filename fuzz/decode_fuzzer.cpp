// The printer-stream decoder of zilt-render: the first byte picks the kind
// of printer, the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <zilt/cmd.h>

#include "decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    using zilt::render::StreamKind;
    zilt::render::Printer printer;
    static constexpr StreamKind kinds[] = {StreamKind::Auto, StreamKind::Receipt, StreamKind::Label, StreamKind::Auto};
    static constexpr int widths[] = {0, 384, 576, 832};
    printer.kind = kinds[data[0] & 3];
    printer.control_board = (data[0] & 4) != 0;
    printer.width_dots = widths[(data[0] >> 3) & 3];
    printer.model_id = (data[0] & 0x20) ? ZILT_MODEL_ID_GX12 : 0;
    zilt::render::Result r = zilt::render::decode(data + 1, size - 1, printer);
    // A failed decode points inside the stream, and every picture is as big as it says.
    if (!r.ok && r.error_offset > size - 1)
        abort();
    for (const auto &pic : r.pictures)
        if (pic.width < 0 || pic.height < 0 ||
            pic.ink.size() != static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height))
            abort();
    return 0;
}
