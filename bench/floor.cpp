// zilt_bench_floor: the least any raster filter must do for a job.
//
// Reads a CUPS raster stream from standard input with cupsRasterReadPixels,
// in strips of 24 rows as the receipt filter does, and writes the pixels to
// standard output. The receipt benchmark compares the filter against it.
#include <cups/raster.h>

#include <cstdio>
#include <vector>

// Copy every page's pixels from the raster stream to standard output.
int main()
{
    cups_raster_t *ras = cupsRasterOpen(0, CUPS_RASTER_READ);
    if (ras == nullptr)
        return 1;
    cups_page_header2_t h;
    std::vector<unsigned char> strip;
    while (cupsRasterReadHeader2(ras, &h)) {
        if (h.cupsBytesPerLine == 0 || h.cupsBytesPerLine > (1u << 20))
            return 1;
        strip.resize(static_cast<size_t>(h.cupsBytesPerLine) * 24);
        for (unsigned y = 0; y < h.cupsHeight; y += 24) {
            unsigned n = (h.cupsHeight - y < 24 ? h.cupsHeight - y : 24) * h.cupsBytesPerLine;
            if (cupsRasterReadPixels(ras, strip.data(), n) != n)
                return 1;
            fwrite(strip.data(), 1, n, stdout);
        }
        fflush(stdout);
    }
    cupsRasterClose(ras);
    return 0;
}
