/* Text conversion and list splitting. */
#ifndef ZILT_TEXT_H
#define ZILT_TEXT_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

ZILT_END_DECLS

#endif
