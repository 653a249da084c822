// What the job's printer is, asked of its class word by name: its page path,
// its command sets and its model's capabilities.
#pragma once

#include <cstdint>

#include <zilt/model.h>
#include <zilt/types.h>

#include "devmode.h"

// Mode flags of every command: the printer's class word.
inline uint32_t class_flags(const zilt_printer_option_t *o) { return static_cast<uint32_t>(o->printer_class); }

// Receipt pages: bands, feeds and cuts (the ESC/POS set, tested first).
inline bool receipt_class(const zilt_printer_option_t *o) { return ZILT_CLASS_IS_RECEIPT(class_flags(o)); }
// One label bitmap a job (the TSPL set only).
inline bool label_class(const zilt_printer_option_t *o) { return ZILT_CLASS_IS_LABEL(class_flags(o)); }
// The printer takes TSPL text commands.
inline bool speaks_tspl(const zilt_printer_option_t *o) { return (class_flags(o) & ZILT_CLASS_TSPL) != 0; }

// The model has a ZILT_CAP_* capability.
inline bool has_capability(const zilt_printer_option_t *o, uint32_t cap)
{
    return (zilt_printer_model_capabilities(class_flags(o)) & cap) != 0;
}

// A setting carried in one byte of its command is its low byte.
constexpr uint8_t low_byte(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }
