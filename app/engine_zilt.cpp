// The filter's engine in the app's own process: an option record filled
// from the document's settings and the catalogue profile, the printer
// stream to the sink, the engine's fatal errors caught as a failed job.
#include "job_engine.h"

#include <csignal>
#include <cstring>
#include <string_view>

#include <zilt/types.h>

// The engine library's interface (filter/engine.h).
#include "engine.h"

namespace zilt::app {
namespace {

// Thrown out of the engine by the io's fatal hook.
struct engine_failed {};

// The option record of a document, as the filter would fill it from a PPD
// whose defaults and a job whose options carry these settings.
bool fill_options(zilt_printer_option_t *o, const model &m, const doc_settings &s, const zilt_engine_io *io)
{
    if (zilt_engine_profile(o, m.identity.c_str(), io) != ZILT_SUCCESS)
        return false;
    if (m.label) {
        o->qavdensity = s.density;
        o->qavturn = s.turn ? 1 : 0;
        o->mediagap = s.gap_mm;
        switch (s.stock) {
        case doc_settings::tracking::gap:
            o->mediatracking = 1;
            break;
        case doc_settings::tracking::mark:
            o->mediatracking = 2;
            break;
        case doc_settings::tracking::continuous:
            o->mediatracking = 0;
            break;
        case doc_settings::tracking::none:
            break;
        }
        o->manualcopies = 0; // the copies are the engine's: PRINT 1,n
        return true;
    }
    // A receipt starts at its first printed row and ends after its last,
    // however long the page it was laid out on.
    o->paperreduction = ZILT_REDUCTION_BOTH;
    o->speed = s.speed;
    o->density = s.density;
    o->fwdfeed = s.fwdfeed;
    if (s.logo != 0) {
        o->printlogo = s.logo;
        o->logoindex = s.logo_index;
        o->logoalign = s.logo_align;
    }
    if (s.beep != 0) {
        o->beepcontrol = s.beep;
        o->beepduration = s.beep_length;
        o->beepinterval = s.beep_pause;
        o->beeptimes = s.beep_count;
    }
    o->drawer1 = s.drawer1;
    o->drawer2 = s.drawer2;
    // Paper handling as the filter settles it: no extra lengths, a cut that
    // is full, on every page for formfeed 3.
    o->formfeed = s.formfeed;
    o->cutdistance = 0;
    o->feeddistance = 0;
    o->is_page_cut = s.formfeed == 3;
    if (s.formfeed == 2 || s.formfeed == 3)
        o->finalcut = ZILT_FINALCUT_FULL;
    return true;
}

class engine_doc final : public engine_job {
public:
    engine_doc(const model &m, const doc_settings &s, byte_sink sink, line_sink log, cancel_test cancelled)
        : model_(m), settings_(s), sink_(std::move(sink)), log_(std::move(log)), cancelled_(std::move(cancelled))
    {
        io_.ctx = this;
        // The engine looks at the cancel flag before each further copy; it is
        // brought up to date as the copy before it goes out and is pushed.
        io_.write = [](void *ctx, const void *data, size_t size) {
            auto *self = static_cast<engine_doc *>(ctx);
            self->check_cancel();
            if (self->sent_ && size > 0)
                self->sent_ = self->sink_(static_cast<const uint8_t *>(data), size);
        };
        io_.flush = [](void *ctx) { static_cast<engine_doc *>(ctx)->check_cancel(); };
        io_.message = [](void *ctx, const char *line, size_t size) {
            auto *self = static_cast<engine_doc *>(ctx);
            std::string_view l(line, size);
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
                l.remove_suffix(1);
            if (l.rfind("ERROR: ", 0) == 0 && self->error_.empty())
                self->error_ = std::string(l.substr(7));
            if (self->log_)
                self->log_(l);
        };
        io_.fatal = [](void *, int) { throw engine_failed{}; };
    }

    ~engine_doc() override { close(); }

    bool open(std::string *why)
    {
        zilt_printer_option_t o{};
        if (!fill_options(&o, model_, settings_, &io_)) {
            *why = "no printer profile for " + model_.identity;
            return false;
        }
        options_ = o;
        return start_document(why);
    }

    bool start_page(unsigned, unsigned bytes_per_line, unsigned height) override
    {
        ++pages_;
        rows_ = 0;
        height_ = height;
        return run([&] {
            if (model_.label) {
                label_page_start(dev_, bytes_per_line, height, 1);
                label_page_copies(dev_, settings_.copies);
            } else {
                ::start_page(dev_);
                receipt_page_start(dev_, bytes_per_line, height, 1);
            }
        });
    }

    bool write_row(const uint8_t *row) override
    {
        ++rows_;
        return run([&] {
            if (model_.label)
                label_page_row(dev_, row);
            else
                receipt_page_row(dev_, row);
        });
    }

    bool end_page() override
    {
        // A label goes out whole or not at all: one whose rows stopped coming
        // because the job was cancelled would waste a label.
        if (model_.label && rows_ < height_) {
            check_cancel();
            if (cancel_)
                return true;
        }
        return run([&] {
            if (model_.label) {
                label_page_end(dev_);
            } else {
                receipt_page_end(dev_);
                ::end_page(dev_);
            }
        });
    }

    bool finish(std::string *why) override
    {
        check_cancel();
        if (dev_ != nullptr && !(cancel_ && pages_ == 0))
            run([&] { end_job(dev_); });
        close();
        if (!sent_) {
            *why = "the printer did not take the job's data";
            return false;
        }
        if (failed_) {
            *why = "the printer commands could not be made" + (error_.empty() ? std::string() : ": " + error_);
            return false;
        }
        return true;
    }

private:
    bool start_document(std::string *why)
    {
        if (zilt_printer_dev_open(&options_, &io_, &dev_) != ZILT_SUCCESS) {
            *why = "cannot open the engine";
            return false;
        }
        start_doc(dev_);
        if (!model_.label && settings_.copies > 1)
            set_copies(dev_, settings_.copies, &cancel_);
        return true;
    }

    template <class F>
    bool run(F f)
    {
        if (failed_)
            return false;
        try {
            f();
        } catch (const engine_failed &) {
            failed_ = true;
        }
        return !failed_ && sent_;
    }

    void check_cancel()
    {
        if (!cancel_ && cancelled_ && cancelled_())
            cancel_ = 1;
    }

    void close()
    {
        if (dev_ != nullptr)
            zilt_printer_dev_destroy(dev_);
        dev_ = nullptr;
    }

    const model &model_;
    doc_settings settings_;
    byte_sink sink_;
    line_sink log_;
    cancel_test cancelled_;
    volatile sig_atomic_t cancel_ = 0;
    unsigned pages_ = 0; // pages started
    unsigned rows_ = 0, height_ = 0; // of the page in progress
    zilt_engine_io io_{};
    zilt_printer_option_t options_{};
    zilt_dev_t *dev_ = nullptr;
    bool failed_ = false;
    bool sent_ = true;
    std::string error_;
};

} // namespace

std::unique_ptr<engine_job> engine_start(const model &m, const doc_settings &s, byte_sink sink, line_sink log,
                                         cancel_test cancelled, std::string *why)
{
    auto job = std::make_unique<engine_doc>(m, s, std::move(sink), std::move(log), std::move(cancelled));
    if (!job->open(why))
        return nullptr;
    return job;
}

} // namespace zilt::app
