// Page progress lines for the scheduler: "ATTR: job-media-progress=N" on
// standard error, N the percentage of the page sent so far.
#include "progress.h"

#include <cstdio>

namespace {

int reported = -1;  // last percentage sent for the page in progress

// Tell the scheduler how far the page is.
void report(int percent)
{
    fprintf(stderr, "ATTR: job-media-progress=%d\n", percent);
    reported = percent;
}

}  // namespace

// A page begins: progress 0.
void progress_page_start() { report(0); }

// `done` of the page's `rows` dot rows are sent: progress in steps of ten, so
// a long page says how far it is without flooding the scheduler's log.
void progress_rows(int64_t done, int64_t rows)
{
    if (rows <= 0 || done <= 0 || done >= rows)
        return;
    int step = static_cast<int>(done * 10 / rows) * 10;
    if (step > reported)
        report(step);
}

// The page is sent whole: progress 100.
void progress_page_end()
{
    if (reported != 100)
        report(100);
}
