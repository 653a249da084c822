// Bar codes and the PDF417 and QR symbols. The printer encodes the symbols;
// these builders only frame the settings and the caller's data.
#include "emit.hpp"

#include <cstring>

using namespace zilt;

namespace {

constexpr uint8_t PDF417 = 0x30;
constexpr uint8_t QR = 0x31;

// One GS ( k frame of symbol cn, function fn and its parameter bytes.
int symbol(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, uint8_t cn, uint8_t fn, bytes params, bool valid = true)
{
    const size_t p = 2 + params.size();
    return emit(flags, buf, size, pos, 5 + p, valid, [&](uint8_t *out) {
        const uint8_t head[] = {0x1D, 0x28, 0x6B, lo(p), hi(p), cn, fn};
        std::memcpy(out, head, sizeof head);
        std::memcpy(out + sizeof head, params.begin(), params.size());
    });
}

// Store k data bytes in the symbol storage area of symbol cn (fn 80).
int store(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, uint8_t cn, const uint8_t *data, int k, bool valid)
{
    const long long p = static_cast<long long>(k) + 3;
    return emit_data(flags, buf, size, pos, {0x1D, 0x28, 0x6B, lo(p), hi(p), cn, 0x50, 0x30}, data, count_of(k), valid);
}

} // namespace

extern "C" {

// Print the HRI characters not, above, below or on both sides of the bar code.
ZILT_API int zilt_cmd_select_print_position_HRI_characters(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x48, n}, in_range(n, 0, 3) || in_range(n, 48, 51));
}

// Select font A or B for the HRI characters.
ZILT_API int zilt_cmd_select_font_HRI_characters(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x66, n}, one_of(n, {0, 1, 48, 49}));
}

// Set the bar code height in dots.
ZILT_API int zilt_cmd_set_bar_code_height(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x68, n}, n >= 1);
}

// Set the bar code module width.
ZILT_API int zilt_cmd_set_bar_code_width(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x77, n}, in_range(n, 2, 6));
}

// Print a bar code: systems 0 to 6 end their data with NUL, 65 to 73 count it.
ZILT_API int zilt_cmd_print_bar_code(uint32_t flags, int m, const uint8_t *data, int k, uint8_t *buf, uint32_t size,
                                     uint32_t *pos)
{
    if (data == nullptr || k == 0)
        return ZILT_SUCCESS;
    const bool terminated = in_range(m, 0, 6);
    // The count travels in one byte: longer data would be cut by the printer.
    const bool counted = in_range(m, 65, 73) && k <= 255;
    const uint64_t n = count_of(k);
    return emit(flags, buf, size, pos, n + 4, k > 0 && (terminated || counted), [&](uint8_t *p) {
        p[0] = 0x1D, p[1] = 0x6B, p[2] = lo(m);
        if (terminated) {
            std::memcpy(p + 3, data, n);
            p[3 + n] = 0x00;
        } else {
            p[3] = lo(k);
            std::memcpy(p + 4, data, n);
        }
    });
}

// Set the number of PDF417 data columns (0 lets the printer choose).
ZILT_API int zilt_cmd_pdf417_set_the_number_of_columns_in_the_data_region(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size,
                                                                          uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x41, {n}, n <= 30);
}

// Set the number of PDF417 rows (0 lets the printer choose).
ZILT_API int zilt_cmd_pdf417_set_the_number_of_rows(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x42, {n}, n == 0 || in_range(n, 3, 90));
}

// Set the PDF417 module width in dots.
ZILT_API int zilt_cmd_pdf417_set_the_width_of_the_module(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x43, {n}, in_range(n, 2, 8));
}

// Set the PDF417 row height as a multiple of the module width.
ZILT_API int zilt_cmd_pdf417_set_the_row_height(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x44, {n}, in_range(n, 2, 8));
}

// Set the PDF417 error correction by level (m 48) or by ratio (m 49).
ZILT_API int zilt_cmd_pdf417_set_the_error_correction_level(uint32_t flags, uint8_t m, uint8_t n, uint8_t *buf, uint32_t size,
                                                            uint32_t *pos)
{
    bool valid = (m == 48 && in_range(n, 48, 56)) || (m == 49 && in_range(n, 1, 40));
    return symbol(flags, buf, size, pos, PDF417, 0x45, {m, n}, valid);
}

// Select standard or truncated PDF417.
ZILT_API int zilt_cmd_pdf417_select_the_options(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x46, {n}, n <= 1);
}

// Store the PDF417 data in the printer's symbol storage area.
ZILT_API int zilt_cmd_pdf417_store_the_data_in_the_symbol_storage_area(uint32_t flags, const uint8_t *data, int k, uint8_t *buf,
                                                                       uint32_t size, uint32_t *pos)
{
    return store(flags, buf, size, pos, PDF417, data, k, in_range(k, 1, 65532));
}

// Print the stored PDF417 symbol.
ZILT_API int zilt_cmd_pdf417_print_the_symbol_data_in_the_symbol_storage_area(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                              uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x51, {0x30});
}

// Ask the printer for the size of the stored PDF417 symbol.
ZILT_API int zilt_cmd_pdf417_transmit_the_size_information_of_the_symbol_data_in_the_symbol_storage_area(uint32_t flags,
                                                                                                         uint8_t *buf,
                                                                                                         uint32_t size,
                                                                                                         uint32_t *pos)
{
    return symbol(flags, buf, size, pos, PDF417, 0x52, {0x30});
}

// Select QR model 1 or 2.
ZILT_API int zilt_cmd_qr_select_the_model(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, QR, 0x41, {n, 0x00}, one_of(n, {49, 50}));
}

// Set the QR module size in dots.
ZILT_API int zilt_cmd_qr_set_the_size_of_module(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, QR, 0x43, {n}, in_range(n, 1, 16));
}

// Select the QR error correction level L, M, Q or H.
ZILT_API int zilt_cmd_qr_select_the_error_correction_level(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, QR, 0x45, {n}, in_range(n, 48, 51));
}

// Store the QR data in the printer's symbol storage area.
ZILT_API int zilt_cmd_qr_store_the_data_in_the_symbol_storage_area(uint32_t flags, const uint8_t *data, int k, uint8_t *buf,
                                                                   uint32_t size, uint32_t *pos)
{
    // The frame's two-byte count must hold k + 3.
    return store(flags, buf, size, pos, QR, data, k, data != nullptr && in_range(k, 0, 65532));
}

// Print the stored QR symbol.
ZILT_API int zilt_cmd_qr_print_the_symbol_data_in_the_symbol_storage_area(uint32_t flags, uint8_t *buf, uint32_t size,
                                                                          uint32_t *pos)
{
    return symbol(flags, buf, size, pos, QR, 0x51, {0x30});
}

// Ask the printer for the size of the stored QR symbol.
ZILT_API int zilt_cmd_qr_transmit_the_size_information_of_the_symbol_data_in_the_symbol_storage_area(uint32_t flags, uint8_t *buf,
                                                                                                     uint32_t size, uint32_t *pos)
{
    return symbol(flags, buf, size, pos, QR, 0x52, {0x30});
}

} // extern "C"
