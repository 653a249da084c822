// Page progress lines for the scheduler: "ATTR: job-media-progress=N",
// N the percentage of the page sent so far.
#include "progress.h"

#include "job_state.h"
#include "util.h"

namespace {

// Tell the scheduler how far the page is.
void report(zilt_dev_t *prt, int percent)
{
    say("ATTR: job-media-progress=%d\n", percent);
    prt->job->progress = percent;
}

}  // namespace

// A page begins: progress 0.
void progress_page_start(zilt_dev_t *prt) { report(prt, 0); }

// `done` of the page's `rows` dot rows are sent: progress in steps of ten, so
// a long page says how far it is without flooding the scheduler's log.
void progress_rows(zilt_dev_t *prt, int64_t done, int64_t rows)
{
    if (rows <= 0 || done <= 0 || done >= rows)
        return;
    int step = static_cast<int>(done * 10 / rows) * 10;
    if (step > prt->job->progress)
        report(prt, step);
}

// The page is sent whole: progress 100.
void progress_page_end(zilt_dev_t *prt)
{
    if (prt->job->progress != 100)
        report(prt, 100);
}
