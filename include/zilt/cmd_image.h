/* Bit-image and graphics memory commands.
 *
 * ESC/POS only: mode flags without ZILT_CLASS_ESCPOS give ZILT_ERR_MODEL_TYPE,
 * label printers included. Builders with image data take it as a pointer and
 * a byte count k; the room needed includes the data and is tested before any
 * parameter. Raster data runs row by row, ceil(width / 8) bytes a row; column
 * data column by column, ceil(height / 8) bytes a column. Key codes kc1, kc2
 * name stored graphics and are each 32 to 126.
 *
 * The GS ( L graphics frames (the _gmode builders) carry a two-byte count,
 * or a four-byte count when an image makes it exceed 65535. The raster image
 * header and the stored-logo print the filter sends are in <zilt/cmd.h>. */
#ifndef ZILT_CMD_IMAGE_H
#define ZILT_CMD_IMAGE_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* Bit images */

/* Print a column bit image of n columns in mode m (0, 1, 32, 33); with no data the
   k bytes after the 5-byte header are reserved for the caller to fill (ESC *). */
ZILT_API int zilt_cmd_select_bit_image_mode(uint32_t flags, uint8_t m, int n, const uint8_t *data, int k, uint8_t *buf,
                                            uint32_t size, uint32_t *pos);
/* Print NV bit image n (not 0) in mode m, 0-3 or '0'-'3' (FS p). */
ZILT_API int zilt_cmd_print_NV_bit_image(uint32_t flags, uint8_t n, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Store n NV bit images (not 0) from k bytes of image definitions (FS q). */
ZILT_API int zilt_cmd_define_nv_bit_image_fmode(uint32_t flags, uint8_t n, const uint8_t *data, int k, uint8_t *buf,
                                                uint32_t size, uint32_t *pos);
/* Download a bit image of x by y bytes of 8 dots; k = 8 x y (GS *). */
ZILT_API int zilt_cmd_define_downloaded_bit_image(uint32_t flags, uint8_t x, uint8_t y, const uint8_t *data, int k, uint8_t *buf,
                                                  uint32_t size, uint32_t *pos);
/* Print the downloaded bit image in mode m, 0-3 or '0'-'3' (GS /). */
ZILT_API int zilt_cmd_print_downloaded_bit_image(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Print a raster image of w bytes (1-128) by h rows (1-2303) in mode m, 0-3 or '0'-'3',
   with its w h data bytes (GS v 0). */
ZILT_API int zilt_cmd_print_raster_bit_image(uint32_t flags, int m, int w, int h, const uint8_t *data, uint8_t *buf, uint32_t size,
                                             uint32_t *pos);

/* Graphics memory: capacities and settings (GS ( L) */

/* Ask for the capacity of the NV graphics memory (fn 48). */
ZILT_API int zilt_cmd_transmit_the_NV_graphics_memory_capacity_gmode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set the reference dot density of graphics, '2' or '3' (fn 49). */
ZILT_API int zilt_cmd_set_the_reference_dot_density_for_graphics_gmode(uint32_t flags, uint8_t d, uint8_t *buf, uint32_t size,
                                                                       uint32_t *pos);
/* Ask for the remaining capacity of the NV graphics memory (fn 51). */
ZILT_API int zilt_cmd_transmit_the_remaining_capacity_of_the_NV_graphics_memory_gmode(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                                     uint32_t *pos);
/* Ask for the remaining capacity of the download graphics memory (fn 52). */
ZILT_API int zilt_cmd_transmit_the_remaining_capacity_of_the_download_graphics_memory_gmode(uint32_t flags, uint8_t *buf,
                                                                                           uint32_t size, uint32_t *pos);

/* Graphics memory: NV graphics (GS ( L) */

/* Ask for the key codes of the defined NV graphics (fn 64). */
ZILT_API int zilt_cmd_transmit_the_key_code_list_for_defined_NV_graphics_gmode(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                               uint32_t *pos);
/* Delete all NV graphics (fn 65). */
ZILT_API int zilt_cmd_delete_all_NV_graphics_data_gmode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Delete the NV graphics stored under key (kc1, kc2) (fn 66). */
ZILT_API int zilt_cmd_delete_the_specified_NV_graphics_data_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, uint8_t *buf,
                                                                  uint32_t size, uint32_t *pos);
/* Store raster graphics of width (1-8192) by height (1-2304) dots under key (kc1, kc2)
   in NV memory; k = height ceil(width / 8) (fn 67). */
ZILT_API int zilt_cmd_define_the_NV_graphics_data_raster_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, int width, int height,
                                                               const uint8_t *data, int k, uint8_t *buf, uint32_t size,
                                                               uint32_t *pos);
/* Store column graphics under key (kc1, kc2) in NV memory; k = width ceil(height / 8) (fn 68). */
ZILT_API int zilt_cmd_define_the_NV_graphics_data_column_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, int width, int height,
                                                               const uint8_t *data, int k, uint8_t *buf, uint32_t size,
                                                               uint32_t *pos);

/* Graphics memory: download graphics (GS ( L) */

/* Ask for the key codes of the defined download graphics (fn 80). */
ZILT_API int zilt_cmd_transmit_the_key_code_list_for_defined_download_graphics_gmode(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                                     uint32_t *pos);
/* Delete all download graphics (fn 81). */
ZILT_API int zilt_cmd_delete_all_memory_graphics_data_gmode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Delete the download graphics stored under key (kc1, kc2) (fn 82). */
ZILT_API int zilt_cmd_delete_the_specified_download_memory_graphics_data_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2,
                                                                               uint8_t *buf, uint32_t size, uint32_t *pos);
/* Store raster graphics under key (kc1, kc2) in download memory, sized as the NV form (fn 83). */
ZILT_API int zilt_cmd_define_the_downloaded_graphics_data_raster_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, int width,
                                                                       int height, const uint8_t *data, int k, uint8_t *buf,
                                                                       uint32_t size, uint32_t *pos);
/* Store column graphics under key (kc1, kc2) in download memory, sized as the NV form (fn 84). */
ZILT_API int zilt_cmd_define_the_downloaded_graphics_data_column_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, int width,
                                                                       int height, const uint8_t *data, int k, uint8_t *buf,
                                                                       uint32_t size, uint32_t *pos);
/* Print the download graphics stored under key (kc1, kc2), scaled x by y (fn 85). */
ZILT_API int zilt_cmd_print_the_specified_downloaded_graphics_data_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, uint8_t x,
                                                                         uint8_t y, uint8_t *buf, uint32_t size, uint32_t *pos);

/* Graphics in the print buffer (GS ( L) */

/* Print the graphics held in the print buffer (fn 50). */
ZILT_API int zilt_cmd_print_the_graphics_data_in_the_print_buffer_gmode(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos);
/* Put raster graphics of width (1-2047) by height dots, scaled bx by by (each 1 or 2), in
   the print buffer; height 1-1662, or 1-831 when by is 2; k = height ceil(width / 8) (fn 112). */
ZILT_API int zilt_cmd_store_the_graphics_data_in_the_print_buffer_raster_gmode(uint32_t flags, uint8_t bx, uint8_t by, int width,
                                                                               int height, const uint8_t *data, int k,
                                                                               uint8_t *buf, uint32_t size, uint32_t *pos);
/* Put column graphics in the print buffer, ranges as the raster form; k = width ceil(height / 8). */
ZILT_API int zilt_cmd_store_the_graphics_data_in_the_print_buffer_column_gmode(uint32_t flags, uint8_t bx, uint8_t by, int width,
                                                                               int height, const uint8_t *data, int k,
                                                                               uint8_t *buf, uint32_t size, uint32_t *pos);

/* Reading command streams */

/* Find the raster image (GS v 0) that starts at the first GS byte of a command stream:
   its mode, bytes per row (twice), rows, offset and whole length with data. All outputs
   are 0 when the first GS byte starts no raster image. */
ZILT_API int zilt_cmds_find_raster_imgdata(uint32_t flags, const uint8_t *data, unsigned int len, uint8_t *m, int *width_bytes,
                                           int *height, int *width_bytes2, unsigned int *offset, int *total_len);

ZILT_END_DECLS

#endif
