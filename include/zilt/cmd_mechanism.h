/* Mechanism, peripheral and NV memory commands: initialisation, head and
 * cutter movements, label feeds, test print, head energising, line drawing,
 * macros, and the printer's non-volatile user memory. */
#ifndef ZILT_CMD_MECHANISM_H
#define ZILT_CMD_MECHANISM_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* Printer and mechanism. */

/* Clear the print buffer and reset the printer's settings (ESC @). */
ZILT_API int zilt_cmd_initialize_printer(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Move the print head to its home position (ESC <). */
ZILT_API int zilt_cmd_return_home(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Turn unidirectional printing on (odd n) or off (ESC U). */
ZILT_API int zilt_cmd_select_unidirectional_print_mode(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Cut the paper leaving one point uncut (ESC i). */
ZILT_API int zilt_cmd_partial_cut_one_point_left_uncut(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Cut the paper leaving three points uncut (ESC m). */
ZILT_API int zilt_cmd_partial_cut_three_point_left_uncut(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Feed n to the cutting position and cut: m 0/65 full, 1/66 partial (GS V m n). */
ZILT_API int zilt_cmd_select_cut_mode_and_feed_paper(uint32_t flags, uint8_t m, uint8_t n, uint8_t *buf, uint32_t size,
                                                     uint32_t *pos);

/* Labels. */

/* Feed the label to the peeling position, m 48 or 49 (FS ( L fn 65). */
ZILT_API int zilt_cmd_feed_paper_to_the_label_peeling_position(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size,
                                                               uint32_t *pos);
/* Feed the label to the cutting position, m 48 or 49 (FS ( L fn 66). */
ZILT_API int zilt_cmd_feed_paper_to_the_cutting_position(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Feed the label to its first print line, m 48 to 50 (FS ( L fn 67). */
ZILT_API int zilt_cmd_feed_paper_to_the_print_starting_position(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size,
                                                                uint32_t *pos);

/* Peripherals, test print and head control. */

/* Select the device that receives the data, n 1 to 3 (ESC =). */
ZILT_API int zilt_cmd_select_peripheral_device(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Print test pattern m on paper n (GS ( A). */
ZILT_API int zilt_cmd_execute_test_print(uint32_t flags, uint8_t n, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select the print control mode, m 0 to 4 or 48 to 52 (GS ( K fn 48). */
ZILT_API int zilt_cmd_select_the_print_control_mode(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select in how many parts the head is energised, m 0 to 4, 48 to 52 or 128 (GS ( K fn 97). */
ZILT_API int zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing(uint32_t flags, uint8_t m, uint8_t *buf,
                                                                                 uint32_t size, uint32_t *pos);

/* Drawing and macros. */

/* Draw a line described by k = 12 data bytes (GS ( Q fn 48). */
ZILT_API int zilt_cmd_draw_line(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Draw a rectangle described by k = 14 data bytes (GS ( Q fn 49). */
ZILT_API int zilt_cmd_draw_rectangle(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Begin or end a macro definition; send it before and after the macro (GS :). */
ZILT_API int zilt_cmd_start_macro_definition(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Run the macro r times, waiting t × 100 ms between runs, m 1 waits for the feed button (GS ^). */
ZILT_API int zilt_cmd_execute_macro(uint32_t flags, uint8_t r, uint8_t t, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos);

/* NV user memory. */

/* Write k printable bytes (count = k, 1 to 1024) to NV user memory at address (FS g 1). */
ZILT_API int zilt_cmd_write_to_nv_user_memory(uint32_t flags, int address, int count, const uint8_t *data, int k, uint8_t *buf,
                                              uint32_t size, uint32_t *pos);
/* Read count bytes, 1 to 80, of NV user memory at address 0 to 1023 (FS g 2). */
ZILT_API int zilt_cmd_read_from_nv_user_memory(uint32_t flags, int address, int count, uint8_t *buf, uint32_t size, uint32_t *pos);

ZILT_END_DECLS

#endif
