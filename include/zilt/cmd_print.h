/* Print, feed and line-spacing commands.
 *
 * ESC/POS only: mode flags without ZILT_CLASS_ESCPOS give ZILT_ERR_MODEL_TYPE,
 * label printers included. None of these commands has a parameter range.
 * The feed, line spacing and standard-mode commands the filter sends are in
 * <zilt/cmd.h>. */
#ifndef ZILT_CMD_PRINT_H
#define ZILT_CMD_PRINT_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* Print the line buffer and feed one line (LF). */
ZILT_API int zilt_cmd_print_and_line_feed(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Print the line buffer (CR). */
ZILT_API int zilt_cmd_print_and_carriage_return(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Print the page-mode buffer and stay in page mode (ESC FF). */
ZILT_API int zilt_cmd_print_data_in_page_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Print and feed the paper n motion units backwards (ESC K). */
ZILT_API int zilt_cmd_print_and_reverse_feed(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Print and feed n lines; the low byte of n is sent (ESC d). */
ZILT_API int zilt_cmd_print_and_feed_n_line(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Print and feed n lines backwards (ESC e, chained for n > 255; nothing for n <= 0). */
ZILT_API int zilt_cmd_print_and_reverse_feed_n_line(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Return to the default line spacing (ESC 2). */
ZILT_API int zilt_cmd_select_default_line_spacing(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Discard the data of the page-mode buffer (CAN). */
ZILT_API int zilt_cmd_cancel_print_data_in_page_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Move the print position to the next tab stop (HT). */
ZILT_API int zilt_cmd_horizontal_tab(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);

ZILT_END_DECLS

#endif
