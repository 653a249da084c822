// The whole filter on a raster stream: the first byte picks the queue
// (receipt printer, GX12 control board, label printer), the rest is the
// page stream on standard input. Exits through error() are expected.
#include <cstddef>
#include <cstdint>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    zf::run_filter(static_cast<zf::queue>(data[0] % 3), data + 1, size - 1);
    return 0;
}
