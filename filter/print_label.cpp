// Label command sequence (bodies come with the label work).
#include "print.h"

int printer_qav_set_page_size(zilt_dev_t *) { return 0; }
int printer_qav_set_denisty(zilt_dev_t *) { return 0; }
int printer_qav_rotate(zilt_dev_t *) { return 0; }
int printer_qav_set_reference(zilt_dev_t *) { return 0; }
int printer_qav_set_offset(zilt_dev_t *) { return 0; }
int printer_qav_set_peel(zilt_dev_t *) { return 0; }
int printer_qav_set_cutter(zilt_dev_t *) { return 0; }
int printer_qav_set_partial_cutter(zilt_dev_t *) { return 0; }
int printer_qav_set_tear(zilt_dev_t *) { return 0; }
int printer_qav_before_print(zilt_dev_t *) { return 0; }
int printer_qav_feed(zilt_dev_t *) { return 0; }
int printer_qav_print(zilt_dev_t *) { return 0; }
void print_tsc_bitmap(zilt_dev_t *, unsigned char *, long, long) {}
int ztRenderingData(zilt_dev_t *, unsigned char *, long, long) { return 1; }
