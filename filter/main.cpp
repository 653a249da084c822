// rastertozilt's process entry: the engine's run function on the filter's
// own io (standard output, standard error, the trace file, exit status).
#include <cstdio>

#include "engine.h"

int main(int argc, char *argv[])
{
    // Printer bytes leave in blocks of up to 64 KiB: at the end of every page
    // and document part, when the raster input would keep the filter waiting,
    // or when the buffer is full.
    static char printer_stream[64 << 10];
    setvbuf(stdout, printer_stream, _IOFBF, sizeof printer_stream);
    return rastertozilt_run(argc, argv, &zilt_filter_io);
}
