/* Mechanism, peripheral and NV memory commands. */
#ifndef ZILT_CMD_MECHANISM_H
#define ZILT_CMD_MECHANISM_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

ZILT_END_DECLS

#endif
