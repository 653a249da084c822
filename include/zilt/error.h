/* Result codes of libzilt and their texts. */
#ifndef ZILT_ERROR_H
#define ZILT_ERROR_H

#include <zilt/types.h>

#define ZILT_SUCCESS 0
#define ZILT_ERR_PARAM (-1)
#define ZILT_ERR_BUFFER (-2)
#define ZILT_ERR_MODEL_TYPE (-3)
#define ZILT_ERR_UNKNOWN_MODEL (-8)
#define ZILT_ERR_NO_MEMORY (-9)

#endif
