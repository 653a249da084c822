// The real filter run with every generated PPD: each queue's PPD must be
// accepted and a one-page job must come out as the model's command set.
#include <zilt/zilt.h>

#include "raster_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A one-page raster as CUPS would send it: 1-bit black, 203 dpi, a short
// black bar in the first rows. The bar stays within the 128 bytes (1024
// dots) that one raster image command takes: wider bands end the job on the
// 1680-dot printers.
void write_raster(const fs::path &path, unsigned width, unsigned height)
{
    const unsigned bar = std::min(width, 1024u);
    zt::write_raster_file(path, {zt::receipt_page(width, height, zt::pixels([bar](unsigned x, unsigned y) {
                              return y < 8 && x < bar && (x % 8) < 4;
                          }))});
}

TEST(PpdFilter, EveryPpdRunsAJob)
{
    fs::path work = fs::temp_directory_path() / ("zilt-ppd-filter-" + std::to_string(getpid()));
    fs::create_directories(work);
    int count = 0;
    for (const fs::directory_entry &e : fs::directory_iterator(ZILT_PPD_DIR)) {
        if (e.path().extension() != ".ppd")
            continue;
        SCOPED_TRACE(e.path().filename().string());
        std::string ppd = zt::read_file(e.path());
        size_t at = ppd.find("*ModelName: \"");
        ASSERT_NE(at, std::string::npos);
        std::string identity = ppd.substr(at + 13, ppd.find('"', at + 13) - at - 13);
        const zilt_printer_model_brief *row = zilt_printer_model_brief_find_by_identity(identity.c_str());
        ASSERT_NE(row, nullptr) << identity;

        fs::path raster = work / "page.ras", out = work / "out", err = work / "err";
        write_raster(raster, static_cast<unsigned>(row->width), 48);
        std::string cmd = "PPD='" + e.path().string() + "' '" ZILT_FILTER "' 1 user title 1 '' '" + raster.string() + "' >'" +
                          out.string() + "' 2>'" + err.string() + "'";
        int status = std::system(cmd.c_str());
        std::string log = zt::read_file(err);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_EQ(log.find("ERROR: "), std::string::npos) << log;
        EXPECT_FALSE(zt::read_file(out).empty());
        if (row->printer_class & ZILT_CLASS_ESCPOS) {
            EXPECT_NE(log.find("PAGE: 1 1\n"), std::string::npos) << log;
        }
        ++count;
    }
    EXPECT_EQ(count, 68);
    fs::remove_all(work);
}

} // namespace
