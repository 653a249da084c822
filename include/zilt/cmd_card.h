/* Card reader, smart card and encrypted head commands. */
#ifndef ZILT_CMD_CARD_H
#define ZILT_CMD_CARD_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

ZILT_END_DECLS

#endif
