/* Position, layout and page-mode commands.
 *
 * ESC/POS only: mode flags without ZILT_CLASS_ESCPOS give ZILT_ERR_MODEL_TYPE,
 * label printers included. 16-bit values go out low byte first; relative
 * moves as 16-bit two's complement. The left margin the filter sets is in
 * <zilt/cmd.h>. */
#ifndef ZILT_CMD_POSITION_H
#define ZILT_CMD_POSITION_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* Horizontal position and layout */

/* Move to n motion units from the start of the line, 0-65535 (ESC $). */
ZILT_API int zilt_cmd_set_absolute_print_position(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Move n motion units right (or left when negative), -32768 to 32767 (ESC \). */
ZILT_API int zilt_cmd_set_relative_print_position(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set k tab stops (at most 32) at the columns in tabs, replacing the old ones (ESC D). */
ZILT_API int zilt_cmd_set_horizontal_tab_positions(uint32_t flags, const uint8_t *tabs, uint8_t k, uint8_t *buf, uint32_t size,
                                                   uint32_t *pos);
/* Set the print area width to n motion units, 0-65535 (GS W). */
ZILT_API int zilt_cmd_set_print_area_width(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Go to the start of the line, 0/'0' discarding or 1/'1' printing the buffer (GS T). */
ZILT_API int zilt_cmd_set_print_position_to_the_beginning_of_print_line(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos);
/* Set the horizontal and vertical motion units to 1/x and 1/y inch (GS P). */
ZILT_API int zilt_cmd_set_horizontal_and_vertical_motion_units(uint32_t flags, uint8_t x, uint8_t y, uint8_t *buf, uint32_t size,
                                                               uint32_t *pos);

/* Page mode */

/* Switch from standard mode to page mode (ESC L). */
ZILT_API int zilt_cmd_select_page_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Switch from page mode back to standard mode (ESC S). */
ZILT_API int zilt_cmd_select_standard_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select the page-mode print direction, 0-3 or '0'-'3' (ESC T). */
ZILT_API int zilt_cmd_select_print_direction_in_page_mode(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set the page-mode print area at (x, y) of dx by dy, each 0-65535; needs 11 bytes
   of room and writes 10, or 11 on model 0x1102 (ESC W). */
ZILT_API int zilt_cmd_set_print_area_in_page_mode(uint32_t flags, int x, int y, int dx, int dy, uint8_t *buf, uint32_t size,
                                                  uint32_t *pos);
/* Move to n motion units from the top of the page-mode area, 0-65535 (GS $). */
ZILT_API int zilt_cmd_set_absolute_vertical_print_position_in_page_mode(uint32_t flags, int n, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos);
/* Move n motion units down (or up when negative) in page mode, -32768 to 32767 (GS \). */
ZILT_API int zilt_cmd_set_relative_vertical_print_position_in_page_mode(uint32_t flags, int n, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos);

ZILT_END_DECLS

#endif
