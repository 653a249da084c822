// A desktop's way in: a private cupsd with an IPP Everywhere queue on the
// app (lpadmin -m everywhere), printed to with lp.
#include "app_harness.h"
#include "scheduler.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace za;

TEST(cups_everywhere, lp_prints_a_pdf_receipt_through_the_app)
{
    zc::scheduler cups;
    if (!cups.running() && geteuid() != 0)
        GTEST_SKIP() << "the system's cupsd does not run for this user: " << cups.why();
    ASSERT_TRUE(cups.running()) << cups.why();
    fake_printer printer;
    app a;
    ASSERT_TRUE(a.running()) << a.log();
    ASSERT_TRUE(a.add("receipt", "zilt-rk310", printer.uri())) << a.log();

    zc::ran r = cups.cmd({"lpadmin", "-p", "shop", "-E", "-v", a.printer_uri("receipt"), "-m", "everywhere"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // cupsd makes the queue's PPD from the app's attributes after lpadmin
    // has returned; a job sent before it is ready is aborted ("Unable to
    // convert file 0 to printable format"). It logs the queue's formats once
    // the PPD is in place.
    ASSERT_TRUE(cups.wait_log("shop: pdl=", patience_s)) << cups.error_log();
    std::string pdf = cups.dir() + "/sale.pdf";
    zc::write_pdf(pdf, {576 * 72.0 / 203, 100 * 72 / 25.4});

    // One receipt, then two copies of it, each cut off.
    for (int copies : {1, 2}) {
        SCOPED_TRACE(copies);
        printer.clear();
        int id = cups.submit({"lp", "-d", "shop", "-n", std::to_string(copies), pdf});
        ASSERT_GT(id, 0);
        EXPECT_EQ(cups.wait_job(id, patience_s), IPP_JSTATE_COMPLETED) << cups.error_log();
        ASSERT_TRUE(printer.wait_printed()) << a.log();
        zilt::render::Result paper = decode("zilt-rk310", printer.printed());
        ASSERT_TRUE(paper.ok) << paper.error;
        const zilt::render::Picture &pic = paper.pictures.at(0);
        EXPECT_EQ(first_inked_row(pic), 0) << "no blank paper before the receipt";
        EXPECT_EQ(zc::ink_bands(pic), 2 * copies);
        EXPECT_GE(zc::ink_in_row(pic, zc::dots(10), 0, pic.width), pic.width * 9 / 10) << "the bar spans the paper";
        EXPECT_EQ(cuts(pic), copies);
    }
    // The queue's PPD, made from the app's attributes, has the long roll as
    // its default page, one of its page sizes.
    std::string ppd = zt::read_file(cups.dir() + "/root/ppd/shop.ppd");
    EXPECT_NE(ppd.find("*DefaultPageSize: 72.08x3000mm\n"), std::string::npos) << ppd;
    EXPECT_NE(ppd.find("*PageSize 72.08x3000mm:"), std::string::npos) << ppd;
}
