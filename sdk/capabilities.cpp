// What a model's mechanics allow, asked by the class word every builder gets.
#include "model_table.hpp"

using namespace zilt;

extern "C" {

ZILT_API uint32_t zilt_printer_model_capabilities(uint32_t printer_class) { return capabilities_of(printer_class); }

} // extern "C"
