// What the engine keeps of one job between its calls: the page in progress
// and how far the scheduler has been told it is. Each job has its own, so
// jobs in different threads never share any of it.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>

// The receipt page being sorted into dot runs and blank runs.
struct receipt_page_state {
    int wBytes = 0;        // bytes per row
    int64_t dHeight = 0;   // rows of the page
    int64_t curY = 0;      // rows of the page looked at so far
    int perRead = 0;       // rows per strip
    int strip_rows = 0;    // rows of the strip being filled
    int filled = 0;        // rows of it in the strip buffer so far
    int nBlanks = 0;       // blank run not yet fed
    int nDatas = 0;        // data run not yet sent
    int64_t paperY = 0;    // rows of the page that reach the paper so far (skipped blank rows do not)
    bool inked = false;    // a row with dots has come on this page
    float cut_row = 0.0f;  // row the page cut falls before
};

// The label page in progress, held whole until it is sent as one bitmap.
struct label_page_state {
    uint64_t wBytes = 0;
    uint64_t dHeight = 0;
    uint64_t rows = 0;      // rows given one at a time so far
    bool whole = false;     // the caller filled the buffer in one go
    unsigned copies = 1;    // labels printed of the page (PRINT 1,n)
    unsigned char *pixels = nullptr;  // the device's raster buffer or the job's label buffer
};

// A buffer for label pages larger than the device's raster buffer, kept for
// the whole job: every page is read into the same memory, so a job of many
// pages holds one page at a time.
struct label_buffer {
    std::unique_ptr<unsigned char[]> bytes;
    uint64_t size = 0;
};

struct zilt_job_state {
    receipt_page_state receipt;
    label_page_state label;
    label_buffer label_memory;
    bool label_stock_warned = false;  // the page larger than the label stock was told once
    int progress = -1;  // last percentage sent for the page in progress
    // Pages wider than the print head: the most dots of ink a row had
    // beyond it, and the widest such page in bytes, for one warning.
    int ink_past_head = 0;
    int widest_page = 0;
    // Dot rows fed since the last printed row: how far it is past the print line.
    int64_t fed_since_ink = 0;

    // Copies that come apart: each copy is the document's printer bytes
    // followed by the closing feed and cut. The first copy's bytes are kept
    // in `copy` as they go out and sent again for the others.
    unsigned copies = 1;
    bool doc_started = false;  // start_doc has run: keep from now on
    const volatile sig_atomic_t *cancelled = nullptr;  // stop between copies once set
    std::FILE *copy = nullptr;
    ~zilt_job_state()
    {
        if (copy != nullptr)
            std::fclose(copy);
    }
};
