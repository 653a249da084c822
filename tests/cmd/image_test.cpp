// zilt-cmd's pictures: the stream it writes for a PNG, drawn by the decoder,
// is the source picture dot for dot after the same dithering.
#include "run_cmd.hpp"

#include "decode.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace cmdtest {
namespace {

using zilt::render::Picture;

struct Grey {
    int width, height;
    std::vector<uint8_t> px;   // 0 black to 255 white
};

// A test picture: a grey ramp, a black disc, a white band and white margins.
Grey sample(int w, int h)
{
    Grey g{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 255)};
    for (int y = 2; y < h - 3; ++y)
        for (int x = 0; x < w - 5; ++x) {
            double d = std::hypot(x - w / 3.0, y - h / 2.0);
            uint8_t v = static_cast<uint8_t>(255 * x / w);
            if (d < h / 4.0)
                v = 0;
            if (y >= h / 2 + 8 && y < h / 2 + 12)
                v = 255;
            g.px[static_cast<size_t>(y) * w + x] = v;
        }
    return g;
}

std::string write_png(const Grey &g, const std::string &name, bool alpha = false)
{
    std::string path = testing::TempDir() + name;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(g.width);
    img.height = static_cast<png_uint_32>(g.height);
    img.format = alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY;
    std::vector<uint8_t> data;
    for (uint8_t v : g.px) {
        // With alpha, the light half is transparent black: it must print as paper.
        data.push_back(alpha && v > 127 ? 0 : v);
        if (alpha)
            data.push_back(v > 127 ? 0 : 255);
    }
    EXPECT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, data.data(), 0, nullptr)) << img.message;
    return path;
}

// The dots a printer gets from the picture: threshold at middle grey, or
// Floyd-Steinberg from left to right with the error in 16ths.
std::vector<uint8_t> dither(const Grey &g, bool floyd)
{
    std::vector<int> v(g.px.begin(), g.px.end());
    std::vector<uint8_t> dots(v.size());
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            size_t i = static_cast<size_t>(y) * g.width + x;
            dots[i] = v[i] < 128;
            if (!floyd)
                continue;
            int e = v[i] - (dots[i] ? 0 : 255);
            auto spread = [&](int dx, int dy, int part) {
                if (x + dx >= 0 && x + dx < g.width && y + dy < g.height)
                    v[i + dy * g.width + dx] += e * part / 16;
            };
            spread(1, 0, 7), spread(-1, 1, 3), spread(0, 1, 5), spread(1, 1, 1);
        }
    return dots;
}

Picture render(const std::string &bytes, const char *model = "ZILT RK310")
{
    zilt::render::Printer pr{576, zilt::render::StreamKind::Receipt, std::string(model) == "GX12", std::string(model) == "GX12" ? 0x1955u : 0u};
    auto r = zilt::render::decode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), pr);
    EXPECT_TRUE(r.ok) << r.error;
    for (const auto &c : r.commands)
        EXPECT_FALSE(c.unknown) << c.text;
    return r.pictures.empty() ? Picture{} : r.pictures[0];
}

// The paper holds the dots at (x0, 0) and nothing else.
void expect_dots(const Picture &pic, const Grey &g, const std::vector<uint8_t> &dots, int x0)
{
    ASSERT_EQ(pic.height, g.height);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            int sx = x - x0;
            uint8_t want = sx >= 0 && sx < g.width ? dots[static_cast<size_t>(y) * g.width + sx] : 0;
            ASSERT_EQ(pic.at(x, y), want) << "dot " << x << "," << y;
        }
}

TEST(Image, DotForDotAfterTheSameDithering)
{
    Grey g = sample(150, 70);
    std::string file = write_png(g, "sample.png");
    for (bool floyd : {false, true}) {
        SCOPED_TRACE(floyd ? "floyd" : "threshold");
        run_result r = run_cmd({"image", file, "--dither", floyd ? "floyd" : "threshold"});
        ASSERT_EQ(r.status, 0) << r.err;
        expect_dots(render(r.out), g, dither(g, floyd), 0);
        // Bands narrowed to their ink, white rows fed: fewer bytes than the picture's rows.
        EXPECT_LT(r.out.size(), static_cast<size_t>((150 + 7) / 8 * 70));
    }
    // Centred: every band as wide as the picture, so that it moves as a whole.
    run_result c = run_cmd({"justify", "center", "image", file, "--dither", "threshold"});
    ASSERT_EQ(c.status, 0) << c.err;
    expect_dots(render(c.out), g, dither(g, false), (576 - 152) / 2);
    // A control board takes whole rows and is fed over white ones.
    run_result b = run_cmd({"--model", "GX12", "image", file, "--dither", "threshold"});
    ASSERT_EQ(b.status, 0) << b.err;
    expect_dots(render(b.out, "GX12"), g, dither(g, false), 0);
}

TEST(Image, TransparencyPrintsAsPaper)
{
    Grey g = sample(64, 40);
    run_result r = run_cmd({"image", write_png(g, "alpha.png", true), "--dither", "threshold"});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_dots(render(r.out), g, dither(g, false), 0);
}

TEST(Image, LogoStoredAndPrinted)
{
    Grey g = sample(120, 48);
    run_result r = run_cmd({"logo", "store", "A1", write_png(g, "logo.png"), "--dither", "threshold", "logo", "A1"});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_dots(render(r.out), g, dither(g, false), 0);
}

TEST(Image, ScaledToTheWidthAskedAndToTheHead)
{
    Grey g = sample(800, 200);
    std::string file = write_png(g, "wide.png");
    struct Case {
        std::vector<std::string> args;
        int width, height;   // of the picture printed
    } cases[] = {
        {{"image", file, "--width", "200"}, 200, 50},
        {{"image", file}, 576, 144},                               // narrowed to the head of 576 dots
        {{"--model", "GLEVV-E", "image", file}, 384, 96},
    };
    for (const Case &c : cases) {
        run_result r = run_cmd(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        Picture pic = render(r.out);
        EXPECT_EQ(pic.height, c.height) << c.args.back();
        int right = 0;
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x)
                if (pic.at(x, y))
                    right = std::max(right, x + 1);
        EXPECT_LE(right, c.width);
        EXPECT_GT(right, c.width * 9 / 10);
    }
}

TEST(Image, Errors)
{
    std::string text = testing::TempDir() + "not.png";
    std::ofstream(text) << "not a picture";
    std::string file = write_png(sample(40, 20), "small.png");
    struct Case {
        std::vector<std::string> args;
        const char *err;
    } cases[] = {
        {{"image", "/nonexistent.png"}, "FILE '/nonexistent.png'"},
        {{"image", text}, "FILE '" },
        {{"image", file, "--width", "600"}, "--width '600' (1 to 576 dots on this printer)"},
        {{"image", file, "--width", "0"}, "--width '0'"},
        {{"image", file, "--dither", "ordered"}, "--dither 'ordered'"},
        {{"logo", "store", "ABC", file}, "KEY 'ABC'"},
        {{"--model", "KN239E", "image", file}, "Printer model type is error"},
    };
    for (const Case &c : cases) {
        run_result r = run_cmd(c.args);
        EXPECT_EQ(r.status, 2) << c.args[1];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace cmdtest
