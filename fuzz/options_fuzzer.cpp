// The job options string, read into the option record of a receipt or a
// label queue: the first byte picks the queue, the rest (up to a zero
// byte, as in argv) is the options argument.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    zf::queue q = (data[0] & 1) ? zf::queue::label : zf::queue::receipt;
    std::string options(reinterpret_cast<const char *>(data + 1), size - 1);
    zf::build_device(zf::ppd_path(q).c_str(), options.c_str());
    return 0;
}
