// Helpers of the render tests: ink boxes, PNG reading, golden pictures.
#include "streams.hpp"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zrt {

// Finds the smallest box around the ink in rows y_from up to but not including y_to; a negative
// y_to means the bottom of the picture. The right and lower edges are exclusive: a single dot at
// (5, 7) gives 5, 7, 6, 8.
Box ink_box(const zilt::render::Picture &pic, int y_from, int y_to)
{
    // Starts inside out, so the first dot found sets all four edges.
    Box b{pic.width, pic.height, 0, 0};
    if (y_to < 0)
        y_to = pic.height;
    for (int y = y_from; y < y_to; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (pic.at(x, y)) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
            }
    // Any ink makes x1 at least 1, so 0 means none was found.
    return b.x1 == 0 ? Box{} : b;
}

// On failure the size in img may already be changed; use it only after true.
bool read_png(const std::string &path, Rgb &img)
{
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Errors in the libpng calls below jump back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    img.width = png_get_image_width(png, info);
    img.height = png_get_image_height(png, info);
    // Palette, grey and 1-bit pictures all compare as 8-bit RGB.
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    // Without this update the row size checked next would still be that of the file's own format.
    png_read_update_info(png, info);
    // Each row is written straight into px, so it must be exactly three bytes per dot.
    if (png_get_rowbytes(png, info) != img.width * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    img.px.resize(static_cast<size_t>(img.width) * img.height * 3);
    for (unsigned y = 0; y < img.height; ++y)
        png_read_row(png, &img.px[static_cast<size_t>(y) * img.width * 3], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The actual picture is written first, so it can be looked at after a failure. A failed ASSERT
// leaves only this function; the calling test goes on.
void check_golden(const zilt::render::Picture &pic, const std::string &name, const std::string &folder)
{
    std::string golden = std::string(ZILT_SOURCE_DIR) + "/" + folder + "/" + name + ".png";
    std::string actual = std::string(ZILT_BINARY_DIR) + "/" + name + ".actual.png";
    std::string why;
    ASSERT_TRUE(zilt::render::write_png(pic, actual, &why)) << why;
    if (const char *u = std::getenv("ZILT_UPDATE_GOLDEN"); u && *u == '1') {
        ASSERT_TRUE(zilt::render::write_png(pic, golden, &why)) << why;
    }
    Rgb want, got;
    ASSERT_TRUE(read_png(golden, want)) << golden;
    ASSERT_TRUE(read_png(actual, got)) << actual;
    // Equal sizes keep the index into want.px below in range.
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    // Counts colour bytes, so one black dot in place of a white one adds 3.
    size_t differ = 0;
    for (size_t i = 0; i < got.px.size(); ++i)
        differ += got.px[i] != want.px[i];
    EXPECT_EQ(differ, 0u) << "picture differs from " << golden << "; see " << actual;
}

} // namespace zrt
