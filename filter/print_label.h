// Label printers (TSPL): the setup and print command lines, and the whole
// label page sent as one bitmap.
#pragma once

#include "devmode.h"

// Each text command writes its start trace, then sends its line with CR LF
// when the class word has the TSPL bit; without it nothing is sent and the
// result is ZILT_ERR_MODEL_TYPE (the page size command returns 0).

// Select the label stock from the page-size table (SIZE).
int printer_qav_set_page_size(zilt_dev_t *prt);
// How the printer finds each label: GAP or BLINE with the gap or mark
// length, GAP 0,0 for continuous stock; nothing for the printer's own setting.
int printer_qav_set_media_tracking(zilt_dev_t *prt);
// Set the print darkness (DENSITY).
int printer_qav_set_denisty(zilt_dev_t *prt);
// Set the print direction from the rotation option (DIRECTION).
int printer_qav_rotate(zilt_dev_t *prt);
// Put the label origin at the top left corner (REFERENCE 0,0).
int printer_qav_set_reference(zilt_dev_t *prt);
// Stop the label at its tear position with no extra offset (OFFSET 0 mm).
int printer_qav_set_offset(zilt_dev_t *prt);
// Switch the peeler off.
int printer_qav_set_peel(zilt_dev_t *prt);
// Switch the cutter off.
int printer_qav_set_cutter(zilt_dev_t *prt);
// Switch the partial cutter off.
int printer_qav_set_partial_cutter(zilt_dev_t *prt);
// Move each printed label to the tear bar.
int printer_qav_set_tear(zilt_dev_t *prt);
// Clear the printer's image buffer before the label is drawn (CLS).
int printer_qav_before_print(zilt_dev_t *prt);
// Feed 80 dots of label stock.
int printer_qav_feed(zilt_dev_t *prt);
// Print the label in the image buffer once (PRINT 1,1).
int printer_qav_print(zilt_dev_t *prt);
// Print it `copies` times (PRINT 1,n; PRINT 1,1 for one or none).
int printer_qav_print_copies(zilt_dev_t *prt, unsigned copies);

// Send a whole label page as one bitmap with its own setup and print it;
// pData (dwHeight rows of dwWidthBytes bytes, a set bit for a dot) is
// inverted in place.
void print_tsc_bitmap(zilt_dev_t *prt, unsigned char *pData, long dwWidthBytes, long dwHeight);
// Second form of the bitmap output: not inverted, sent row by row; returns 1.
int ztRenderingData(zilt_dev_t *prt, unsigned char *pData, long dwWidthBytes, long dwHeight);
