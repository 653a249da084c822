// Test prints and the receipt printer's actions, built with the library's
// command builders.
#include "testpage.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include <zilt/cmd.h>
#include <zilt/cmd_barcode.h>
#include <zilt/cmd_mechanism.h>
#include <zilt/cmd_text.h>

#include "driver.h"

namespace zilt::app {
namespace {

// Drawer kick on and off times (2 ms units), as the filter sends them.
constexpr uint8_t drawer_pulse = 80;

// A stream of commands built one after another into a growing buffer.
struct stream {
    // Printer class from the model, passed as the first argument of every builder call.
    uint32_t flags;
    std::vector<uint8_t> bytes;

    // Runs one library builder into a local 512-byte buffer and appends the `pos` bytes it
    // produced. A builder that does not return ZILT_SUCCESS leaves the stream as it was, and the
    // commands after it still go in.
    template <class Builder, class... Args>
    void cmd(Builder build, Args... args)
    {
        uint8_t buf[512];
        uint32_t pos = 0;
        if (build(flags, args..., buf, sizeof buf, &pos) == ZILT_SUCCESS)
            bytes.insert(bytes.end(), buf, buf + pos);
    }
    // Text bypasses the builders and goes in byte for byte; the line feed makes the printer print
    // the line and move on.
    void text(const std::string &s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back('\n');
    }
};

std::string today()
{
    char s[32];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the local struct, so calls from several threads do not share the static
    // one of localtime.
    localtime_r(&t, &tm);
    std::strftime(s, sizeof s, "%Y-%m-%d %H:%M", &tm);
    return s;
}

// Print modes stay in force until changed, so the receipt starts with a reset against leftovers of
// an earlier job, and emphasis, size and justification are each set back after use.
std::vector<uint8_t> test_receipt(const model &m, const std::string &printer_name)
{
    stream s{static_cast<uint32_t>(m.printer_class), {}};
    s.cmd(zilt_cmd_initialize_printer);
    s.cmd(zilt_cmd_select_justification, uint8_t{1});
    s.cmd(zilt_cmd_turn_emphasized_mode_on_off, uint8_t{1});
    s.cmd(zilt_cmd_select_character_size, uint8_t{0x11});
    s.text("TEST RECEIPT");
    s.cmd(zilt_cmd_select_character_size, uint8_t{0});
    s.cmd(zilt_cmd_turn_emphasized_mode_on_off, uint8_t{0});
    s.text(m.description);
    s.text(printer_name);
    s.text(today());
    s.text(std::to_string(m.width_dots) + " dots, 203 dpi");
    s.cmd(zilt_cmd_set_bar_code_height, uint8_t{64});
    s.cmd(zilt_cmd_select_print_position_HRI_characters, uint8_t{2});
    const char code[] = "{BZILT-TEST";
    // The array holds 12 bytes with its terminator; 12 - 1 = 11 are passed, so the zero does not
    // become bar code data.
    s.cmd(zilt_cmd_print_bar_code, 73, reinterpret_cast<const uint8_t *>(code), static_cast<int>(sizeof code - 1));
    s.cmd(zilt_cmd_select_justification, uint8_t{0});
    // 64 rows are 8 mm at 8 rows a millimetre. The feed comes before the cut and is also sent to
    // models without a cutter.
    s.cmd(zilt_cmd_print_and_feed_paper, 64);
    if (m.cutter)
        s.cmd(zilt_cmd_select_cut_mode_and_feed_paper, uint8_t{66}, uint8_t{0});
    return s.bytes;
}

std::vector<uint8_t> test_label(const model &m, const std::string &printer_name, const label_stock &stock)
{
    // `default_media` must be a valid index into `m.media`; it is used unchecked.
    const media_size &size = m.media[static_cast<size_t>(m.default_media)];
    // Sizes are in hundredths of a millimetre and the division drops the fraction: 5080 becomes 50
    // mm.
    int w = size.width_mm100 / 100, h = size.length_mm100 / 100;
    char tracking[32];
    // Only black mark stock gets BLINE; any tracking other than mark or continuous is treated as
    // gaps. The default stock gives "GAP 2 mm,0 mm".
    if (stock.tracking == PAPPL_MEDIA_TRACKING_CONTINUOUS)
        std::snprintf(tracking, sizeof tracking, "GAP 0,0");
    else
        std::snprintf(tracking, sizeof tracking, "%s %d mm,0 mm", stock.tracking == PAPPL_MEDIA_TRACKING_MARK ? "BLINE" : "GAP",
                      stock.gap_mm);
    char text[1024];
    // The order matters: size and gap set up the label, CLS empties the image before anything is
    // drawn, and PRINT comes last. The frame stays 16 dots inside each edge at 8 dots a
    // millimetre, so a 50 mm width puts its right side at 50 * 8 - 16 = 384.
    int n = std::snprintf(text, sizeof text,
                          "SIZE %d mm,%d mm\r\n%s\r\nDIRECTION 0\r\nREFERENCE 0,0\r\nCLS\r\n"
                          "BOX 16,16,%d,%d,4\r\n"
                          "TEXT 40,40,\"3\",0,1,1,\"TEST LABEL\"\r\n"
                          "TEXT 40,100,\"2\",0,1,1,\"%s\"\r\n"
                          "TEXT 40,140,\"2\",0,1,1,\"%s\"\r\n"
                          "BARCODE 40,190,\"128\",80,1,0,2,2,\"ZILT-TEST\"\r\n"
                          "PRINT 1,1\r\n",
                          w, h, tracking, w * 8 - 16, h * 8 - 16, m.description.c_str(), printer_name.c_str());
    // snprintf returns the length the full text would need, which can exceed the buffer. A result
    // of 1500 is therefore capped at 1023, the characters really stored without the terminator.
    return {text, text + std::min<size_t>(static_cast<size_t>(n), sizeof text - 1)};
}

} // namespace

std::vector<uint8_t> test_print(const model &m, const std::string &printer_name, const label_stock &stock)
{
    return m.label ? test_label(m, printer_name, stock) : test_receipt(m, printer_name);
}

const char *test_page(pappl_printer_t *printer, char *buffer, size_t bufsize)
{
    const model *m = find_model(papplPrinterGetDriverName(printer));
    if (m == nullptr)
        return nullptr;
    // Opening the file also puts its path into `buffer`, which is what the caller gets back on
    // success.
    int fd = papplPrinterOpenFile(printer, buffer, bufsize, nullptr, "testpage", m->label ? "tspl" : "escpos", "w");
    if (fd < 0)
        return nullptr;
    // A receipt printer keeps the default stock, since test_receipt takes none.
    label_stock stock;
    if (m->label) {
        pappl_pr_driver_data_t data;
        papplPrinterGetDriverData(printer, &data);
        stock.tracking = data.media_default.tracking;
        stock.gap_mm = option_number("zilt-media-gap", printer_default(printer, "zilt-media-gap"));
    }
    std::vector<uint8_t> bytes = test_print(*m, papplPrinterGetName(printer), stock);
    // A short write counts as failure, so a truncated stream is not handed on for printing; the
    // descriptor is closed either way.
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    return ok ? buffer : nullptr;
}

// Checks the model's abilities itself, apart from the buttons the web page offers. An empty result
// tells run_action that there is nothing to send.
std::vector<uint8_t> action_commands(const model &m, action a)
{
    stream s{static_cast<uint32_t>(m.printer_class), {}};
    if (m.label)
        return {};
    switch (a) {
    case action::drawer1:
    case action::drawer2:
        if (m.drawer)
            s.cmd(zilt_cmd_generate_pulse, uint8_t{a == action::drawer1 ? uint8_t{0} : uint8_t{1}}, uint8_t{drawer_pulse}, uint8_t{drawer_pulse});
        break;
    case action::feed:
        s.cmd(zilt_cmd_print_and_feed_paper, 80); // 10 mm at 8 rows a millimetre
        break;
    case action::cut:
        if (m.cutter)
            s.cmd(zilt_cmd_select_cut_mode_and_feed_paper, uint8_t{66}, uint8_t{0});
        break;
    }
    return s.bytes;
}

} // namespace zilt::app
