/* Printer model catalogue and property queries. */
#ifndef ZILT_MODEL_H
#define ZILT_MODEL_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

ZILT_END_DECLS

#endif
