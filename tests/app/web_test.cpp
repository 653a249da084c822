// The app's web pages in a real browser: printing defaults saved through
// the form, the actions of a receipt printer, the Chinese strings.
#include "app_harness.h"
#include "webdriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace za;

namespace {

// Drives the app's pages in a browser and checks what then reaches a fake printer, so a setting or
// a button is followed from the form to the bytes sent. The fixture starts the app with one
// receipt queue pointing at that printer; a fatal failure in its set-up keeps the test body from
// running. The printing tests clear the printer, act, wait for output and only then compare it,
// which keeps the bytes of an earlier step out of the next check.
struct web : ::testing::Test {
    fake_printer printer;
    // Declared after the printer and so destroyed before it: the printer outlives the app that
    // sends to it.
    app a;
    void SetUp() override
    {
        ASSERT_TRUE(a.running()) << a.log();
        ASSERT_TRUE(a.add("receipt", "zilt-rk310", printer.uri())) << a.log();
    }
};

// What a PNG printed on the receipt printer comes to.
zilt::render::Result print_png(app &a, fake_printer &printer)
{
    std::string png = a.dir() + "/r.png";
    // The paper's printable size in points: 576 dots at 203 per inch make 576 * 72 / 203, about
    // 204.3, and 100 mm make about 283.5.
    draw_png(png, {576 * 72.0 / 203, 100 * 72 / 25.4});
    printer.clear();
    zc::ran r = a.ipptool("receipt", "print-job.test", {"file=" + png, "format=image/png", "copies=1"});
    // The job id comes out of ipptool's output. The job is waited for first, then the printer's
    // bytes, since decode needs the whole job.
    EXPECT_EQ(a.wait_job("receipt", app::job_id(r.out)), IPP_JSTATE_COMPLETED) << r.out;
    EXPECT_TRUE(printer.wait_printed(1));
    return decode("zilt-rk310", printer.printed());
}

TEST_F(web, defaults_saved_in_the_form_apply_to_the_next_job)
{
    browser b;
    ASSERT_TRUE(b.running()) << b.why();
    b.go(a.web("/receipt/printing"));
    ASSERT_TRUE(b.click("select[name='zilt-cut'] option[value='none']")) << b.text();
    ASSERT_TRUE(b.click("select[name='print-darkness'] option[value='100']"));
    ASSERT_TRUE(b.click("select[name='zilt-logo'] option[value='start']"));
    ASSERT_TRUE(b.click("select[name='zilt-logo-align'] option[value='right']"));
    ASSERT_TRUE(b.click("select[name='zilt-beep'] option[value='end']"));
    ASSERT_TRUE(b.type("input[name='zilt-beep-length']", "7"));
    ASSERT_TRUE(b.click("#form input[type='submit']"));
    // The result of this wait is not used: the check below reads the attribute again and shows the
    // value found if the time ran out.
    wait_for([&] { return a.printer_strings("receipt", "zilt-cut-default") == std::vector<std::string>{"none"}; });
    EXPECT_EQ(a.printer_strings("receipt", "zilt-cut-default"), std::vector<std::string>{"none"}) << b.text();
    EXPECT_EQ(a.printer_strings("receipt", "printer-darkness-configured"), std::vector<std::string>{"100"});

    zilt::render::Result r = print_png(a, printer);
    ASSERT_TRUE(r.ok) << r.error;
    const zilt::render::Picture &pic = r.pictures.at(0);
    EXPECT_EQ(cuts(pic), 0) << "the saved default: no cut";
    std::vector<zilt::render::Mark> density = zc::marks(pic, "DENSITY");
    ASSERT_EQ(density.size(), 1u);
    EXPECT_EQ(density[0].label, "DENSITY 8") << "the saved darkness, the darkest level";
    std::vector<std::string> commands;
    // Keeps the alignment, logo and beep commands in the order sent. rfind from position 0 matches
    // at the start of the text alone, so it is a prefix test.
    for (const auto &c : r.commands)
        for (const char *p : {"ESC a", "GS ( L", "ESC ( A"})
            if (c.text.rfind(p, 0) == 0)
                commands.push_back(c.text);
    // The order counts as much as the commands: align right, print the logo, go back to left so
    // the receipt itself is not shifted, and beep last. The 7 typed into the form comes back as
    // "on 7".
    EXPECT_EQ(commands, (std::vector<std::string>{"ESC a 2 right", "GS ( L print NV graphics key 00 scale 1x1", "ESC a 0 left",
                                                  "ESC ( A beep 1 times, on 7 off 3"}))
        << "the logo on the right, a longer beep at the end";

    // The pictures of docs/: the printer's page and its printing defaults.
    b.go(a.web("/receipt/"));
    EXPECT_TRUE(b.screenshot(std::string(ZILT_BINARY_DIR) + "/app-receipt-printer.png"));
    b.go(a.web("/receipt/printing"));
    EXPECT_TRUE(b.screenshot(std::string(ZILT_BINARY_DIR) + "/app-printing-defaults.png"));
}

TEST_F(web, actions_page_feeds_and_opens_the_drawer)
{
    browser b;
    ASSERT_TRUE(b.running()) << b.why();
    struct row {
        const char *button;
        std::string bytes;
    };
    // The two strings with a zero byte carry their length. Without it "\x1bp\x00\x50\x50" would
    // end at the zero and be 2 bytes instead of 5, and the cut would lose its last byte.
    for (const row &r : {row{"feed", "\x1bJ\x50"}, row{"drawer1", std::string("\x1bp\x00\x50\x50", 5)},
                         row{"cut", std::string("\x1dV\x42\x00", 4)}}) {
        SCOPED_TRACE(r.button);
        printer.clear();
        // The page is loaded anew for each button, so the "Done." looked for below is not the one
        // left by the row before.
        b.go(a.web("/receipt/actions"));
        ASSERT_TRUE(b.click(std::string("#") + r.button)) << b.text();
        // The wait is given the row's own length, 3, 5 or 4 bytes, and the comparison is exact: an
        // initialisation or cut sent along with the command fails the row.
        ASSERT_TRUE(printer.wait_printed(r.bytes.size()));
        EXPECT_EQ(printer.printed(), r.bytes);
        EXPECT_TRUE(wait_for([&] { return b.text().find("Done.") != std::string::npos; })) << b.text();
    }
    // The test receipt: a few lines of text, a bar code and a cut.
    printer.clear();
    b.go(a.web("/receipt/actions"));
    ASSERT_TRUE(b.click("#test"));
    ASSERT_TRUE(printer.wait_printed(20));
    zilt::render::Result r = decode("zilt-rk310", printer.printed());
    ASSERT_TRUE(r.ok) << r.error;
    const zilt::render::Picture &pic = r.pictures.at(0);
    EXPECT_GE(zc::ink_bands(pic), 6) << "a few lines of text and a bar code";
    std::string png = a.dir() + "/test-receipt.png", why;
    ASSERT_TRUE(zilt::render::write_png(pic, png, &why)) << why;
    // With --raw, zbarimg prints the bare data of the code and a newline, hence the "\n" in the
    // expected text.
    EXPECT_EQ(zc::run({"zbarimg", "--raw", "-q", png}).out, "ZILT-TEST\n") << "the bar code reads";
    // At 203 dots per inch a millimetre is about 8 dots, so the limit of 800 rows is about 100 mm
    // of paper.
    EXPECT_LT(pic.height, 8 * 100) << "a short receipt, not a metre of paper";
    EXPECT_EQ(cuts(pic), 1);
}

// A label printer's gap or mark length saved in the form: the next job and
// the test label of the printer's page are sent for it.
TEST(web_label, gap_saved_in_the_form_reaches_jobs_and_the_test_label)
{
    // No fixture here, as that one adds a receipt printer and this test needs a label driver.
    fake_printer printer;
    app a;
    ASSERT_TRUE(a.running()) << a.log();
    ASSERT_TRUE(a.add("label", "zilt-kn239e", printer.uri())) << a.log();
    browser b;
    ASSERT_TRUE(b.running()) << b.why();
    b.go(a.web("/label/printing"));
    ASSERT_TRUE(b.type("input[name='zilt-media-gap']", "4")) << b.text();
    ASSERT_TRUE(b.click("#form input[type='submit']"));
    EXPECT_TRUE(wait_for([&] { return a.printer_strings("label", "zilt-media-gap-default") == std::vector<std::string>{"4"}; }))
        << b.text();
    // The tracking commands of what the printer was sent.
    auto tracking = [&] {
        EXPECT_TRUE(printer.wait_printed());
        std::vector<std::string> out;
        // The loop runs over a member of a temporary result, which lives until the loop ends
        // because the member is named directly. A function call put in between could end that
        // lifetime early.
        for (const auto &c : decode("zilt-kn239e", printer.printed()).commands)
            if (c.text.rfind("GAP", 0) == 0 || c.text.rfind("BLINE", 0) == 0)
                out.push_back(c.text);
        return out;
    };
    std::string png = a.dir() + "/label.png";
    draw_png(png, {100 * 72 / 25.4, 150 * 72 / 25.4});
    printer.clear();
    zc::ran r = a.ipptool("label", "print-job.test", {"file=" + png, "format=image/png", "copies=1"});
    EXPECT_EQ(a.wait_job("label", app::job_id(r.out)), IPP_JSTATE_COMPLETED) << r.out;
    // Comparing the whole list demands exactly one tracking command: a second GAP, or a BLINE
    // beside it, fails too.
    EXPECT_EQ(tracking(), std::vector<std::string>{"GAP 4 mm,0 mm"});

    // Without this the job's own GAP line would still be there and be counted with that of the
    // test label.
    printer.clear();
    b.go(a.web("/label/"));
    ASSERT_TRUE(b.click("input[type='submit'][value='Print Test Page']")) << b.text();
    EXPECT_EQ(tracking(), std::vector<std::string>{"GAP 4 mm,0 mm"}) << "the test label";
}

TEST_F(web, pages_speak_chinese)
{
    browser b("zh-CN,zh");
    ASSERT_TRUE(b.running()) << b.why();
    b.go(a.web("/receipt/printing"));
    std::string page = b.text();
    EXPECT_NE(page.find("切纸"), std::string::npos) << page;
    EXPECT_NE(page.find("钱箱 1"), std::string::npos);
    EXPECT_NE(page.find("徽标对齐"), std::string::npos);
    EXPECT_NE(page.find("蜂鸣时长"), std::string::npos);
    b.go(a.web("/receipt/actions"));
    // Looks in the HTML rather than the visible text, so a label held in an attribute, such as a
    // button's value, is found as well.
    EXPECT_NE(b.source().find("打开钱箱 1"), std::string::npos) << b.source();
}

} // namespace
