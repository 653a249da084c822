// Document and page hooks (bodies come with the output work).
#include "hook.h"

void start_doc(zilt_dev_t *) {}
void start_page(zilt_dev_t *) {}
void end_page(zilt_dev_t *) {}
void end_doc(zilt_dev_t *) {}
