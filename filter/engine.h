// The filter's engine as a library (libzilt_engine.a, internal to this
// project): the receipt page encoder, the TSPL label sequence and the
// document and page hooks, for the filter itself and for any other driver of
// the same printers (the printer application), the fuzzers and benchmarks.
//
// A job of another program, in outline:
//
//   zilt_printer_option_t o;
//   zilt_engine_profile(&o, "ZILT RK310", &io);   // catalogue profile, no PPD
//   o.formfeed = 2; o.feeddistance = 4;           // the job's own choices
//   zilt_dev_t *dev;
//   zilt_printer_dev_open(&o, &io, &dev);
//   start_doc(dev);
//   for each page:
//       start_page(dev);
//       receipt_page_start(dev, bytes_per_line, rows, 1);
//       for each row: receipt_page_row(dev, row);
//       receipt_page_end(dev);
//       end_page(dev);
//   end_job(dev);                                 // or nothing more when cancelled
//   zilt_printer_dev_destroy(dev);
//
// A label job runs label_page_start / label_page_row / label_page_end for
// each page between start_doc and end_job instead: every page is a label,
// printed label_page_copies times.
//
// Output. Every byte for the printer goes to io->write; io->flush marks the
// places where the filter flushes its standard output (after each page and
// document part; the filter also flushes before a read of its raster input
// that would wait). Scheduler lines ("INFO: ", "DEBUG: ",
// "ERROR: ", "ATTR: job-media-progress=N") go to io->message, the step trace
// to io->trace; leave either null to silence it.
//
// Threads. A job keeps all its state in its device object; the functions of
// this header bind the job's io to the calling thread for their length, so
// jobs may run in parallel threads, one thread per job at a time. Other
// engine functions (print_blank, the printer_qav_* commands, ...) use the io
// bound by the call they run in.
//
// Failures. A condition the engine cannot go on from (a page header it
// refuses, a command it cannot build, memory it cannot get) writes two
// "ERROR: " lines and calls io->fatal with status 1, which must not return:
// the filter exits; another program throws (or jumps) out of the engine call
// and then destroys the device object, which is safe at any point. The
// engine is C++ throughout, so an exception thrown from io->fatal unwinds
// through it cleanly; catch it before it reaches a C caller (a PAPPL
// callback).
#pragma once

#include <cstddef>

#include <zilt/error.h>

#include "devmode.h"
#include "engine_io.h"
#include "hook.h"

// Fill an option record with the job defaults and the catalogue profile of
// the model whose identity is `identity` (the PPD ModelName, "ZILT RK310"),
// as the filter does from a PPD. ZILT_SUCCESS, or the catalogue's code
// (ZILT_ERR_UNKNOWN_MODEL) with the record at the defaults.
int zilt_engine_profile(zilt_printer_option_t *options, const char *identity, const zilt_engine_io *io);

// Receipt pages (class bit ZILT_CLASS_ESCPOS). Rows are 1 bit a dot, the
// most significant bit leftmost, a set bit a dot; bytes_per_line at most
// the printer's width in bytes, else the page is refused (fatal).
void receipt_page_start(zilt_dev_t *prt, unsigned bytes_per_line, unsigned height, unsigned bits_per_pixel);
// Take the next row (bytes_per_line bytes); ignored past the page's height.
void receipt_page_row(zilt_dev_t *prt, const unsigned char *row);
// Or a strip at a time: where the next strip goes and its rows; null once
// the page has all its rows. Fill rows * bytes_per_line bytes, then call
// receipt_page_strip_done.
unsigned char *receipt_page_strip(zilt_dev_t *prt, int *rows);
void receipt_page_strip_done(zilt_dev_t *prt);
// End the page (rows that never came are simply not printed).
void receipt_page_end(zilt_dev_t *prt);

// A label page (class bit ZILT_CLASS_TSPL): held whole, sent at its end as
// one TSPL bitmap with its setup and PRINT. Pages above 1000 x 8000 bytes
// or of more than 1 bit a pixel are refused (fatal). Every page of a job is
// read into the same memory.
void label_page_start(zilt_dev_t *prt, unsigned bytes_per_line, unsigned height, unsigned bits_per_pixel);
// Print the page in progress `copies` times (PRINT 1,n; 1 unless set; more
// than 9999 is refused, fatal).
void label_page_copies(zilt_dev_t *prt, unsigned copies);
// Take the next row; ignored past the page's height.
void label_page_row(zilt_dev_t *prt, const unsigned char *row);
// Or the whole page buffer (*size bytes) to fill in one go.
unsigned char *label_page_pixels(zilt_dev_t *prt, size_t *size);
// Send the label; rows that never came are white.
void label_page_end(zilt_dev_t *prt);

// The whole filter on its command line, with the job's output on `io`
// (zilt_filter_io for the filter itself): 0 for a job that ran to its end
// or was cancelled; a fatal condition ends in io->fatal.
int rastertozilt_run(int argc, char *argv[], const zilt_engine_io *io);
