// Model quirks the tools need to speak to a printer or to read its stream,
// asked by name in one place.
#pragma once

#include <zilt/zilt.h>

#include <cstdint>

namespace zilt::tools {

// The receipt control boards that take image rows as GS W and ESC * b, at
// the full width of the head, and are fed over blank rows with ESC J.
inline bool raster_by_area_width(uint32_t model_id) { return model_id == ZILT_MODEL_ID_GX12 || model_id == ZILT_MODEL_ID_GX19; }

// The model whose page-mode area command carries a zero byte before its numbers.
inline bool pads_page_area(uint32_t model_id) { return model_id == 0x1102; }

} // namespace zilt::tools
