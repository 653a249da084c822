/* Bit-image and graphics memory commands. */
#ifndef ZILT_CMD_IMAGE_H
#define ZILT_CMD_IMAGE_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

ZILT_END_DECLS

#endif
