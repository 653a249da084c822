// Model quirks the tools need to speak to a printer or to read its stream,
// asked of the library by name.
#pragma once

#include <zilt/zilt.h>

#include <cstdint>

namespace zilt::tools {

// The model's capabilities, from the model id alone.
inline uint32_t capabilities(uint32_t model_id) { return zilt_printer_model_capabilities(model_id << 16); }

// The receipt control boards that take image rows as GS W and ESC * b, at
// the full width of the head, each band closed by ESC J 0, and are fed over
// blank rows with ESC J.
inline bool raster_by_area_width(uint32_t model_id) { return (capabilities(model_id) & ZILT_CAP_BOARD_RASTER) != 0; }

// The models whose page-mode area command carries a zero byte before its numbers.
inline bool pads_page_area(uint32_t model_id) { return (capabilities(model_id) & ZILT_CAP_PAGE_AREA_PAD) != 0; }

} // namespace zilt::tools
