// Job configuration from the PPD and the job options (for now the defaults
// and the default model profile stand; the PPD is not read yet).
#include "devmode.h"

// Fill the option record from the queue's PPD and the job options.
void get_options(zilt_dev_t *, char *) {}

// Apply the profile of the PPD's model name to the option record.
int get_model_info(zilt_printer_option_t *, const char *) { return 0; }
