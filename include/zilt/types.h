/* Common declarations of libzilt: export macro and printer class bits. */
#ifndef ZILT_TYPES_H
#define ZILT_TYPES_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#if defined(ZILT_BUILDING_LIBRARY)
#define ZILT_API __attribute__((visibility("default")))
#else
#define ZILT_API
#endif

#ifdef __cplusplus
#define ZILT_BEGIN_DECLS extern "C" {
#define ZILT_END_DECLS }
#else
#define ZILT_BEGIN_DECLS
#define ZILT_END_DECLS
#endif

/* Low 16 bits of a printer class word (the mode flags of every builder);
   the high 16 bits carry the model identifier. */
#define ZILT_CLASS_ESCPOS 0x0001u   /* understands the ESC/POS command set */
#define ZILT_CLASS_TSPL 0x0002u     /* understands the TSPL label command set */
#define ZILT_CLASS_USBCTRL 0x1000u  /* USB control command */
#define ZILT_CLASS_MODEL_ID(flags) ((uint32_t)(flags) >> 16)

#endif
