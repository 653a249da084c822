// Receipt band output and job settings (bodies come with the output work).
#include "print.h"

int print_dotline(zilt_dev_t *, const unsigned char *, int, int) { return 0; }
int print_blank(zilt_dev_t *, int) { return 0; }
int print_cut_page(zilt_dev_t *) { return 0; }
int print_position_next_ticket(zilt_dev_t *) { return 0; }
int printer_set_speed(zilt_dev_t *) { return 0; }
int printer_set_density(zilt_dev_t *) { return 0; }
int printer_set_linespacing(zilt_dev_t *) { return 0; }
int print_beep(zilt_dev_t *) { return 0; }
int print_open_drawer(zilt_dev_t *, int) { return 0; }
int print_logo(zilt_dev_t *) { return 0; }
int printer_set_align(zilt_dev_t *) { return 0; }
