// Bit-image and graphics memory commands, and the raster image finder.
#include "emit.hpp"

#include <zilt/cmd_image.h>

#include <cstring>

using namespace zilt;

namespace {

// Key codes are limited to printable ASCII, space to tilde.
constexpr bool key_code(uint8_t kc) { return in_range(kc, 32, 126); }
// Rounds up, so that a partly used last byte still counts: 8 dots take 1 byte, 9 dots take 2.
constexpr long long bytes_for(long long dots) { return (dots + 7) / 8; }

// GS ( L frame: introducer and a count of `count` bytes to follow. The count
// takes two bytes, or four when it exceeds 65535 (large images).
constexpr bool long_count(uint64_t count) { return count > 65535; }
// Three introducer bytes, the count field and the counted bytes. A count of 10 gives 3 + 2 + 10 =
// 15, a count of 70000 gives 3 + 4 + 70000 = 70007.
constexpr uint64_t frame_length(uint64_t count) { return 3 + (long_count(count) ? 4 : 2) + count; }

// Writes the introducer and the count, low byte first, and returns the place where the counted
// bytes begin. A count of 70000 (0x11170) is written as 70 11 01 00.
uint8_t *put_frame_head(uint8_t *p, uint64_t count)
{
    p = put(p, {GS, '(', 'L', lo(count), hi(count)});
    // This has to be the same test that frame_length uses; otherwise the bytes written and the
    // length asked for would differ by two.
    if (long_count(count))
        p = put(p, {lo(count >> 16), lo(count >> 24)});
    return p;
}

// A GS ( L frame without image data.
int gmode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, bytes body, bool valid = true)
{
    // The body size serves for the length and for the count field, so callers list the parameter
    // bytes and never give a count. A two-byte body such as 30 30 becomes 1D 28 4C 02 00 30 30.
    return emit(flags, buf, size, pos, frame_length(body.size()), valid, [&](uint8_t *p) { put(put_frame_head(p, body.size()), body); });
}

// A GS ( L frame of fixed parameter bytes followed by k image bytes.
int gmode_image(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, bytes body, const uint8_t *data, int k, bool valid)
{
    // The count covers the parameter bytes as well as the image, so an image slightly below 65536
    // bytes can already need the four-byte count.
    uint64_t n = count_of(k);
    uint64_t count = body.size() + n;
    // An image is mandatory here: k of 0, a negative k and a null pointer are all refused,
    // whatever the caller found valid.
    return emit(flags, buf, size, pos, frame_length(count), valid && k > 0 && data != nullptr, [&](uint8_t *p) {
        put(put(put_frame_head(p, count), body), data, n);
    });
}

// Says which dimension is padded to whole bytes: the width for raster, the height for column.
enum class layout { raster, column };

// Image bytes of width by height dots: rows of ceil(width / 8) bytes, or
// columns of ceil(height / 8) bytes.
constexpr long long image_bytes(layout l, long long width, long long height)
{
    // The same picture differs in size between the layouts. For 10 by 20 dots, raster takes 20
    // rows of 2 bytes = 40, column takes 10 columns of 3 bytes = 30.
    return l == layout::raster ? height * bytes_for(width) : width * bytes_for(height);
}

// Store graphics under key (kc1, kc2) in NV or download memory.
int define_graphics(uint32_t flags, uint8_t fn, uint8_t colour, layout l, uint8_t kc1, uint8_t kc2, int width, int height,
                    const uint8_t *data, int k, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // k has to match the dimensions exactly, since the header announces the same width and height.
    // The ranges are tested first, so the product is formed from small positive numbers. A 384 by
    // 100 raster needs 48 * 100 = 4800 bytes.
    bool valid = k > 0 && key_code(kc1) && key_code(kc2) && in_range(width, 1, 8192) && in_range(height, 1, 2304) &&
                 k == image_bytes(l, width, height);
    // Eleven parameter bytes precede the image, so 4800 image bytes give a count of 4811, sent as
    // CB 12. From k = 65525 on the count takes four bytes.
    return gmode_image(flags, buf, size, pos,
                       {0x30, fn, 0x30, kc1, kc2, 0x01, lo(width), hi(width), lo(height), hi(height), colour}, data, k, valid);
}

// Put graphics in the print buffer, scaled bx by by.
int store_graphics(uint32_t flags, layout l, uint8_t bx, uint8_t by, int width, int height, const uint8_t *data, int k,
                   uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // Double height halves the rows the buffer holds.
    bool valid = !(by == 1 && !in_range(height, 1, 1662)) && !(by == 2 && !in_range(height, 1, 831)) && k > 0 &&
                 one_of(bx, {1, 2}) && one_of(by, {1, 2}) && in_range(width, 1, 2047) && k == image_bytes(l, width, height);
    // Ten parameter bytes here, as there is no key and the two scale bytes take its place. The
    // largest raster at by = 2 is 256 * 831 = 212736 bytes, which gives a count of 212746 and so
    // the four-byte form.
    return gmode_image(flags, buf, size, pos, {0x30, 0x70, 0x30, bx, by, 0x31, lo(width), hi(width), lo(height), hi(height)}, data,
                       k, valid);
}

} // namespace

extern "C" {

ZILT_API int zilt_cmd_select_bit_image_mode(uint32_t flags, uint8_t m, int n, const uint8_t *data, int k, uint8_t *buf,
                                            uint32_t size, uint32_t *pos)
{
    // Triple density (33) has 3 bytes a column; double density (odd m) twice the columns.
    long long per_column = (m == 33 ? 3 : 1) * (m % 2 ? 2 : 1);
    // The image bytes are optional: with null data or k of 0 the writer puts down the five header
    // bytes alone, and k is not compared with the column count.
    bool copy = data != nullptr && k > 0;
    bool valid = one_of(m, {0, 1, 32, 33}) && in_range(n, 1, 2047) && k >= 0 && (!copy || k == n * per_column);
    // The length asked for is the header plus k in either case. n is sent low byte first: 300
    // columns go out as 2C 01.
    return emit(flags, buf, size, pos, count_of(k) + 5, valid, [&](uint8_t *p) {
        p = put(p, {ESC, '*', m, lo(n), hi(n)});
        if (copy)
            put(p, data, count_of(k));
    });
}

ZILT_API int zilt_cmd_print_NV_bit_image(uint32_t flags, uint8_t n, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // Image number 0 is refused. m is sent as the caller gave it once it has passed the test.
    return emit(flags, buf, size, pos, {FS, 'p', n, m}, n != 0 && number_or_digit(m, 0, 3));
}

ZILT_API int zilt_cmd_define_nv_bit_image_fmode(uint32_t flags, uint8_t n, const uint8_t *data, int k, uint8_t *buf,
                                                uint32_t size, uint32_t *pos)
{
    // n must not be 0. The image data is passed through as it is: the sizes it carries are not
    // compared with n or k here, so the caller has to make them agree.
    return emit_data(flags, buf, size, pos, {FS, 'q', n}, data, count_of(k), n != 0 && k >= 0);
}

ZILT_API int zilt_cmd_define_downloaded_bit_image(uint32_t flags, uint8_t x, uint8_t y, const uint8_t *data, int k, uint8_t *buf,
                                                  uint32_t size, uint32_t *pos)
{
    // x and y count units of 8 dots, so the image takes 8 * x bytes across its columns for each of
    // the y bytes of height: x = 2 and y = 3 need 48 bytes. The product is computed as int, and
    // its largest value, 8 * 255 * 255 = 520200, fits.
    return emit_data(flags, buf, size, pos, {GS, '*', x, y}, data, count_of(k), x != 0 && y != 0 && k == 8 * x * y);
}

ZILT_API int zilt_cmd_print_downloaded_bit_image(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, '/', m}, number_or_digit(m, 0, 3));
}

ZILT_API int zilt_cmd_print_raster_bit_image(uint32_t flags, int m, int w, int h, const uint8_t *data, uint8_t *buf, uint32_t size,
                                             uint32_t *pos)
{
    // The size is worked out before w and h have been range-checked. Without the sign test, a
    // negative value would turn into a huge unsigned count.
    uint64_t n = w > 0 && h > 0 ? static_cast<uint64_t>(w) * static_cast<uint64_t>(h) : 0;
    // w is in bytes and h in dot rows, so 48 by 100 stands for a picture 384 dots wide with 4800
    // bytes of data.
    bool valid = number_or_digit(m, 0, 3) && in_range(w, 1, 128) && in_range(h, 1, 2303);
    // The high byte of the width can be a fixed zero because w is at most 128; the height needs
    // both of its bytes.
    return emit_data(flags, buf, size, pos, {GS, 'v', '0', lo(m), lo(w), 0x00, lo(h), hi(h)}, data, n, valid);
}

ZILT_API int zilt_cmd_transmit_the_NV_graphics_memory_capacity_gmode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return gmode(flags, buf, size, pos, {0x30, 0x30});
}

ZILT_API int zilt_cmd_set_the_reference_dot_density_for_graphics_gmode(uint32_t flags, uint8_t d, uint8_t *buf, uint32_t size,
                                                                       uint32_t *pos)
{
    // d fills both density parameters, so the two directions cannot be set differently. It is the
    // character '2' or '3', not a number.
    return gmode(flags, buf, size, pos, {0x30, 0x31, d, d}, one_of(d, {'2', '3'}));
}

ZILT_API int zilt_cmd_print_the_graphics_data_in_the_print_buffer_gmode(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos)
{
    return gmode(flags, buf, size, pos, {0x30, 0x32});
}

ZILT_API int zilt_cmd_transmit_the_remaining_capacity_of_the_NV_graphics_memory_gmode(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                                     uint32_t *pos)
{
    return gmode(flags, buf, size, pos, {0x30, 0x33});
}

ZILT_API int zilt_cmd_transmit_the_remaining_capacity_of_the_download_graphics_memory_gmode(uint32_t flags, uint8_t *buf,
                                                                                           uint32_t size, uint32_t *pos)
{
    return gmode(flags, buf, size, pos, {0x30, 0x34});
}

ZILT_API int zilt_cmd_transmit_the_key_code_list_for_defined_NV_graphics_gmode(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                               uint32_t *pos)
{
    // K and C are fixed bytes of the command, not a key code to look up.
    return gmode(flags, buf, size, pos, {0x30, 0x40, 'K', 'C'});
}

ZILT_API int zilt_cmd_delete_all_NV_graphics_data_gmode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // C L R is likewise a fixed part of the command, and gmode counts it: five bytes follow the
    // count field.
    return gmode(flags, buf, size, pos, {0x30, 0x41, 'C', 'L', 'R'});
}

ZILT_API int zilt_cmd_delete_the_specified_NV_graphics_data_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, uint8_t *buf,
                                                                  uint32_t size, uint32_t *pos)
{
    // Both halves of the key are tested, with the rule that also applies when graphics are
    // defined, so every key that can be stored can also be deleted.
    return gmode(flags, buf, size, pos, {0x30, 0x42, kc1, kc2}, key_code(kc1) && key_code(kc2));
}

ZILT_API int zilt_cmd_define_the_NV_graphics_data_raster_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, int width, int height,
                                                               const uint8_t *data, int k, uint8_t *buf, uint32_t size,
                                                               uint32_t *pos)
{
    // Function 43 stores in NV memory by rows; define_graphics does all the checking, and k must
    // be height * ceil(width / 8).
    return define_graphics(flags, 0x43, 0x31, layout::raster, kc1, kc2, width, height, data, k, buf, size, pos);
}

ZILT_API int zilt_cmd_define_the_NV_graphics_data_column_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, int width, int height,
                                                               const uint8_t *data, int k, uint8_t *buf, uint32_t size,
                                                               uint32_t *pos)
{
    return define_graphics(flags, 0x44, 0x30, layout::column, kc1, kc2, width, height, data, k, buf, size, pos);
}

ZILT_API int zilt_cmd_transmit_the_key_code_list_for_defined_download_graphics_gmode(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                                     uint32_t *pos)
{
    return gmode(flags, buf, size, pos, {0x30, 0x50, 'K', 'C'});
}

ZILT_API int zilt_cmd_delete_all_memory_graphics_data_gmode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return gmode(flags, buf, size, pos, {0x30, 0x51, 'C', 'L', 'R'});
}

ZILT_API int zilt_cmd_delete_the_specified_download_memory_graphics_data_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2,
                                                                               uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return gmode(flags, buf, size, pos, {0x30, 0x52, kc1, kc2}, key_code(kc1) && key_code(kc2));
}

ZILT_API int zilt_cmd_define_the_downloaded_graphics_data_raster_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, int width,
                                                                       int height, const uint8_t *data, int k, uint8_t *buf,
                                                                       uint32_t size, uint32_t *pos)
{
    // The download memory counterpart of function 43. The frame and the limits are the same; the
    // function byte alone selects the memory.
    return define_graphics(flags, 0x53, 0x31, layout::raster, kc1, kc2, width, height, data, k, buf, size, pos);
}

ZILT_API int zilt_cmd_define_the_downloaded_graphics_data_column_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, int width,
                                                                       int height, const uint8_t *data, int k, uint8_t *buf,
                                                                       uint32_t size, uint32_t *pos)
{
    return define_graphics(flags, 0x54, 0x31, layout::column, kc1, kc2, width, height, data, k, buf, size, pos);
}

ZILT_API int zilt_cmd_print_the_specified_downloaded_graphics_data_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, uint8_t x,
                                                                         uint8_t y, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // x and y are the scale bytes and go out unchecked; the key codes are what is validated.
    return gmode(flags, buf, size, pos, {0x30, 0x55, kc1, kc2, x, y}, key_code(kc1) && key_code(kc2));
}

ZILT_API int zilt_cmd_store_the_graphics_data_in_the_print_buffer_raster_gmode(uint32_t flags, uint8_t bx, uint8_t by, int width,
                                                                               int height, const uint8_t *data, int k,
                                                                               uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // No key code is involved: the picture goes to the print buffer and needs function 32 above to
    // be printed.
    return store_graphics(flags, layout::raster, bx, by, width, height, data, k, buf, size, pos);
}

ZILT_API int zilt_cmd_store_the_graphics_data_in_the_print_buffer_column_gmode(uint32_t flags, uint8_t bx, uint8_t by, int width,
                                                                               int height, const uint8_t *data, int k,
                                                                               uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return store_graphics(flags, layout::column, bx, by, width, height, data, k, buf, size, pos);
}

// Looks for a GS v 0 raster command in data and reports its place and size. Finding none is also a
// success, so callers tell the cases apart by total_len: it is 0 when nothing was found and at
// least 8 otherwise. An offset of 0 is no such sign, as the image may start there.
ZILT_API int zilt_cmds_find_raster_imgdata(uint32_t flags, const uint8_t *data, unsigned int len, uint8_t *m, int *width_bytes,
                                           int *height, int *width_bytes2, unsigned int *offset, int *total_len)
{
    // The outputs are cleared before any test, so that each early return below leaves zeros and
    // not stale values. The null checks are needed because the parameters have not been validated
    // yet.
    for (int *out : {width_bytes, height, width_bytes2, total_len})
        if (out)
            *out = 0;
    if (m)
        *m = 0;
    if (offset)
        *offset = 0;
    // The model is tested before the parameters, so with both wrong the caller gets the model
    // error.
    if (!escpos(flags))
        return ZILT_ERR_MODEL_TYPE;
    // A null data pointer is acceptable with a length of 0, which then counts as nothing found.
    if (!m || !width_bytes || !height || !width_bytes2 || !offset || !total_len || (!data && len > 0))
        return ZILT_ERR_PARAM;

    // Just the first GS byte is examined. If it starts some other command, the search ends there
    // with nothing found.
    const uint8_t *gs = len ? static_cast<const uint8_t *>(std::memchr(data, 0x1D, len)) : nullptr;
    if (!gs)
        return ZILT_SUCCESS;
    uint64_t i = static_cast<uint64_t>(gs - data);
    // Nine bytes must be present from GS on: the 8-byte header and at least one image byte. With
    // GS at 0 a length of 8 is too short. The index is 64 bits wide, so adding 8 cannot wrap.
    if (i + 8 >= len || gs[1] != 0x76 || gs[2] != 0x30)
        return ZILT_SUCCESS;
    // Both sizes are stored low byte first: 30 00 is a width of 48 bytes, 64 00 a height of 100
    // rows.
    int w = gs[4] | gs[5] << 8;
    int h = gs[6] | gs[7] << 8;
    // 65535 x 65535 bytes of image do not fit the int length: no image to report.
    long long total = static_cast<long long>(w) * h + 8;
    // The total includes the 8 header bytes, 48 * 100 + 8 = 4808 for that example. It comes from
    // the header and is not compared with len, so the image may run past the end of data; a caller
    // must check before reading it all.
    if (total > 0x7FFFFFFF)
        return ZILT_SUCCESS;
    *m = gs[3];
    *width_bytes = *width_bytes2 = w;
    *height = h;
    *offset = static_cast<unsigned int>(i);
    *total_len = static_cast<int>(total);
    return ZILT_SUCCESS;
}

} // extern "C"
