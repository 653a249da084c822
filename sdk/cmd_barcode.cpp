// Bar codes and the PDF417 and QR symbols. The printer encodes the symbols;
// these builders only frame the settings and the caller's data.
#include "emit.hpp"

#include <cstring>

using namespace zilt;

namespace {

// Values of the cn byte, which tells the printer which symbol a GS ( k frame is for.
constexpr uint8_t PDF417 = 0x30;
constexpr uint8_t QR = 0x31;

// One GS ( k frame of symbol cn, function fn and its parameter bytes.
int symbol(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, uint8_t cn, uint8_t fn, bytes params, bool valid = true)
{
    // The count covers cn, fn and the parameters but not the five bytes before them. One parameter
    // gives p = 3 and a frame of 8 bytes: GS ( k 03 00 cn fn n. The count goes low byte first.
    const size_t p = 2 + params.size();
    return emit(flags, buf, size, pos, 5 + p, valid, [&](uint8_t *out) {
        put(put(out, {GS, '(', 'k', lo(p), hi(p), cn, fn}), params);
    });
}

// Store k data bytes in the symbol storage area of symbol cn (fn 80).
int store(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, uint8_t cn, const uint8_t *data, int k, bool valid)
{
    // Widened before adding, because the frame bytes are worked out even when valid is false, and
    // k + 3 would overflow an int near its maximum. The 3 stands for cn, 0x50 and 0x30. For k =
    // 300, p is 303, sent as 2F 01.
    const long long p = static_cast<long long>(k) + 3;
    return emit_data(flags, buf, size, pos, {GS, '(', 'k', lo(p), hi(p), cn, 0x50, 0x30}, data, count_of(k), valid);
}

} // namespace

extern "C" {

// In ESC/POS n is the number 0 to 3 or its ASCII digit, 48 to 51; the byte is sent in the form
// given.
ZILT_API int zilt_cmd_select_print_position_HRI_characters(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, 'H', n}, number_or_digit(n, 0, 3));
}

ZILT_API int zilt_cmd_select_font_HRI_characters(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, 'f', n}, number_or_digit(n, 0, 1));
}

// The type already stops at 255, so only zero has to be refused.
ZILT_API int zilt_cmd_set_bar_code_height(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, 'h', n}, n >= 1);
}

ZILT_API int zilt_cmd_set_bar_code_width(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, 'w', n}, in_range(n, 2, 6));
}

ZILT_API int zilt_cmd_print_bar_code(uint32_t flags, int m, const uint8_t *data, int k, uint8_t *buf, uint32_t size,
                                     uint32_t *pos)
{
    // No data means nothing to print: success, with buffer and position untouched. This comes
    // before the check of m, so an unknown m passes too when there is no data. A negative k goes
    // on and is refused by the k > 0 below.
    if (data == nullptr || k == 0)
        return ZILT_SUCCESS;
    // The value of m picks one of two layouts: 0 to 6 end the data with a zero byte, 65 to 73 put
    // a count in front of it. Values between and beyond belong to neither and are refused.
    const bool terminated = in_range(m, 0, 6);
    // The count travels in one byte: longer data would be cut by the printer.
    const bool counted = in_range(m, 65, 73) && k <= 255;
    const uint64_t n = count_of(k);
    // Both layouts take n + 4 bytes: GS, k and m, plus either the terminator or the count. With m
    // = 73 and ten data bytes that is 14 bytes, starting 1D 6B 49 0A.
    return emit(flags, buf, size, pos, n + 4, k > 0 && (terminated || counted), [&](uint8_t *p) {
        p = put(p, {GS, 'k', lo(m)});
        if (terminated)
            *put(p, data, n) = 0x00;
        else
            put(put(p, {lo(k)}), data, n);
    });
}

ZILT_API int zilt_cmd_pdf417_set_the_number_of_columns_in_the_data_region(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size,
                                                                          uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x41, {n}, n <= 30);
}

ZILT_API int zilt_cmd_pdf417_set_the_number_of_rows(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // Zero leaves the number of rows to the printer; 1 and 2 are refused because a PDF417 symbol
    // has at least three rows.
    return symbol(flags, buf, size, pos, PDF417, 0x42, {n}, n == 0 || in_range(n, 3, 90));
}

ZILT_API int zilt_cmd_pdf417_set_the_width_of_the_module(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x43, {n}, in_range(n, 2, 8));
}

ZILT_API int zilt_cmd_pdf417_set_the_row_height(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x44, {n}, in_range(n, 2, 8));
}

ZILT_API int zilt_cmd_pdf417_set_the_error_correction_level(uint32_t flags, uint8_t m, uint8_t n, uint8_t *buf, uint32_t size,
                                                            uint32_t *pos)
{
    // m decides how n is read, so the two are checked as a pair: 48 takes a fixed level as a
    // digit, 49 a ratio. For example n = 50 is valid with m = 48 but not with m = 49, where 40 is
    // the most.
    bool valid = (m == 48 && in_range(n, 48, 56)) || (m == 49 && in_range(n, 1, 40));
    return symbol(flags, buf, size, pos, PDF417, 0x45, {m, n}, valid);
}

ZILT_API int zilt_cmd_pdf417_select_the_options(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x46, {n}, n <= 1);
}

ZILT_API int zilt_cmd_pdf417_store_the_data_in_the_symbol_storage_area(uint32_t flags, const uint8_t *data, int k, uint8_t *buf,
                                                                       uint32_t size, uint32_t *pos)
{
    // The largest k gives 65532 + 3 = 65535, the most the two-byte count can hold. Empty data is
    // refused here, unlike in the QR builder.
    return store(flags, buf, size, pos, PDF417, data, k, in_range(k, 1, 65532));
}

// Prints what the store command put in the printer before, so the settings and the data have to be
// sent first.
ZILT_API int zilt_cmd_pdf417_print_the_symbol_data_in_the_symbol_storage_area(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                              uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x51, {0x30});
}

// The printer answers this with data instead of printing, so the caller has to read the reply.
ZILT_API int zilt_cmd_pdf417_transmit_the_size_information_of_the_symbol_data_in_the_symbol_storage_area(uint32_t flags,
                                                                                                         uint8_t *buf,
                                                                                                         uint32_t size,
                                                                                                         uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x52, {0x30});
}

ZILT_API int zilt_cmd_qr_select_the_model(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The second parameter is fixed at zero, which makes p = 4 and the frame 9 bytes long.
    return symbol(flags, buf, size, pos, QR, 0x41, {n, 0x00}, one_of(n, {49, 50}));
}

ZILT_API int zilt_cmd_qr_set_the_size_of_module(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, QR, 0x43, {n}, in_range(n, 1, 16));
}

// In ESC/POS 48 to 51 are the levels L, M, Q and H, from least to most correction.
ZILT_API int zilt_cmd_qr_select_the_error_correction_level(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, QR, 0x45, {n}, in_range(n, 48, 51));
}

// A k of zero is accepted and gives a frame with p = 3 and no data, but the data pointer must not
// be null even then.
ZILT_API int zilt_cmd_qr_store_the_data_in_the_symbol_storage_area(uint32_t flags, const uint8_t *data, int k, uint8_t *buf,
                                                                   uint32_t size, uint32_t *pos)
{
    // The frame's two-byte count must hold k + 3.
    return store(flags, buf, size, pos, QR, data, k, data != nullptr && in_range(k, 0, 65532));
}

// Differs from the PDF417 print command only in cn. The two symbols are stored under their own cn,
// so data stored for one is not printed by the other's command.
ZILT_API int zilt_cmd_qr_print_the_symbol_data_in_the_symbol_storage_area(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                          uint32_t *pos)
{
    return symbol(flags, buf, size, pos, QR, 0x51, {0x30});
}

ZILT_API int zilt_cmd_qr_transmit_the_size_information_of_the_symbol_data_in_the_symbol_storage_area(uint32_t flags, uint8_t *buf,
                                                                                                     uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, QR, 0x52, {0x30});
}

} // extern "C"
