// The zilt-cmd examples of docs/tools.md, run as written and drawn by the
// decoder, compared with the pictures the page shows beside them.
#include "streams.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

struct Example {
    std::vector<std::string> in_readme;   // the command as docs/tools.md shows it, piece by piece
    std::string args;                     // the same command for the test, to standard output
    const char *picture;                  // docs/NAME.png
};

const Example kExamples[] = {
    {{"zilt-cmd justify center qr \"https://example.com/r/1234\" --size 6 \\",
      "justify left text \"谢谢惠顾 Thank you\" feed 80 cut partial | lp -d receipt -o raw"},
     "justify center qr \"https://example.com/r/1234\" --size 6 justify left text \"谢谢惠顾 Thank you\" feed 80 cut partial",
     "zilt-cmd-footer"},
    {{"zilt-cmd --device /dev/usb/lp0 barcode ean13 590123412345 --hri below --height 80"},
     "barcode ean13 590123412345 --hri below --height 80",
     "zilt-cmd-barcode"},
};

std::string run(const std::string &command)
{
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << command;
    return out;
}

TEST(Readme, ExamplesDrawAsTheirPictures)
{
    std::ifstream f(std::string(ZILT_SOURCE_DIR) + "/docs/tools.md");
    std::stringstream readme;
    readme << f.rdbuf();
    for (const Example &e : kExamples) {
        for (const std::string &piece : e.in_readme)
            EXPECT_NE(readme.str().find(piece), std::string::npos) << "docs/tools.md no longer shows: " << piece;
        EXPECT_NE(readme.str().find(std::string("(") + e.picture + ".png)"), std::string::npos) << e.picture;
        std::string bytes = run(std::string(ZILT_CMD_PATH) + " " + e.args);
        zilt::render::Printer rk310{576, zilt::render::StreamKind::Receipt};
        auto r = zilt::render::decode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), rk310);
        ASSERT_TRUE(r.ok) << r.error;
        zrt::check_golden(r.pictures.at(0), e.picture, "docs");
    }
}

} // namespace
