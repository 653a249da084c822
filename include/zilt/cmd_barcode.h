/* Bar code and two-dimensional symbol commands.
 *
 * One-dimensional bar codes are set up (HRI characters, height, module
 * width) and then printed with their data in one command. PDF417 and QR
 * symbols are built in the printer: setting commands, one command that
 * stores the data in the symbol storage area, one that prints the stored
 * symbol or asks for its size. The library frames the caller's data and
 * encodes nothing itself.
 */
#ifndef ZILT_CMD_BARCODE_H
#define ZILT_CMD_BARCODE_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* One-dimensional bar codes. */

/* Print the HRI characters: 0/48 not, 1/49 above, 2/50 below, 3/51 both (GS H). */
ZILT_API int zilt_cmd_select_print_position_HRI_characters(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select font A (0/48) or B (1/49) for the HRI characters (GS f). */
ZILT_API int zilt_cmd_select_font_HRI_characters(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set the bar code height to n dots, 1 to 255 (GS h). */
ZILT_API int zilt_cmd_set_bar_code_height(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set the bar code module width, 2 to 6 (GS w). */
ZILT_API int zilt_cmd_set_bar_code_width(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Print a bar code of system m with k data bytes: m 0 to 6 NUL-terminated,
   m 65 to 73 counted (GS k). No data prints nothing and succeeds. */
ZILT_API int zilt_cmd_print_bar_code(uint32_t flags, int m, const uint8_t *data, int k, uint8_t *buf, uint32_t size,
                                     uint32_t *pos);

/* PDF417 symbols (GS ( k, cn 48). */

/* Set the number of data columns, 0 (automatic) to 30 (fn 65). */
ZILT_API int zilt_cmd_pdf417_set_the_number_of_columns_in_the_data_region(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size,
                                                                          uint32_t *pos);
/* Set the number of rows, 0 (automatic) or 3 to 90 (fn 66). */
ZILT_API int zilt_cmd_pdf417_set_the_number_of_rows(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set the module width, 2 to 8 dots (fn 67). */
ZILT_API int zilt_cmd_pdf417_set_the_width_of_the_module(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set the row height, 2 to 8 times the module width (fn 68). */
ZILT_API int zilt_cmd_pdf417_set_the_row_height(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set the error correction: m 48 by level n 48 to 56, m 49 by ratio n 1 to 40 (fn 69). */
ZILT_API int zilt_cmd_pdf417_set_the_error_correction_level(uint32_t flags, uint8_t m, uint8_t n, uint8_t *buf, uint32_t size,
                                                            uint32_t *pos);
/* Select standard (0) or truncated (1) PDF417 (fn 70). */
ZILT_API int zilt_cmd_pdf417_select_the_options(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Store k data bytes, 1 to 65532, in the symbol storage area (fn 80). */
ZILT_API int zilt_cmd_pdf417_store_the_data_in_the_symbol_storage_area(uint32_t flags, const uint8_t *data, int k, uint8_t *buf,
                                                                       uint32_t size, uint32_t *pos);
/* Print the stored symbol (fn 81). */
ZILT_API int zilt_cmd_pdf417_print_the_symbol_data_in_the_symbol_storage_area(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                              uint32_t *pos);
/* Ask for the size of the stored symbol (fn 82). */
ZILT_API int zilt_cmd_pdf417_transmit_the_size_information_of_the_symbol_data_in_the_symbol_storage_area(uint32_t flags,
                                                                                                         uint8_t *buf,
                                                                                                         uint32_t size,
                                                                                                         uint32_t *pos);

/* QR symbols (GS ( k, cn 49). */

/* Select QR model 1 (49) or 2 (50) (fn 65). */
ZILT_API int zilt_cmd_qr_select_the_model(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set the module size, 1 to 16 dots (fn 67). */
ZILT_API int zilt_cmd_qr_set_the_size_of_module(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select the error correction level L, M, Q or H (48 to 51) (fn 69). */
ZILT_API int zilt_cmd_qr_select_the_error_correction_level(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Store k data bytes, 0 to 65532, in the symbol storage area (fn 80). */
ZILT_API int zilt_cmd_qr_store_the_data_in_the_symbol_storage_area(uint32_t flags, const uint8_t *data, int k, uint8_t *buf,
                                                                   uint32_t size, uint32_t *pos);
/* Print the stored symbol (fn 81). */
ZILT_API int zilt_cmd_qr_print_the_symbol_data_in_the_symbol_storage_area(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                          uint32_t *pos);
/* Ask for the size of the stored symbol (fn 82). */
ZILT_API int zilt_cmd_qr_transmit_the_size_information_of_the_symbol_data_in_the_symbol_storage_area(uint32_t flags, uint8_t *buf,
                                                                                                     uint32_t size, uint32_t *pos);

ZILT_END_DECLS

#endif
