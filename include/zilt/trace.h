/* The filter's step trace file. */
#ifndef ZILT_TRACE_H
#define ZILT_TRACE_H

#include <stdio.h>

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* The trace stream of the process; NULL while tracing is off. It is standard
   output itself when the trace was opened with the path "stdout". */
ZILT_API extern FILE *zilt_trace_handle;

/* Open the trace at `path` ("stdout" sends it into the printer stream).
   A path that is a symbolic link, a FIFO or another user's file, or that
   cannot be created, leaves tracing off. */
ZILT_API void zilt_trace_init(const char *path);
/* Flush and close the trace (standard output stays open); tracing is off. */
ZILT_API void zilt_trace_exit(void);
/* Append text to the trace; it is in the file when the call returns. All
   trace text goes through here (not through the stream). */
ZILT_API void zilt_trace_write(const void *data, size_t size);
/* The same from a signal handler: uses only memory and write(2). */
ZILT_API void zilt_trace_write_signal_safe(const void *data, size_t size);
/* Descriptor of the trace stream, or -1 while tracing is off; safe to call
   from a signal handler. */
ZILT_API int zilt_trace_fileno(void);

ZILT_END_DECLS

#endif
