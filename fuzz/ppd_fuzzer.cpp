// A PPD file as the filter reads it when it builds the job's device object.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = zf::write_temp("fuzz.ppd", "");
    zf::write_temp("fuzz.ppd", data, size);
    zf::build_device(path.c_str(), "");
    return 0;
}
