// The app's web pages in a real browser: printing defaults saved through
// the form, the actions of a receipt printer, the Chinese strings.
#include "app_harness.h"
#include "webdriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace za;

namespace {

struct web : ::testing::Test {
    fake_printer printer;
    app a;
    void SetUp() override
    {
        ASSERT_TRUE(a.running()) << a.log();
        ASSERT_TRUE(a.add("receipt", "zilt-rk310", printer.uri())) << a.log();
    }
};

// The picture of a PNG printed on the receipt printer.
zilt::render::Picture print_png(app &a, fake_printer &printer)
{
    std::string png = a.dir() + "/r.png";
    draw_png(png, {576 * 72.0 / 203, 100 * 72 / 25.4});
    printer.clear();
    zc::ran r = a.ipptool("receipt", "print-job.test", {"file=" + png, "format=image/png", "copies=1"});
    EXPECT_EQ(a.wait_job("receipt", app::job_id(r.out)), IPP_JSTATE_COMPLETED) << r.out;
    EXPECT_TRUE(printer.wait_printed(1));
    return decode("zilt-rk310", printer.printed()).pictures.at(0);
}

TEST_F(web, defaults_saved_in_the_form_apply_to_the_next_job)
{
    browser b;
    ASSERT_TRUE(b.running()) << b.why();
    b.go(a.web("/receipt/printing"));
    ASSERT_TRUE(b.click("select[name='zilt-cut'] option[value='none']")) << b.text();
    ASSERT_TRUE(b.click("select[name='print-darkness'] option[value='100']"));
    ASSERT_TRUE(b.click("#form input[type='submit']"));
    wait_for([&] { return a.printer_strings("receipt", "zilt-cut-default") == std::vector<std::string>{"none"}; });
    EXPECT_EQ(a.printer_strings("receipt", "zilt-cut-default"), std::vector<std::string>{"none"}) << b.text();
    EXPECT_EQ(a.printer_strings("receipt", "printer-darkness-configured"), std::vector<std::string>{"100"});

    zilt::render::Picture pic = print_png(a, printer);
    EXPECT_EQ(cuts(pic), 0) << "the saved default: no cut";
    std::vector<zilt::render::Mark> density = zc::marks(pic, "DENSITY");
    ASSERT_EQ(density.size(), 1u);
    EXPECT_EQ(density[0].label, "DENSITY 8") << "the saved darkness, the darkest level";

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
    for (const row &r : {row{"feed", "\x1bJ\x50"}, row{"drawer1", std::string("\x1bp\x00\x50\x50", 5)},
                         row{"cut", std::string("\x1dV\x42\x00", 4)}}) {
        SCOPED_TRACE(r.button);
        printer.clear();
        b.go(a.web("/receipt/actions"));
        ASSERT_TRUE(b.click(std::string("#") + r.button)) << b.text();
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
    EXPECT_EQ(zc::run({"zbarimg", "--raw", "-q", png}).out, "ZILT-TEST\n") << "the bar code reads";
    EXPECT_LT(pic.height, 8 * 100) << "a short receipt, not a metre of paper";
    EXPECT_EQ(cuts(pic), 1);
}

TEST_F(web, pages_speak_chinese)
{
    browser b("zh-CN,zh");
    ASSERT_TRUE(b.running()) << b.why();
    b.go(a.web("/receipt/printing"));
    std::string page = b.text();
    EXPECT_NE(page.find("切纸"), std::string::npos) << page;
    EXPECT_NE(page.find("钱箱 1"), std::string::npos);
    b.go(a.web("/receipt/actions"));
    EXPECT_NE(b.source().find("打开钱箱 1"), std::string::npos) << b.source();
}

} // namespace
