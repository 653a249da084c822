/* Print, feed and line-spacing commands. */
#ifndef ZILT_CMD_PRINT_H
#define ZILT_CMD_PRINT_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

ZILT_END_DECLS

#endif
