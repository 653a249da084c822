/* The filter's step trace file. */
#ifndef ZILT_TRACE_H
#define ZILT_TRACE_H

#include <stdio.h>

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* The trace stream of the process; NULL while tracing is off. Text written
   to it (fputs, fprintf) goes into the trace like zilt_trace_write's. It is
   standard output itself when the trace was opened with the path "stdout".
   Tracing may stop on its own (see zilt_trace_init): test the handle before
   each write. */
ZILT_API extern FILE *zilt_trace_handle;

/* Open the trace at `path` ("stdout" sends it into the printer stream).
   A path that is a symbolic link, a FIFO, a file with more than one link or
   another user's file, or that cannot be created, leaves tracing off.
   A trace file is cut at the size limit given by the environment variable
   ZILT_TRACE_LIMIT (bytes, or with a suffix K, M or G; 0 turns tracing off;
   default 64M), and before its file system has less than a tenth of its
   size (at most 256 MiB) free; its last line then says it was cut. When
   tracing stops on its own (cut, a full disk, the file size limit, the file
   shortened by another program), one line starting with "DEBUG: " on
   standard error says why; the program goes on. A process that may reach
   its file size limit (ulimit -f) should ignore SIGXFSZ. While a trace file
   is open, SIGBUS is caught (faults outside the trace are handed back).
   A process killed while tracing leaves zero bytes after the last line;
   the next open empties the file. The trace functions are for one thread. */
ZILT_API void zilt_trace_init(const char *path);
/* Flush and close the trace (standard output stays open); tracing is off. */
ZILT_API void zilt_trace_exit(void);
/* Append text to the trace; it is in the file when the call returns. */
ZILT_API void zilt_trace_write(const void *data, size_t size);
/* The same from a signal handler: uses only memory and write(2), and goes
   after all text written so far. */
ZILT_API void zilt_trace_write_signal_safe(const void *data, size_t size);
/* Descriptor of the trace file, or -1 while tracing is off; safe to call
   from a signal handler. */
ZILT_API int zilt_trace_fileno(void);

ZILT_END_DECLS

#endif
