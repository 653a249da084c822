// The filter's engine as the app drives it: a job's settings in, the
// printer's commands out to a byte sink.
//
// A job is started with its settings, given its pages row by row, and
// finished; the printer stream reaches the sink as the engine produces it.
// One engine job makes one document on paper: its start actions, its pages,
// its end actions, feed and cut, and for a receipt as many copies of it as
// asked, each fed and cut off on its own. On a label printer every page is
// a label, printed `copies` times (PRINT 1,n).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "models.h"

namespace zilt::app {

// Settings of one document, in the engine's own terms; -1: not sent, the
// printer keeps its own setting. Action values: 0 never, 1 at the start of
// the document, 2 at its end.
struct doc_settings {
    int speed = -1;         // 1..9
    int density = -1;       // receipt 1..8, label 0..15
    int formfeed = 2;       // 0 nothing, 1 feed, 2 feed and cut, 3 cut every page
    int fwdfeed = 0;        // dot rows fed at the end: 0, 24, 40, 80, 160, 240
    int beep = 0;
    int beep_length = 3, beep_pause = 3, beep_count = 1;  // levels 1..9, beeps 1..9
    int drawer1 = 0, drawer2 = 0;
    int logo = 0, logo_index = 0, logo_align = 2;  // align 1 left, 2 centre, 3 right
    // Label stock: how the printer finds the next label (GAP or BLINE), or
    // not at all on continuous stock; none: the printer keeps its setting.
    enum class tracking { none, gap, mark, continuous } stock = tracking::none;
    int gap_mm = 2;         // length of the gap or the black mark, 1..6
    bool turn = false;      // label printed turned 180 degrees
    unsigned copies = 1;    // receipt: copies of the document that come apart; label: of each label
};

// Where the printer stream goes; false when the printer cannot take it.
using byte_sink = std::function<bool(const uint8_t *data, size_t size)>;
// Where the engine's messages go ("ERROR: ...", "INFO: ...", one a call).
using line_sink = std::function<void(std::string_view line)>;
// Whether the job has been cancelled; asked as the printer stream goes out.
using cancel_test = std::function<bool()>;

class engine_job {
public:
    virtual ~engine_job() = default;
    // A page of rows of `bytes_per_line` bytes, 1 bit a dot, at 203 dpi.
    virtual bool start_page(unsigned width_dots, unsigned bytes_per_line, unsigned height) = 0;
    virtual bool write_row(const uint8_t *row) = 0;
    virtual bool end_page() = 0;
    // Closes the document; false with a reason when the engine failed. A
    // cancelled job ends with the copy in progress, fed and cut: no further
    // copy starts. One cancelled before any page gets nothing more.
    virtual bool finish(std::string *why) = 0;
};

std::unique_ptr<engine_job> engine_start(const model &m, const doc_settings &s, byte_sink sink, line_sink log,
                                         cancel_test cancelled, std::string *why);

} // namespace zilt::app
