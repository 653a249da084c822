/* Status, real-time and version commands, status parsers. */
#ifndef ZILT_CMD_STATUS_H
#define ZILT_CMD_STATUS_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

ZILT_END_DECLS

#endif
