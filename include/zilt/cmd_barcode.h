/* Bar code and two-dimensional symbol commands. */
#ifndef ZILT_CMD_BARCODE_H
#define ZILT_CMD_BARCODE_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

ZILT_END_DECLS

#endif
