// How far the page in progress is, for the scheduler's job-media-progress
// (the percentage CUPS shows beside a job while it prints).
#pragma once

#include <cstdint>

#include "devmode.h"

// A page begins: progress 0.
void progress_page_start(zilt_dev_t *prt);
// `done` of the page's `rows` dot rows are sent: progress in steps of ten.
void progress_rows(zilt_dev_t *prt, int64_t done, int64_t rows);
// The page is sent whole: progress 100.
void progress_page_end(zilt_dev_t *prt);
