/* The command builder convention and the twelve commands the filter sends.
 *
 * Every builder takes the mode flags (a printer class word), the command's
 * own parameters, then buffer, size and an in/out position. It appends one
 * command at *pos and advances *pos, or returns a negative code and leaves
 * buffer and position untouched. Checks run in one order: command set
 * (ZILT_ERR_MODEL_TYPE), room (ZILT_ERR_BUFFER), parameters (ZILT_ERR_PARAM).
 *
 * The twelve builders below also serve label printers (class bit 0x2): they
 * write nothing and return ZILT_SUCCESS, except the raster image header,
 * which writes its TSPL BITMAP text.
 */
#ifndef ZILT_CMD_H
#define ZILT_CMD_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* Cut modes of GS V. */
#define ZILT_CUTMODE_FULL 0
#define ZILT_CUTMODE_PARTIAL 1

/* Model identifiers of the control boards that take GS W + ESC * b rasters. */
#define ZILT_MODEL_ID_GX12 0x1955u
#define ZILT_MODEL_ID_GX19 0x1956u

/* Print the page buffer and return to standard mode (FF). */
ZILT_API int zilt_cmd_print_and_return_standard_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Print and feed the paper n dots (ESC J, chained for n > 255). */
ZILT_API int zilt_cmd_print_and_feed_paper(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set the line spacing to n dots (ESC 3). */
ZILT_API int zilt_cmd_set_line_spacing(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select justification: 0 left, 1 centred, 2 right (ESC a). */
ZILT_API int zilt_cmd_select_justification(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set the left margin to n dots (GS L). */
ZILT_API int zilt_cmd_set_left_margin(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Print the NV graphics stored under key (kc1, kc2), scaled x by y (GS ( L fn 69). */
ZILT_API int zilt_cmd_print_the_specified_NV_graphics_data_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, uint8_t x, uint8_t y,
                                                                 uint8_t *buf, uint32_t size, uint32_t *pos);
/* Announce a raster image of xbytes bytes by lines rows (GS v 0; GS W + ESC * b
   on GX12/GX19; TSPL "BITMAP 0,0,x,y,0," on label printers). */
ZILT_API int zilt_cmd_print_raster_img_cmd_header(uint32_t flags, int m, int xbytes, int lines, uint8_t *buf, uint32_t size,
                                                  uint32_t *pos);
/* Cut the paper, full or partial (GS V m). */
ZILT_API int zilt_cmd_select_cut_mode_and_cut_paper(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Sound the built-in beeper n times, t1 on and t2 off (ESC ( A). */
ZILT_API int zilt_cmd_beep_integrated_beeper(uint32_t flags, uint8_t n, uint8_t t1, uint8_t t2, uint8_t *buf, uint32_t size,
                                             uint32_t *pos);
/* Pulse cash drawer pin m: on t1, off t2 (ESC p). */
ZILT_API int zilt_cmd_generate_pulse(uint32_t flags, uint8_t m, uint8_t t1, uint8_t t2, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select the print density level (GS ( K fn 49). */
ZILT_API int zilt_cmd_select_the_print_density(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select the print speed level (GS ( K fn 50). */
ZILT_API int zilt_cmd_select_the_print_speed(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);

ZILT_END_DECLS

#endif
