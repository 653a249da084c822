// The real filter run with every generated PPD: each queue's PPD must be
// accepted and a one-page job must come out as the model's command set.
#include <zilt/zilt.h>

#include <cups/raster.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A one-page raster as CUPS would send it: 1-bit black, 203 dpi, a short
// black bar in the first rows.
void write_raster(const fs::path &path, unsigned width, unsigned height)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    cups_raster_t *ras = cupsRasterOpen(fd, CUPS_RASTER_WRITE);
    ASSERT_NE(ras, nullptr);
    cups_page_header2_t h{};
    h.HWResolution[0] = h.HWResolution[1] = 203;
    h.cupsWidth = width;
    h.cupsHeight = height;
    h.cupsBitsPerColor = 1;
    h.cupsBitsPerPixel = 1;
    h.cupsBytesPerLine = (width + 7) / 8;
    h.cupsColorSpace = CUPS_CSPACE_K;
    h.cupsColorOrder = CUPS_ORDER_CHUNKED;
    h.NumCopies = 1;
    h.PageSize[0] = width * 72 / 203;
    h.PageSize[1] = height * 72 / 203;
    ASSERT_TRUE(cupsRasterWriteHeader2(ras, &h));
    std::string row(h.cupsBytesPerLine, '\0');
    // The bar stays within the 128 bytes (1024 dots) that one raster image
    // command takes: wider bands end the job on the 1680-dot printers.
    const size_t bar = std::min<size_t>(h.cupsBytesPerLine, 128);
    for (unsigned y = 0; y < height; ++y) {
        row.assign(h.cupsBytesPerLine, '\0');
        if (y < 8)
            row.replace(0, bar, bar, '\xF0');
        cupsRasterWritePixels(ras, reinterpret_cast<unsigned char *>(row.data()), h.cupsBytesPerLine);
    }
    cupsRasterClose(ras);
    close(fd);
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
        std::string ppd = slurp(e.path());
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
        std::string log = slurp(err);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_EQ(log.find("ERROR: "), std::string::npos) << log;
        EXPECT_FALSE(slurp(out).empty());
        if (row->printer_class & ZILT_CLASS_ESCPOS) {
            EXPECT_NE(log.find("PAGE: 1 1\n"), std::string::npos) << log;
        }
        ++count;
    }
    EXPECT_EQ(count, 68);
    fs::remove_all(work);
}

} // namespace
