/* Position, layout and page-mode commands. */
#ifndef ZILT_CMD_POSITION_H
#define ZILT_CMD_POSITION_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

ZILT_END_DECLS

#endif
