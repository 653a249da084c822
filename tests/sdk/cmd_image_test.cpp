// Byte-exact tests of the bit-image and graphics memory commands and of the
// raster image finder.
#include "cmd_table.hpp"

namespace {

using namespace cmdtest;

// k is passed apart from w and h so that a row can give a count that doesn't match the image. A
// raster image needs its width rounded up to whole bytes, times the height: 10 x 2 dots take 2 * 2
// = 4 bytes, and the rows with 3 and 5 are refused. The rows put the limits at 8192 dots of width
// and 2304 of height.
#define NV_RASTER(kc1, kc2, w, h, k) CMD(zilt_cmd_define_the_NV_graphics_data_raster_gmode, kc1, kc2, w, h, pattern(), k)
// Column data is packed the other way, as w columns of h / 8 bytes rounded up. 2 x 16 dots need 2
// * 2 = 4 bytes; turned round to 16 x 2 they need 16 * 1, so the same 4 bytes are refused.
#define NV_COLUMN(kc1, kc2, w, h, k) CMD(zilt_cmd_define_the_NV_graphics_data_column_gmode, kc1, kc2, w, h, pattern(), k)
// Takes the same arguments and follows the same size rule as NV_RASTER. For the 10 x 2 image the
// two expected frames differ in one byte, 0x53 here against 0x43 there.
#define DL_RASTER(kc1, kc2, w, h, k) \
    CMD(zilt_cmd_define_the_downloaded_graphics_data_raster_gmode, kc1, kc2, w, h, pattern(), k)
// The largest row has 8192 columns of 2304 / 8 = 288 bytes, 2359296 in all, the same amount as
// 2304 raster lines of 1024 bytes.
#define DL_COLUMN(kc1, kc2, w, h, k) \
    CMD(zilt_cmd_define_the_downloaded_graphics_data_column_gmode, kc1, kc2, w, h, pattern(), k)
// bx and by are accepted as 1 or 2, and by takes part in the height limit: 1662 lines pass with by
// 1 but 831 with by 2, so by * h stays within 1662. The width may reach 2047 dots, less than the
// define commands allow.
#define STORE_RASTER(bx, by, w, h, k) \
    CMD(zilt_cmd_store_the_graphics_data_in_the_print_buffer_raster_gmode, bx, by, w, h, pattern(), k)
// 3 x 9 dots are three columns of two bytes, so k is 6. The raster row with 9 x 3 dots also needs
// 6, as three lines of two bytes.
#define STORE_COLUMN(bx, by, w, h, k) \
    CMD(zilt_cmd_store_the_graphics_data_in_the_print_buffer_column_gmode, bx, by, w, h, pattern(), k)
// A k of 0 is accepted here and gives the five-byte header alone, whereas STORE_RASTER with k 0 is
// refused. n is sent low byte first: 2047 becomes FF 07.
#define BIT_IMAGE(m, n, k) CMD(zilt_cmd_select_bit_image_mode, m, n, pattern(), k)
// There is no k, because the command works out the data size as w * h, with w in bytes and not in
// dots: 2 x 3 is 6 bytes behind an 8-byte header, 14 in all. Both factors have to be checked
// singly, since -2 * -3 also gives a plausible 6.
#define RASTER(m, w, h) CMD(zilt_cmd_print_raster_bit_image, m, w, h, pattern())

// Frame of a 64 x 8192 raster define: count 65536 + 11 needs four bytes.
const Bytes long_nv_raster = with_pattern({0x1D, 0x28, 0x4C, 0x0B, 0x00, 0x01, 0x00, 0x30, 0x43, 0x30, 0x41, 0x41, 0x01, 0x00,
                                           0x20, 0x40, 0x00, 0x31},
                                          65536);
// The largest NV graphics, 8192 x 2304 dots.
const Bytes largest_nv_raster = with_pattern({0x1D, 0x28, 0x4C, 0x0B, 0x00, 0x24, 0x00, 0x30, 0x43, 0x30, 0x41, 0x41, 0x01, 0x00,
                                              0x20, 0x00, 0x09, 0x31},
                                             2304 * 1024);

// The count in a define frame covers 11 fixed bytes and the data, so k 4 gives 15 (0x0F). At k
// 65524 it reaches 65535, the last value for two bytes; from 65525 on the frame is two bytes
// longer. The 1 x 1 rows probe this step with a wrong k: ZILT_ERR_PARAM means that the room test
// passed, ZILT_ERR_BUFFER that it failed. A negative k doesn't lower the room needed: with -4 a
// plain k + 16 would be 12, yet 15 bytes are refused as too few.
const Case cases[] = {
    // Fixed GS ( L frames.
    {"NV capacity", ESC, CMD(zilt_cmd_transmit_the_NV_graphics_memory_capacity_gmode), 7, 0,
     {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x30}},
    {"NV capacity short room", ESC, CMD(zilt_cmd_transmit_the_NV_graphics_memory_capacity_gmode), 6, ZILT_ERR_BUFFER, {}},
    {"print buffer graphics", ESC, CMD(zilt_cmd_print_the_graphics_data_in_the_print_buffer_gmode), 7, 0,
     {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x32}},
    {"NV remaining", ESC, CMD(zilt_cmd_transmit_the_remaining_capacity_of_the_NV_graphics_memory_gmode), 7, 0,
     {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x33}},
    {"download remaining", ESC, CMD(zilt_cmd_transmit_the_remaining_capacity_of_the_download_graphics_memory_gmode), 7, 0,
     {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x34}},
    {"NV key codes", ESC, CMD(zilt_cmd_transmit_the_key_code_list_for_defined_NV_graphics_gmode), 9, 0,
     {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43}},
    {"download key codes", ESC, CMD(zilt_cmd_transmit_the_key_code_list_for_defined_download_graphics_gmode), 9, 0,
     {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x50, 0x4B, 0x43}},
    {"NV delete all", ESC, CMD(zilt_cmd_delete_all_NV_graphics_data_gmode), 10, 0,
     {0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x41, 0x43, 0x4C, 0x52}},
    {"download delete all", ESC, CMD(zilt_cmd_delete_all_memory_graphics_data_gmode), 10, 0,
     {0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x51, 0x43, 0x4C, 0x52}},
    {"download delete all short room", ESC, CMD(zilt_cmd_delete_all_memory_graphics_data_gmode), 9, ZILT_ERR_BUFFER, {}},
    {"dot density 2", ESC, CMD(zilt_cmd_set_the_reference_dot_density_for_graphics_gmode, 50), 9, 0,
     {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x31, 0x32, 0x32}},
    {"dot density 3", ESC, CMD(zilt_cmd_set_the_reference_dot_density_for_graphics_gmode, 51), 9, 0,
     {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x31, 0x33, 0x33}},
    {"dot density 2 as number", ESC, CMD(zilt_cmd_set_the_reference_dot_density_for_graphics_gmode, 2), 9, ZILT_ERR_PARAM,
     {}},
    {"dot density 52", ESC, CMD(zilt_cmd_set_the_reference_dot_density_for_graphics_gmode, 52), 9, ZILT_ERR_PARAM, {}},
    // Keyed frames: kc1, kc2 each 32 to 126.
    {"NV delete key", ESC, CMD(zilt_cmd_delete_the_specified_NV_graphics_data_gmode, 32, 126), 9, 0,
     {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, 32, 126}},
    {"NV delete kc1 31", ESC, CMD(zilt_cmd_delete_the_specified_NV_graphics_data_gmode, 31, 48), 9, ZILT_ERR_PARAM, {}},
    {"NV delete kc2 127", ESC, CMD(zilt_cmd_delete_the_specified_NV_graphics_data_gmode, 48, 127), 9, ZILT_ERR_PARAM, {}},
    {"NV delete kc 127 short room", ESC, CMD(zilt_cmd_delete_the_specified_NV_graphics_data_gmode, 48, 127), 8,
     ZILT_ERR_BUFFER, {}},
    {"download delete key", ESC, CMD(zilt_cmd_delete_the_specified_download_memory_graphics_data_gmode, 0x41, 0x42), 9, 0,
     {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x52, 0x41, 0x42}},
    {"download delete kc2 31", ESC, CMD(zilt_cmd_delete_the_specified_download_memory_graphics_data_gmode, 0x41, 31), 9,
     ZILT_ERR_PARAM, {}},
    {"download print", ESC, CMD(zilt_cmd_print_the_specified_downloaded_graphics_data_gmode, 0x41, 0x42, 2, 255), 11, 0,
     {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x55, 0x41, 0x42, 2, 255}},
    {"download print kc1 127", ESC, CMD(zilt_cmd_print_the_specified_downloaded_graphics_data_gmode, 127, 0x42, 1, 1), 11,
     ZILT_ERR_PARAM, {}},
    // Defining graphics: k + 16 bytes, k + 18 once the count passes 65535.
    {"NV raster 10x2", ESC, NV_RASTER(0x41, 0x31, 10, 2, 4), 20, 0,
     with_pattern({0x1D, 0x28, 0x4C, 0x0F, 0x00, 0x30, 0x43, 0x30, 0x41, 0x31, 0x01, 0x0A, 0x00, 0x02, 0x00, 0x31}, 4)},
    {"NV raster 10x2 short room", ESC, NV_RASTER(0x41, 0x31, 10, 2, 4), 19, ZILT_ERR_BUFFER, {}},
    {"NV raster 3 bytes for 4", ESC, NV_RASTER(0x41, 0x31, 10, 2, 3), 64, ZILT_ERR_PARAM, {}},
    {"NV raster 5 bytes for 4", ESC, NV_RASTER(0x41, 0x31, 10, 2, 5), 64, ZILT_ERR_PARAM, {}},
    {"NV raster no data", ESC, NV_RASTER(0x41, 0x31, 0, 0, 0), 64, ZILT_ERR_PARAM, {}},
    {"NV raster negative count", ESC, NV_RASTER(0x41, 0x31, 10, 2, -4), 64, ZILT_ERR_PARAM, {}},
    {"NV raster negative count no room", ESC, NV_RASTER(0x41, 0x31, 10, 2, -4), 15, ZILT_ERR_BUFFER, {}},
    {"NV raster kc1 31", ESC, NV_RASTER(31, 0x31, 10, 2, 4), 64, ZILT_ERR_PARAM, {}},
    {"NV raster kc2 127", ESC, NV_RASTER(0x41, 127, 10, 2, 4), 64, ZILT_ERR_PARAM, {}},
    {"NV raster width 0", ESC, NV_RASTER(0x41, 0x41, 0, 2, 4), 64, ZILT_ERR_PARAM, {}},
    {"NV raster width 8193", ESC, NV_RASTER(0x41, 0x41, 8193, 1, 1025), 2048, ZILT_ERR_PARAM, {}},
    {"NV raster height 2305", ESC, NV_RASTER(0x41, 0x41, 8, 2305, 2305), 4096, ZILT_ERR_PARAM, {}},
    {"NV raster missing data", ESC,
     CMD(zilt_cmd_define_the_NV_graphics_data_raster_gmode, 0x41, 0x31, 10, 2, nullptr, 4), 64, ZILT_ERR_PARAM, {}},
    {"NV raster short count 65535", ESC, NV_RASTER(0x41, 0x41, 1, 1, 65524), 65524 + 16, ZILT_ERR_PARAM, {}},
    {"NV raster short count room", ESC, NV_RASTER(0x41, 0x41, 1, 1, 65524), 65524 + 15, ZILT_ERR_BUFFER, {}},
    {"NV raster long count room", ESC, NV_RASTER(0x41, 0x41, 1, 1, 65525), 65525 + 17, ZILT_ERR_BUFFER, {}},
    {"NV raster long count", ESC, NV_RASTER(0x41, 0x41, 8192, 64, 65536), 65536 + 18, 0, long_nv_raster},
    {"NV raster largest", ESC, NV_RASTER(0x41, 0x41, 8192, 2304, 2304 * 1024), 2304 * 1024 + 18, 0, largest_nv_raster},
    {"NV raster largest short room", ESC, NV_RASTER(0x41, 0x41, 8192, 2304, 2304 * 1024), 2304 * 1024 + 17, ZILT_ERR_BUFFER, {}},
    {"NV column 2x16", ESC, NV_COLUMN(0x41, 0x31, 2, 16, 4), 20, 0,
     with_pattern({0x1D, 0x28, 0x4C, 0x0F, 0x00, 0x30, 0x44, 0x30, 0x41, 0x31, 0x01, 0x02, 0x00, 0x10, 0x00, 0x30}, 4)},
    {"NV column row count", ESC, NV_COLUMN(0x41, 0x31, 16, 2, 4), 64, ZILT_ERR_PARAM, {}},
    {"download raster 10x2", ESC, DL_RASTER(0x41, 0x31, 10, 2, 4), 20, 0,
     with_pattern({0x1D, 0x28, 0x4C, 0x0F, 0x00, 0x30, 0x53, 0x30, 0x41, 0x31, 0x01, 0x0A, 0x00, 0x02, 0x00, 0x31}, 4)},
    {"download column 2x16", ESC, DL_COLUMN(0x41, 0x31, 2, 16, 4), 20, 0,
     with_pattern({0x1D, 0x28, 0x4C, 0x0F, 0x00, 0x30, 0x54, 0x30, 0x41, 0x31, 0x01, 0x02, 0x00, 0x10, 0x00, 0x31}, 4)},
    {"download column height 2304 width 8192", ESC, DL_COLUMN(0x7E, 0x20, 8192, 2304, 8192 * 288), 8192 * 288 + 18, 0,
     with_pattern({0x1D, 0x28, 0x4C, 0x0B, 0x00, 0x24, 0x00, 0x30, 0x54, 0x30, 0x7E, 0x20, 0x01, 0x00, 0x20, 0x00, 0x09, 0x31},
                  8192 * 288)},
    // Storing graphics in the print buffer: k + 15 bytes, k + 17 long.
    {"store column 3x9", ESC, STORE_COLUMN(1, 2, 3, 9, 6), 21, 0,
     with_pattern({0x1D, 0x28, 0x4C, 0x10, 0x00, 0x30, 0x70, 0x30, 1, 2, 0x31, 0x03, 0x00, 0x09, 0x00}, 6)},
    {"store column 3x9 short room", ESC, STORE_COLUMN(1, 2, 3, 9, 6), 20, ZILT_ERR_BUFFER, {}},
    {"store raster 9x3", ESC, STORE_RASTER(2, 1, 9, 3, 6), 21, 0,
     with_pattern({0x1D, 0x28, 0x4C, 0x10, 0x00, 0x30, 0x70, 0x30, 2, 1, 0x31, 0x09, 0x00, 0x03, 0x00}, 6)},
    {"store raster by 1 height 832", ESC, STORE_RASTER(1, 1, 8, 832, 832), 847, 0,
     with_pattern({0x1D, 0x28, 0x4C, 0x4A, 0x03, 0x30, 0x70, 0x30, 1, 1, 0x31, 0x08, 0x00, 0x40, 0x03}, 832)},
    {"store raster by 2 height 832", ESC, STORE_RASTER(1, 2, 8, 832, 832), 847, ZILT_ERR_PARAM, {}},
    {"store raster by 2 height 831", ESC, STORE_RASTER(1, 2, 8, 831, 831), 846, 0,
     with_pattern({0x1D, 0x28, 0x4C, 0x49, 0x03, 0x30, 0x70, 0x30, 1, 2, 0x31, 0x08, 0x00, 0x3F, 0x03}, 831)},
    {"store raster by 1 height 1663", ESC, STORE_RASTER(1, 1, 8, 1663, 1663), 2048, ZILT_ERR_PARAM, {}},
    {"store raster height 0", ESC, STORE_RASTER(1, 1, 8, 0, 1), 64, ZILT_ERR_PARAM, {}},
    {"store raster bx 3", ESC, STORE_RASTER(3, 1, 9, 3, 6), 64, ZILT_ERR_PARAM, {}},
    {"store raster by 3", ESC, STORE_RASTER(1, 3, 9, 3, 6), 64, ZILT_ERR_PARAM, {}},
    {"store raster width 2048", ESC, STORE_RASTER(1, 1, 2048, 1, 256), 512, ZILT_ERR_PARAM, {}},
    {"store raster count mismatch", ESC, STORE_RASTER(1, 1, 9, 3, 5), 64, ZILT_ERR_PARAM, {}},
    {"store raster no data", ESC, STORE_RASTER(1, 1, 9, 3, 0), 64, ZILT_ERR_PARAM, {}},
    {"store raster bad and short room", ESC, STORE_RASTER(3, 3, 9, 3, 6), 20, ZILT_ERR_BUFFER, {}},
    {"store raster long count", ESC, STORE_RASTER(1, 1, 2047, 1662, 256 * 1662), 256 * 1662 + 17, 0,
     with_pattern({0x1D, 0x28, 0x4C, 0x0A, 0x7E, 0x06, 0x00, 0x30, 0x70, 0x30, 1, 1, 0x31, 0xFF, 0x07, 0x7E, 0x06}, 256 * 1662)},
    {"store raster long count short room", ESC, STORE_RASTER(1, 1, 2047, 1662, 256 * 1662), 256 * 1662 + 16, ZILT_ERR_BUFFER, {}},
    // Column bit image: k = n, 2n, n or 6n for m = 0, 1, 32, 33.
    {"ESC * 33 n 2", ESC, BIT_IMAGE(33, 2, 12), 17, 0, with_pattern({0x1B, 0x2A, 0x21, 0x02, 0x00}, 12)},
    {"ESC * 33 n 2 six bytes", ESC, BIT_IMAGE(33, 2, 6), 64, ZILT_ERR_PARAM, {}},
    {"ESC * 0 n 2047", ESC, BIT_IMAGE(0, 2047, 2047), 2052, 0, with_pattern({0x1B, 0x2A, 0x00, 0xFF, 0x07}, 2047)},
    {"ESC * 1 n 3", ESC, BIT_IMAGE(1, 3, 6), 11, 0, with_pattern({0x1B, 0x2A, 0x01, 0x03, 0x00}, 6)},
    {"ESC * 32 n 3", ESC, BIT_IMAGE(32, 3, 3), 8, 0, with_pattern({0x1B, 0x2A, 0x20, 0x03, 0x00}, 3)},
    {"ESC * 32 n 3 six bytes", ESC, BIT_IMAGE(32, 3, 6), 64, ZILT_ERR_PARAM, {}},
    // Without data the header is written and the k image bytes are left to the caller.
    {"ESC * reserved data", ESC, CMD(zilt_cmd_select_bit_image_mode, 33, 2, nullptr, 6), 11, 0,
     {0x1B, 0x2A, 0x21, 0x02, 0x00, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    {"ESC * reserved data short room", ESC, CMD(zilt_cmd_select_bit_image_mode, 33, 2, nullptr, 6), 10, ZILT_ERR_BUFFER,
     {}},
    {"ESC * header only", ESC, BIT_IMAGE(0, 5, 0), 5, 0, {0x1B, 0x2A, 0x00, 0x05, 0x00}},
    {"ESC * negative count", ESC, CMD(zilt_cmd_select_bit_image_mode, 0, 5, nullptr, -3), 5, ZILT_ERR_PARAM, {}},
    {"ESC * negative count no room", ESC, CMD(zilt_cmd_select_bit_image_mode, 0, 5, nullptr, -3), 4, ZILT_ERR_BUFFER, {}},
    {"ESC * mode 2", ESC, BIT_IMAGE(2, 1, 1), 64, ZILT_ERR_PARAM, {}},
    {"ESC * n 0", ESC, BIT_IMAGE(0, 0, 0), 64, ZILT_ERR_PARAM, {}},
    {"ESC * n 2048", ESC, BIT_IMAGE(0, 2048, 2048), 4096, ZILT_ERR_PARAM, {}},
    // NV and downloaded bit images.
    {"FS p", ESC, CMD(zilt_cmd_print_NV_bit_image, 1, 51), 4, 0, {0x1C, 0x70, 1, 51}},
    {"FS p image 0", ESC, CMD(zilt_cmd_print_NV_bit_image, 0, 0), 4, ZILT_ERR_PARAM, {}},
    {"FS p mode 4", ESC, CMD(zilt_cmd_print_NV_bit_image, 1, 4), 4, ZILT_ERR_PARAM, {}},
    {"FS p mode 52", ESC, CMD(zilt_cmd_print_NV_bit_image, 1, 52), 4, ZILT_ERR_PARAM, {}},
    {"FS q", ESC, CMD(zilt_cmd_define_nv_bit_image_fmode, 2, pattern(), 9), 12, 0, with_pattern({0x1C, 0x71, 2}, 9)},
    {"FS q short room", ESC, CMD(zilt_cmd_define_nv_bit_image_fmode, 2, pattern(), 9), 11, ZILT_ERR_BUFFER, {}},
    {"FS q no images", ESC, CMD(zilt_cmd_define_nv_bit_image_fmode, 0, pattern(), 9), 12, ZILT_ERR_PARAM, {}},
    {"FS q negative count", ESC, CMD(zilt_cmd_define_nv_bit_image_fmode, 1, pattern(), -1), 12, ZILT_ERR_PARAM, {}},
    {"GS * 2x1", ESC, CMD(zilt_cmd_define_downloaded_bit_image, 2, 1, pattern(), 16), 20, 0,
     with_pattern({0x1D, 0x2A, 2, 1}, 16)},
    {"GS * 2x1 15 bytes", ESC, CMD(zilt_cmd_define_downloaded_bit_image, 2, 1, pattern(), 15), 20, ZILT_ERR_PARAM, {}},
    {"GS * x 0", ESC, CMD(zilt_cmd_define_downloaded_bit_image, 0, 1, pattern(), 0), 20, ZILT_ERR_PARAM, {}},
    {"GS * y 0", ESC, CMD(zilt_cmd_define_downloaded_bit_image, 1, 0, pattern(), 0), 20, ZILT_ERR_PARAM, {}},
    {"GS * 2x1 short room", ESC, CMD(zilt_cmd_define_downloaded_bit_image, 2, 1, pattern(), 16), 19, ZILT_ERR_BUFFER, {}},
    {"GS /", ESC, CMD(zilt_cmd_print_downloaded_bit_image, 3), 3, 0, {0x1D, 0x2F, 3}},
    {"GS / 48", ESC, CMD(zilt_cmd_print_downloaded_bit_image, 48), 3, 0, {0x1D, 0x2F, 48}},
    {"GS / 4", ESC, CMD(zilt_cmd_print_downloaded_bit_image, 4), 3, ZILT_ERR_PARAM, {}},
    // Raster bit image with data: w * h + 8 bytes.
    {"GS v 0 2x3", ESC, RASTER(0, 2, 3), 14, 0, with_pattern({0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x03, 0x00}, 6)},
    {"GS v 0 2x3 mode 51", ESC, RASTER(51, 2, 3), 14, 0, with_pattern({0x1D, 0x76, 0x30, 0x33, 0x02, 0x00, 0x03, 0x00}, 6)},
    {"GS v 0 2x3 short room", ESC, RASTER(0, 2, 3), 13, ZILT_ERR_BUFFER, {}},
    {"GS v 0 128x2303", ESC, RASTER(0, 128, 2303), 128 * 2303 + 8,
     0, with_pattern({0x1D, 0x76, 0x30, 0x00, 0x80, 0x00, 0xFF, 0x08}, 128 * 2303)},
    {"GS v 0 w 129", ESC, RASTER(0, 129, 1), 137, ZILT_ERR_PARAM, {}},
    {"GS v 0 h 2304", ESC, RASTER(0, 1, 2304), 2312, ZILT_ERR_PARAM, {}},
    {"GS v 0 w 0", ESC, RASTER(0, 0, 3), 64, ZILT_ERR_PARAM, {}},
    {"GS v 0 both negative", ESC, RASTER(0, -2, -3), 64, ZILT_ERR_PARAM, {}},
    {"GS v 0 mode 4", ESC, RASTER(4, 2, 3), 14, ZILT_ERR_PARAM, {}},
    {"GS v 0 w 129 short room", ESC, RASTER(0, 129, 1), 136, ZILT_ERR_BUFFER, {}},
    {"GS v 0 missing data", ESC, CMD(zilt_cmd_print_raster_bit_image, 0, 2, 3, nullptr), 14, ZILT_ERR_PARAM, {}},
    // No label form.
    {"NV capacity label", LABEL, CMD(zilt_cmd_transmit_the_NV_graphics_memory_capacity_gmode), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"NV raster label", LABEL, NV_RASTER(0x41, 0x31, 10, 2, 4), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"store label", LABEL, STORE_RASTER(3, 3, 9, 3, 6), 0, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC * label", LABEL, BIT_IMAGE(33, 2, 12), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"GS v 0 label", LABEL, RASTER(0, 2, 3), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"FS p no command set", 0, CMD(zilt_cmd_print_NV_bit_image, 1, 0), 64, ZILT_ERR_MODEL_TYPE, {}},
};

// The model class is tested before room and values: the store label row has size 0 and bad scale
// values, and still expects ZILT_ERR_MODEL_TYPE. The two large frames have to stay defined above
// the table, because its initializer uses them and objects in one source file are constructed in
// order of definition.
COMMAND_TABLE(ImageCommand, cases);

// What the finder reports for one stream.
struct Found {
    // A stream without an image isn't an error. It gives 0 here and in the other fields, so total
    // is what tells the two outcomes apart: a reported image has at least its 8 header bytes.
    int result;
    // The fourth header byte, reported as it stands in the stream.
    uint8_t m;
    // Taken from the two byte pairs behind the mode, low byte first: 48 01 is 0x148, a width of
    // 328 bytes.
    int width_bytes, height;
    // Index of the GS byte in the stream, so 2 when ESC @ comes first.
    unsigned offset;
    // Header and data together, width_bytes * height + 8. It comes from the header alone and can
    // be larger than what the stream holds so far: the nine-byte stream in the table reports 14.
    int total;
};

// Runs the finder once and packs its outputs into one value, so that a row needs a single
// comparison.
Found find(uint32_t flags, const Bytes &stream)
{
    Found f{};
    int w2 = -1;
    // Start values that no row expects. An output the finder leaves unwritten then fails the
    // comparison, while fields left at zero would pass for the streams in which nothing is found.
    f.m = 0xAA, f.width_bytes = f.height = f.total = -1, f.offset = 99;
    // An empty stream may hand over a null pointer here, together with length 0. The finder has to
    // accept that pair, which the last test also checks directly.
    f.result = zilt_cmds_find_raster_imgdata(flags, stream.data(), static_cast<unsigned>(stream.size()), &f.m, &f.width_bytes,
                                             &f.height, &w2, &f.offset, &f.total);
    // The width is delivered through two outputs that have to agree. Found keeps one of them, so
    // the check is made here, where it also covers streams without an image.
    EXPECT_EQ(w2, f.width_bytes);
    return f;
}

// EXPECT_EQ needs this operator for a plain struct. A field added to Found must be added here as
// well, or a difference in it goes unnoticed.
bool operator==(const Found &a, const Found &b)
{
    return a.result == b.result && a.m == b.m && a.width_bytes == b.width_bytes && a.height == b.height && a.offset == b.offset &&
           a.total == b.total;
}

// GoogleTest prints both sides of a failed comparison with this operator and would otherwise show
// raw bytes. It has to stay in the namespace of Found, where argument-dependent lookup finds it.
std::ostream &operator<<(std::ostream &o, const Found &f)
{
    // The cast makes m print as a number; a stream shows a uint8_t as a character.
    return o << "{" << f.result << ", m " << int(f.m) << ", w " << f.width_bytes << ", h " << f.height << ", at " << f.offset
             << ", total " << f.total << "}";
}

// The search ends at the first GS byte (0x1D). If no GS v 0 header starts there the result is
// none, even when an image follows further on. At least nine bytes must be present from GS
// onwards, the header and one more: the row with eight gives none, the one with nine reports its
// image.
TEST(FindRasterImage, ReportsTheImageAtTheFirstGsByte)
{
    // ESC @, the eight header bytes and 2 * 3 = 6 data bytes. GS is at index 2, so the expected
    // offset is 2 and the total 6 + 8 = 14.
    const Bytes image = with_pattern({0x1B, 0x40, 0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x03, 0x00}, 6);
    const Found none{0, 0, 0, 0, 0, 0};
    struct Row {
        const char *what;
        uint32_t flags;
        Bytes stream;
        // The values follow the field order of Found: result, m, width_bytes, height, offset,
        // total.
        Found expect;
    } rows[] = {
        {"after ESC @", ESC, image, {0, 0, 2, 3, 2, 14}},
        {"at the start, mode 3", ESC, {0x1D, 0x76, 0x30, 0x03, 0x48, 0x01, 0x18, 0x00, 0x00}, {0, 3, 0x148, 24, 0, 0x148 * 24 + 8}},
        {"header only, data not yet in the stream", ESC, {0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x03, 0x00, 0xFF}, {0, 0, 2, 3, 0, 14}},
        {"another GS command first", ESC, [&] {
             // 1D 21 00 puts another GS byte ahead of the one that starts the image. The search
             // stops at index 0, finds 21 where 76 is needed, and never reaches the image.
             Bytes s{0x1D, 0x21, 0x00};
             s.insert(s.end(), image.begin(), image.end());
             return s;
         }(),
         none},
        {"eight bytes from GS", ESC, {0x00, 0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x03, 0x00}, none},
        {"no GS byte", ESC, {0x1B, 0x40, 0x0A}, none},
        {"empty", ESC, {}, none},
        {"GS v without 0", ESC, {0x1D, 0x76, 0x31, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00}, none},
        {"largest image fits the length", ESC, {0x1D, 0x76, 0x30, 0x00, 0xFF, 0x7F, 0xFF, 0xFF, 0x00},
         {0, 0, 0x7FFF, 0xFFFF, 0, 0x7FFF * 0xFFFF + 8}},
        {"image too long for the length", ESC, {0x1D, 0x76, 0x30, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, none},
        {"label class", LABEL, image, {ZILT_ERR_MODEL_TYPE, 0, 0, 0, 0, 0}},
        {"no command set", 0, image, {ZILT_ERR_MODEL_TYPE, 0, 0, 0, 0, 0}},
    };
    // The two rows with large sizes mark where total stops fitting a 32-bit int, whose limit is
    // 2147483647. 0x7FFF * 0xFFFF + 8 = 2147385353 is still reported, while 0xFFFF * 0xFFFF =
    // 4294836225 is too big and has to give none and not a wrapped length.
    for (const Row &r : rows)
        EXPECT_EQ(find(r.flags, r.stream), r.expect) << r.what;
}

TEST(FindRasterImage, MissingOutputsOrStreamAreRefused)
{
    // The same header as in the nine-byte row of the table, with enough bytes to be found, so the
    // refusals below come from the null pointers alone.
    const uint8_t stream[] = {0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00};
    uint8_t m = 9;
    // Nonzero start values, so that zeros after the call show that the finder wrote them.
    int w = 9, h = 9, w2 = 9, total = 9;
    unsigned off = 9;
    // The offset output is missing here. One null output is enough to refuse the call, although
    // the stream holds an image.
    EXPECT_EQ(zilt_cmds_find_raster_imgdata(ESC, stream, sizeof stream, &m, &w, &h, &w2, nullptr, &total), ZILT_ERR_PARAM);
    // The outputs that were passed are cleared even on a refusal, so a caller doesn't go on with
    // values from an earlier call.
    EXPECT_EQ(m, 0);
    // Untouched, the four values would add up to 36.
    EXPECT_EQ(w + h + w2 + total, 0);
    // A null stream is refused when its length says that there are bytes to read.
    EXPECT_EQ(zilt_cmds_find_raster_imgdata(ESC, nullptr, sizeof stream, &m, &w, &h, &w2, &off, &total), ZILT_ERR_PARAM);
    // With length 0 the same null pointer counts as an empty stream: the call succeeds, and a
    // total of 0 reports that no image was found.
    EXPECT_EQ(zilt_cmds_find_raster_imgdata(ESC, nullptr, 0, &m, &w, &h, &w2, &off, &total), ZILT_SUCCESS);
    EXPECT_EQ(total, 0);
}

} // namespace
