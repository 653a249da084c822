// zilt-printer-app end to end: documents in over IPP, paper out of a fake
// network printer, decoded with the project's decoder.
#include "app_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <dirent.h>
#include <sys/stat.h>

using namespace za;
using zilt::render::Picture;

namespace {

constexpr const char *receipt_driver = "zilt-rk310";
constexpr const char *label_driver = "zilt-kn239e";
// A receipt page of the head's width, 100 mm long.
const zc::page_size receipt_page{576 * 72.0 / 203, 100 * 72 / 25.4};

struct receipt_app : ::testing::Test {
    fake_printer printer;
    app a;
    void SetUp() override
    {
        ASSERT_TRUE(a.running()) << a.log();
        ASSERT_TRUE(a.add("receipt", receipt_driver, printer.uri())) << a.log();
    }
    // Print with ipptool and wait for the job to end; the paper.
    zilt::render::Result print(const std::string &file, const std::string &format, int copies = 1)
    {
        printer.clear();
        zc::ran r = a.ipptool("receipt", "print-job.test",
                              {"file=" + file, "format=" + format, "copies=" + std::to_string(copies)});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        int id = app::job_id(r.out);
        EXPECT_EQ(a.wait_job("receipt", id), IPP_JSTATE_COMPLETED) << a.log();
        EXPECT_TRUE(printer.wait_printed(1));
        return decode(receipt_driver, printer.printed());
    }
    std::string file(const std::string &name) const { return a.dir() + "/" + name; }
};

// The drawing of zc::write_pdf / write_png on a receipt: it starts at the
// top of the paper (the blank rows above it are not fed), a full-width bar,
// white, the block on the left half, and the paper is cut after it.
void expect_receipt(const Picture &pic, int copies = 1)
{
    EXPECT_EQ(first_inked_row(pic), 0) << "no blank paper before the receipt";
    EXPECT_EQ(zc::ink_bands(pic), 2 * copies);
    int bar = zc::dots(10);
    EXPECT_GE(zc::ink_in_row(pic, bar, 0, pic.width), pic.width * 95 / 100) << "the bar spans the paper";
    EXPECT_EQ(zc::ink_in_row(pic, zc::dots(30), 0, pic.width), 0) << "white between bar and block";
    EXPECT_GE(zc::ink_in_row(pic, zc::dots(55), 0, pic.width / 2), pic.width / 2 * 90 / 100) << "block on the left";
    EXPECT_EQ(zc::ink_in_row(pic, zc::dots(55), pic.width / 2 + 8, pic.width), 0);
    EXPECT_EQ(cuts(pic), copies) << "one cut after every copy";
    ASSERT_FALSE(pic.marks.empty());
    EXPECT_GT(pic.marks.back().y, zc::last_inked_row(pic)) << "cut after the last printed row";
}

TEST_F(receipt_app, documents_print_as_receipts)
{
    std::string pdf = file("r.pdf"), png = file("r.png"), pwg = file("r.pwg");
    zc::write_pdf(pdf, receipt_page);
    draw_png(png, receipt_page);
    write_pwg(pwg, pdf, "-g576x800");
    struct doc {
        std::string path, format;
    };
    for (const doc &d : {doc{pdf, "application/pdf"}, doc{png, "image/png"}, doc{pwg, "image/pwg-raster"}}) {
        SCOPED_TRACE(d.format);
        zilt::render::Result r = print(d.path, d.format);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.pictures.size(), 1u);
        expect_receipt(r.pictures[0]);
    }
}

TEST_F(receipt_app, copies_come_apart_at_the_cutter)
{
    // A PNG is printed by PAPPL once for every copy, a PDF by the app's
    // filter and a raster stream by PAPPL only once: the copies are the
    // engine's either way.
    std::string png = file("r.png"), pdf = file("r.pdf"), pwg = file("r.pwg");
    draw_png(png, receipt_page);
    zc::write_pdf(pdf, receipt_page);
    write_pwg(pwg, pdf, "-g576x800");
    for (const auto &[path, format] :
         {std::pair{png, "image/png"}, std::pair{pdf, "application/pdf"}, std::pair{pwg, "image/pwg-raster"}}) {
        SCOPED_TRACE(format);
        printer.clear();
        // The job's own options: the drawer opens once, before the first copy.
        zc::ran r = a.ipptool("receipt", "print-job-options.test",
                              {"file=" + path, std::string("format=") + format, "copies=3", "cut=copy", "drawer=start", "quality=4"});
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_EQ(a.wait_job("receipt", app::job_id(r.out)), IPP_JSTATE_COMPLETED) << a.log();
        ASSERT_TRUE(printer.wait_printed(1));
        zilt::render::Result out = decode(receipt_driver, printer.printed());
        ASSERT_TRUE(out.ok) << out.error;
        const Picture &pic = out.pictures.at(0);
        expect_receipt(pic, 3);
        std::vector<zilt::render::Mark> drawer = zc::marks(pic, "DRAWER");
        ASSERT_EQ(drawer.size(), 1u) << "the drawer opens once a job";
        EXPECT_EQ(drawer[0].y, 0);
        // Each copy starts right after the cut before it, no blank before it.
        for (const auto &m : pic.marks) {
            if (m.kind != zilt::render::MarkKind::Action && m.y < zc::last_inked_row(pic)) {
                EXPECT_GT(zc::ink_in_row(pic, m.y + zc::dots(10), 0, pic.width), pic.width * 9 / 10) << "at row " << m.y;
            }
        }
    }
}

// The lengths of the runs of inked rows of a picture, top to bottom.
std::vector<int> ink_runs(const Picture &pic)
{
    std::vector<int> runs;
    bool in = false;
    for (int y = 0; y < pic.height; ++y) {
        bool ink = zc::ink_in_row(pic, y, 0, pic.width) > 0;
        if (ink && !in)
            runs.push_back(0);
        if (ink)
            ++runs.back();
        in = ink;
    }
    return runs;
}

// A job of many copies cancelled while they print: the copy in progress is
// finished and cut, and no other starts.
TEST_F(receipt_app, cancelled_copies_stop_after_the_copy_in_progress)
{
    // A receipt 200 mm long, black all over: each copy is one band of 1600
    // rows, 115 kB. More copies than the app's socket can buffer ahead of
    // the printer (at most 4 MB on Linux).
    constexpr int rows = 1600, asked = 50;
    Picture black;
    black.width = 576;
    black.height = rows;
    black.ink.assign(static_cast<size_t>(black.width) * rows, 1);
    std::string png = file("black.png"), why;
    ASSERT_TRUE(zilt::render::write_png(black, png, &why)) << why;
    print(png, "image/png");
    const size_t copy_bytes = printer.printed().size();

    printer.clear();
    // The printer stops taking data two and a half copies in, the job is
    // cancelled meanwhile, and the printer goes on.
    printer.hold_after(copy_bytes * 5 / 2);
    zc::ran r = a.ipptool("receipt", "print-job.test", {"file=" + png, "format=image/png", "copies=" + std::to_string(asked)});
    ASSERT_EQ(r.status, 0) << r.out;
    int id = app::job_id(r.out);
    ASSERT_TRUE(printer.wait_held());
    EXPECT_TRUE(a.cancel_job("receipt", id));
    printer.release();
    EXPECT_EQ(a.wait_job("receipt", id), IPP_JSTATE_CANCELED);
    ASSERT_TRUE(printer.wait_printed());
    zilt::render::Result out = decode(receipt_driver, printer.printed());
    ASSERT_TRUE(out.ok) << out.error;
    const Picture &pic = out.pictures.at(0);
    std::vector<int> runs = ink_runs(pic);
    const int copies = static_cast<int>(runs.size());
    EXPECT_GE(copies, 3) << "the copy in progress is finished";
    EXPECT_LT(copies, asked) << "no copy after the one in progress";
    EXPECT_EQ(runs, std::vector<int>(runs.size(), rows)) << "every copy whole";
    EXPECT_EQ(cuts(pic), copies) << "every copy cut off";
    ASSERT_FALSE(pic.marks.empty());
    EXPECT_GT(pic.marks.back().y, zc::last_inked_row(pic)) << "the last copy cut off too";
}

TEST_F(receipt_app, raw_escpos_goes_to_the_printer_unchanged)
{
    const char till[] = "\x1b@Hello from the till\n\x1dV\x42\x00";
    const std::string bytes(till, sizeof till - 1);
    std::string path = file("till.bin");
    std::ofstream(path, std::ios::binary) << bytes;
    // Named by its document format, and recognised by its first bytes.
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "document-format named" : "format recognised");
        printer.clear();
        if (named) {
            zc::ran r = a.ipptool("receipt", "print-job.test", {"file=" + path, "format=application/vnd.zilt-escpos", "copies=1"});
            ASSERT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(a.wait_job("receipt", app::job_id(r.out)), IPP_JSTATE_COMPLETED);
        } else {
            zc::ran r = a.cmd({"submit", "-d", "receipt", path});
            ASSERT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_EQ(a.wait_job("receipt", app::job_id(r.out)), IPP_JSTATE_COMPLETED);
        }
        ASSERT_TRUE(printer.wait_printed(bytes.size()));
        EXPECT_EQ(printer.printed(), bytes);
    }
}

TEST_F(receipt_app, printer_defaults_apply_to_the_next_job)
{
    zc::ran r = a.ipptool("receipt", "set-defaults.test", {"cut=none", "darkness=85"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::string png = file("r.png");
    draw_png(png, receipt_page);
    zilt::render::Result out = print(png, "image/png");
    const Picture &pic = out.pictures[0];
    EXPECT_EQ(cuts(pic), 0) << "no cut";
    std::vector<zilt::render::Mark> density = zc::marks(pic, "DENSITY");
    ASSERT_EQ(density.size(), 1u);
    EXPECT_EQ(density[0].label, "DENSITY 7") << "85 % of levels 1 to 8";
}

// The stored logo's alignment and the beeper's length, pause and number of
// beeps, as job attributes and as the printer's defaults: every choice
// changes what the printer is sent.
TEST_F(receipt_app, logo_alignment_and_beep_follow_their_options)
{
    std::string png = file("r.png");
    draw_png(png, receipt_page);
    // The justification, stored logo and beeper commands of a job, in order.
    auto sent = [&](const std::vector<app::attr> &attrs) {
        printer.clear();
        int id = a.print_job("receipt", png, "image/png", attrs);
        EXPECT_EQ(a.wait_job("receipt", id), IPP_JSTATE_COMPLETED) << a.log();
        EXPECT_TRUE(printer.wait_printed());
        std::vector<std::string> out;
        for (const auto &c : decode(receipt_driver, printer.printed()).commands)
            for (const char *p : {"ESC a", "GS ( L", "ESC ( A"})
                if (c.text.rfind(p, 0) == 0)
                    out.push_back(c.text);
        return out;
    };
    const std::string logo = "GS ( L print NV graphics key 00 scale 1x1", logo3 = "GS ( L print NV graphics key 03 scale 1x1";
    const app::attr at_start{"zilt-logo", "start"}, beep{"zilt-beep", "start"};
    struct row {
        std::vector<app::attr> attrs;
        std::vector<std::string> sent;
    };
    for (const row &c : {
             row{{at_start}, {"ESC a 1 centre", logo, "ESC a 0 left"}},
             row{{at_start, {"zilt-logo-align", "left"}}, {"ESC a 0 left", logo}},
             row{{at_start, {"zilt-logo-align", "right"}, {"zilt-logo-number", "3", true}}, {"ESC a 2 right", logo3, "ESC a 0 left"}},
             row{{beep}, {"ESC ( A beep 1 times, on 3 off 3"}},
             row{{beep, {"zilt-beep-length", "9", true}, {"zilt-beep-pause", "1", true}, {"zilt-beep-count", "4", true}},
                 {"ESC ( A beep 4 times, on 9 off 1"}},
         }) {
        std::string name;
        for (const app::attr &x : c.attrs)
            name += x.name + "=" + x.value + " ";
        SCOPED_TRACE(name);
        EXPECT_EQ(sent(c.attrs), c.sent);
    }
    // The printer's defaults, for a job that names only the logo and the beep.
    ASSERT_TRUE(a.set_printer("receipt", {{"zilt-logo-align-default", "right"}, {"zilt-beep-length-default", "7", true},
                                          {"zilt-beep-pause-default", "5", true}, {"zilt-beep-count-default", "2", true}}));
    EXPECT_EQ(sent({at_start, beep}),
              (std::vector<std::string>{"ESC ( A beep 2 times, on 7 off 5", "ESC a 2 right", logo, "ESC a 0 left"}));
}

TEST_F(receipt_app, print_quality_chooses_the_speed)
{
    std::string png = file("r.png");
    draw_png(png, receipt_page);
    struct row {
        const char *quality;         // IPP print-quality enum
        std::vector<std::string> speed;
    };
    for (const row &c : {row{"3", {"SPEED 9"}}, row{"4", {}}, row{"5", {"SPEED 3"}}}) {
        SCOPED_TRACE(c.quality);
        printer.clear();
        zc::ran r = a.ipptool("receipt", "print-job-options.test",
                              {"file=" + png, "format=image/png", "copies=1", "cut=copy", "drawer=never",
                               std::string("quality=") + c.quality});
        ASSERT_EQ(a.wait_job("receipt", app::job_id(r.out)), IPP_JSTATE_COMPLETED) << r.out;
        ASSERT_TRUE(printer.wait_printed(1));
        std::vector<std::string> speed;
        for (const auto &m : zc::marks(decode(receipt_driver, printer.printed()).pictures.at(0), "SPEED"))
            speed.push_back(m.label);
        EXPECT_EQ(speed, c.speed) << "draft fast, normal the printer's own, high slow";
    }
}

TEST_F(receipt_app, printer_state_reasons_follow_the_printer)
{
    struct row {
        paper_state state;
        const char *reason; // expected, or nullptr for none
    };
    for (row c : {row{paper_state::near_end, "media-low"}, row{paper_state::paper_out, "media-empty"},
                  row{paper_state::online, nullptr}}) {
        printer.set_state(c.state);
        std::vector<std::string> reasons;
        bool seen = wait_for([&] {
            reasons = a.printer_strings("receipt", "printer-state-reasons");
            return c.reason != nullptr ? std::find(reasons.begin(), reasons.end(), c.reason) != reasons.end()
                                       : reasons == std::vector<std::string>{"none"};
        });
        EXPECT_TRUE(seen) << (c.reason ? c.reason : "none") << " not reported; got " << testing::PrintToString(reasons);
    }
}

TEST_F(receipt_app, job_waits_while_the_paper_is_out)
{
    printer.set_state(paper_state::paper_out);
    std::string png = file("r.png");
    draw_png(png, receipt_page);
    zc::ran r = a.ipptool("receipt", "print-job.test", {"file=" + png, "format=image/png", "copies=1"});
    ASSERT_EQ(r.status, 0) << r.out;
    int id = app::job_id(r.out);
    // The job has asked the printer and waits.
    ASSERT_TRUE(wait_for([&] { return a.job_string("receipt", id, "job-state-message") == "Waiting for paper."; }))
        << a.log();
    EXPECT_EQ(a.job_state("receipt", id), IPP_JSTATE_PROCESSING) << "not reported done without paper";
    std::vector<std::string> reasons = a.printer_strings("receipt", "printer-state-reasons");
    EXPECT_NE(std::find(reasons.begin(), reasons.end(), "media-empty"), reasons.end());
    EXPECT_EQ(decode(receipt_driver, printer.printed()).pictures.at(0).height, 0) << "nothing printed yet";

    printer.set_state(paper_state::online);
    EXPECT_EQ(a.wait_job("receipt", id), IPP_JSTATE_COMPLETED);
    ASSERT_TRUE(printer.wait_printed(1));
    expect_receipt(decode(receipt_driver, printer.printed()).pictures.at(0));
}

TEST_F(receipt_app, silent_printer_still_prints)
{
    printer.set_state(paper_state::silent);
    std::string png = file("r.png");
    draw_png(png, receipt_page);
    zilt::render::Result r = print(png, "image/png");
    expect_receipt(r.pictures.at(0));
    // Every request the printer leaves unanswered costs PAPPL's read time-out
    // (10 s): the app does not ask for the rest of the status after the
    // first request went unanswered, and the job asks no more once an idle
    // poll found the printer silent (both may have asked, one just before
    // the other learnt of it).
    std::string got = printer.received();
    int asked[5] = {};
    for (size_t at = got.find("\x10\x04"); at != std::string::npos; at = got.find("\x10\x04", at + 1))
        if (at + 2 < got.size() && got[at + 2] >= 1 && got[at + 2] <= 4)
            ++asked[static_cast<int>(got[at + 2])];
    EXPECT_GE(asked[1], 1);
    EXPECT_LE(asked[1], 2);
    EXPECT_EQ(asked[2] + asked[3] + asked[4], 0);
}

TEST(label_app, every_page_is_a_label)
{
    fake_printer printer;
    app a;
    ASSERT_TRUE(a.running());
    ASSERT_TRUE(a.add("label", label_driver, printer.uri())) << a.log();
    // Two pages of 100 x 150 mm.
    std::string ps = a.dir() + "/two.ps", pdf = a.dir() + "/two.pdf";
    std::ofstream(ps) << "%!PS\n<</PageSize [283.46 425.2]>> setpagedevice\n"
                         "0 setgray 20 380 240 30 rectfill showpage\n20 200 240 30 rectfill showpage\n";
    ASSERT_EQ(zc::run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps}).status, 0);
    std::string pwg = a.dir() + "/two.pwg";
    write_pwg(pwg, ps);
    zc::ran r;
    // A PDF and a raster stream, each once and in copies: the copies of each
    // label are the printer's (PRINT 1,n), label after label.
    for (const auto &[path, format] : {std::pair{pdf, "application/pdf"}, std::pair{pwg, "image/pwg-raster"}}) {
        for (const char *copies : {"1", "2"}) {
            SCOPED_TRACE(std::string(format) + " x" + copies);
            printer.clear();
            r = a.ipptool("label", "print-job.test", {"file=" + path, std::string("format=") + format, std::string("copies=") + copies});
            ASSERT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(a.wait_job("label", app::job_id(r.out)), IPP_JSTATE_COMPLETED) << a.log();
            ASSERT_TRUE(printer.wait_printed());
            zilt::render::Result out = decode(label_driver, printer.printed());
            ASSERT_TRUE(out.ok) << out.error;
            ASSERT_EQ(out.pictures.size(), 2u) << "one label per page";
            for (const Picture &pic : out.pictures)
                EXPECT_EQ(zc::ink_bands(pic), 1);
            // The bars sit where the pages have them: high on the first, lower on the second.
            EXPECT_LT(first_inked_row(out.pictures[0]), first_inked_row(out.pictures[1]));
            std::vector<std::string> prints;
            for (const auto &cmd : out.commands)
                if (cmd.text.rfind("PRINT", 0) == 0)
                    prints.push_back(cmd.text);
            EXPECT_EQ(prints, std::vector<std::string>(2, std::string("PRINT 1,") + copies));
        }
    }

    // TSPL text goes to the printer as it is.
    const std::string tspl = "SIZE 100 mm,150 mm\r\nCLS\r\nTEXT 40,40,\"3\",0,1,1,\"PARCEL 7\"\r\nPRINT 1,1\r\n";
    std::string path = a.dir() + "/parcel.tspl";
    std::ofstream(path, std::ios::binary) << tspl;
    printer.clear();
    r = a.cmd({"submit", "-d", "label", path});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(a.wait_job("label", app::job_id(r.out)), IPP_JSTATE_COMPLETED);
    ASSERT_TRUE(printer.wait_printed(tspl.size()));
    EXPECT_EQ(printer.received(), tspl);
}

} // namespace

namespace {

// The stock's kind and its gap or mark length reach the printer (GAP or
// BLINE), a page turned by
// orientation-requested or by the printer (zilt-direction) comes out turned,
// and copies of a label are the printer's own (PRINT 1,n).
TEST(label_app, media_tracking_orientation_and_copies)
{
    fake_printer printer;
    app a;
    ASSERT_TRUE(a.running());
    ASSERT_TRUE(a.add("label", label_driver, printer.uri())) << a.log();
    // A 100 x 150 mm page with a block at its top left corner.
    std::string ps = a.dir() + "/corner.ps", pdf = a.dir() + "/corner.pdf";
    std::ofstream(ps) << "%!PS\n<</PageSize [283.46 425.2]>> setpagedevice\n0 setgray 20 380 100 30 rectfill showpage\n";
    ASSERT_EQ(zc::run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps}).status, 0);
    struct row {
        const char *tracking, *gap, *orientation, *direction, *copies;
        const char *tracking_command, *print_command;
        bool turned; // the block at the bottom right
    };
    for (const row &c : {row{"gap", "2", "3", "normal", "1", "GAP 2 mm,0 mm", "PRINT 1,1", false},
                         row{"mark", "4", "3", "normal", "3", "BLINE 4 mm,0 mm", "PRINT 1,3", false},
                         row{"continuous", "5", "6", "normal", "1", "GAP 0,0", "PRINT 1,1", true},
                         row{"gap", "6", "3", "turned", "1", "GAP 6 mm,0 mm", "PRINT 1,1", true},
                         row{"mark", "1", "3", "normal", "1", "BLINE 1 mm,0 mm", "PRINT 1,1", false}}) {
        SCOPED_TRACE(std::string(c.tracking) + " " + c.gap + " mm orientation " + c.orientation + " " + c.direction + " x" +
                     c.copies);
        printer.clear();
        zc::ran r = a.ipptool("label", "print-label.test",
                              {"file=" + pdf, std::string("tracking=") + c.tracking, std::string("gap=") + c.gap,
                               std::string("orientation=") + c.orientation, std::string("direction=") + c.direction,
                               std::string("copies=") + c.copies});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(a.wait_job("label", app::job_id(r.out)), IPP_JSTATE_COMPLETED) << a.log();
        ASSERT_TRUE(printer.wait_printed(1));
        zilt::render::Result out = decode(label_driver, printer.printed());
        ASSERT_TRUE(out.ok) << out.error;
        std::vector<std::string> tracking, prints;
        for (const auto &cmd : out.commands) {
            if (cmd.text.rfind("GAP", 0) == 0 || cmd.text.rfind("BLINE", 0) == 0)
                tracking.push_back(cmd.text);
            if (cmd.text.rfind("PRINT", 0) == 0)
                prints.push_back(cmd.text);
        }
        EXPECT_EQ(tracking, std::vector<std::string>{c.tracking_command});
        EXPECT_EQ(prints, std::vector<std::string>{c.print_command}) << "one label, its copies by the printer";
        ASSERT_FALSE(out.pictures.empty());
        const Picture &pic = out.pictures[0];
        int top = first_inked_row(pic), bottom = zc::last_inked_row(pic);
        ASSERT_GE(top, 0);
        bool left = zc::ink_in_row(pic, (top + bottom) / 2, 0, pic.width / 2) > 0;
        EXPECT_EQ(bottom > pic.height / 2, c.turned) << "block rows " << top << " to " << bottom << " of " << pic.height;
        EXPECT_EQ(left, !c.turned);
    }
}

// A long label job cancelled while it prints: the label in progress comes
// out whole, and no label after it.
TEST(label_app, cancelled_job_stops_after_the_label_in_progress)
{
    fake_printer printer;
    app a;
    ASSERT_TRUE(a.running());
    ASSERT_TRUE(a.add("label", label_driver, printer.uri())) << a.log();
    // 100 x 150 mm labels with a bar at the top and one at the bottom, as a
    // raster stream, which PAPPL prints as it comes in.
    auto labels = [&](int n) {
        std::string ps = a.dir() + "/labels.ps", pwg = a.dir() + "/labels" + std::to_string(n) + ".pwg";
        std::ofstream out(ps);
        out << "%!PS\n<</PageSize [283.46 425.2]>> setpagedevice\n";
        for (int i = 0; i < n; ++i)
            out << "0 setgray 20 380 240 30 rectfill 20 15 240 30 rectfill showpage\n";
        out.close();
        write_pwg(pwg, ps);
        return pwg;
    };
    zc::ran r = a.ipptool("label", "print-job.test", {"file=" + labels(1), "format=image/pwg-raster", "copies=1"});
    ASSERT_EQ(a.wait_job("label", app::job_id(r.out)), IPP_JSTATE_COMPLETED);
    ASSERT_TRUE(printer.wait_printed());
    const size_t label_bytes = printer.printed().size();

    // More labels than the app's socket can buffer ahead of the printer,
    // which stops taking data halfway through the second.
    constexpr int asked = 40;
    std::string many = labels(asked);
    printer.clear();
    printer.hold_after(label_bytes * 3 / 2);
    std::thread send([&] { a.ipptool("label", "print-job.test", {"file=" + many, "format=image/pwg-raster", "copies=1"}); });
    ASSERT_TRUE(printer.wait_held());
    int id = a.active_job("label");
    EXPECT_TRUE(a.cancel_job("label", id));
    printer.release();
    send.join();
    EXPECT_EQ(a.wait_job("label", id), IPP_JSTATE_CANCELED);
    ASSERT_TRUE(printer.wait_printed());
    zilt::render::Result out = decode(label_driver, printer.printed());
    ASSERT_TRUE(out.ok) << out.error;
    const int printed = static_cast<int>(out.pictures.size());
    EXPECT_GE(printed, 2) << "the label in progress is finished";
    EXPECT_LT(printed, asked) << "no label after it";
    for (const Picture &pic : out.pictures)
        EXPECT_EQ(zc::ink_bands(pic), 2) << "every label whole";
    int prints = 0;
    for (const auto &cmd : out.commands)
        prints += cmd.text.rfind("PRINT", 0) == 0;
    EXPECT_EQ(prints, printed);
}

// A 58 mm printer without a cutter: never a cut, and the receipt is fed out
// over the tear bar.
TEST(cutterless_app, receipt_is_fed_out_to_tear_off)
{
    fake_printer printer;
    app a;
    ASSERT_TRUE(a.running());
    ASSERT_TRUE(a.add("till", "zilt-glevv-e", printer.uri())) << a.log();
    EXPECT_TRUE(a.printer_strings("till", "zilt-cut-supported").empty()) << "no cut offered";
    std::string png = a.dir() + "/r.png";
    draw_png(png, {384 * 72.0 / 203, 60 * 72 / 25.4});
    zc::ran r = a.ipptool("till", "print-job.test", {"file=" + png, "format=image/png", "copies=1"});
    ASSERT_EQ(a.wait_job("till", app::job_id(r.out)), IPP_JSTATE_COMPLETED) << r.out;
    ASSERT_TRUE(printer.wait_printed(1));
    zilt::render::Result out = decode("zilt-glevv-e", printer.printed());
    ASSERT_TRUE(out.ok) << out.error;
    const Picture &pic = out.pictures.at(0);
    EXPECT_EQ(pic.width, 384);
    EXPECT_EQ(first_inked_row(pic), 0);
    EXPECT_EQ(cuts(pic), 0);
    EXPECT_GE(pic.height - 1 - zc::last_inked_row(pic), 12 * 8) << "12 mm fed past the last printed row";
}

} // namespace

namespace {

// A printer on a folder (file://): each job's printer stream is a file there.
TEST(file_device, each_job_is_a_file_in_the_folder)
{
    app a;
    ASSERT_TRUE(a.running());
    std::string folder = a.dir() + "/out";
    mkdir(folder.c_str(), 0700);
    ASSERT_TRUE(a.add("tofile", receipt_driver, "file://" + folder)) << a.log();
    std::string pdf = a.dir() + "/sale.pdf";
    zc::write_pdf(pdf, receipt_page);
    zc::ran r = a.cmd({"submit", "-d", "tofile", pdf});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(a.wait_job("tofile", app::job_id(r.out)), IPP_JSTATE_COMPLETED) << a.log();
    // PAPPL may report the job done a moment before it closes the file.
    zilt::render::Result out;
    wait_for([&] {
        out = decode(receipt_driver, zt::read_file(folder + "/sale.pdf.prn"));
        return out.ok && !out.pictures.empty() && cuts(out.pictures[0]) > 0;
    });
    ASSERT_TRUE(out.ok) << out.error;
    expect_receipt(out.pictures.at(0));
    // A file answers no status request: none is written into the job's file
    // or into a file of its own beside it.
    EXPECT_NE(zt::read_file(folder + "/sale.pdf.prn").substr(0, 2), std::string("\x10\x04"));
    std::vector<std::string> files;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                files.push_back(e->d_name);
        closedir(d);
    }
    EXPECT_EQ(files, std::vector<std::string>{"sale.pdf.prn"});
}

} // namespace
