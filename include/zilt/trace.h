/* The filter's step trace file. */
#ifndef ZILT_TRACE_H
#define ZILT_TRACE_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

ZILT_END_DECLS

#endif
