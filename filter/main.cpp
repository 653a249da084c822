// rastertozilt's process entry: the engine's run function on the filter's
// own io (standard output, standard error, the trace file, exit status).
#include "engine.h"

int main(int argc, char *argv[]) { return rastertozilt_run(argc, argv, &zilt_filter_io); }
