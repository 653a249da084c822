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
#define ZILT_CLASS_ESCPOS 0x0001u        /* understands the ESC/POS command set */
#define ZILT_CLASS_TSPL 0x0002u          /* understands the TSPL label command set */
#define ZILT_CLASS_THIRD_SET 0x0004u     /* a third command set, known only to the version request and reply */
#define ZILT_CLASS_GROUP_BOARD 0x0100u   /* catalogue mark of the WL control boards; nothing tests it */
#define ZILT_CLASS_GROUP_DESKTOP 0x0200u /* catalogue mark of the 80 mm desktop receipt printers; nothing tests it */
#define ZILT_CLASS_GROUP_GENERAL 0x0400u /* catalogue mark of the other receipt printers; nothing tests it */
#define ZILT_CLASS_USBCTRL 0x1000u       /* takes the USB control command */
#define ZILT_CLASS_MODEL_ID(flags) ((uint32_t)(flags) >> 16)
/* The page path of a class word: receipt pages (bands, feeds, cuts) when it
   has the ESC/POS set, which is tested first; one TSPL label bitmap when it
   has the label set only. */
#define ZILT_CLASS_IS_RECEIPT(flags) ((((uint32_t)(flags)) & ZILT_CLASS_ESCPOS) != 0)
#define ZILT_CLASS_IS_LABEL(flags) (!ZILT_CLASS_IS_RECEIPT(flags) && (((uint32_t)(flags)) & ZILT_CLASS_TSPL) != 0)

/* What a model's mechanics allow, from zilt_printer_model_capabilities(). */
#define ZILT_CAP_CUTTER 0x0001u        /* has a paper cutter */
#define ZILT_CAP_DRAWER 0x0002u        /* drives cash drawers */
#define ZILT_CAP_BEEPER 0x0004u        /* has a beeper */
#define ZILT_CAP_PAGE_MODE 0x0008u     /* supports page mode */
#define ZILT_CAP_BOARD_RASTER 0x0010u  /* control board raster form: GS W and ESC * b per band, each band at
                                          full width and closed by ESC J 0, blank rows as ESC J feeds */
#define ZILT_CAP_PAGE_AREA_PAD 0x0020u /* reads a 00 byte after ESC W (the page-mode print area) */

#endif
