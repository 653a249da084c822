// The commands of zilt-cmd: each turns its words into printer commands with
// the library's builders.
#include "zilt_cmd.h"

#include "numbers.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace zcmd {
namespace {

using names = std::initializer_list<std::pair<std::string_view, long>>;

}  // namespace

// Read a decimal (or 0x-prefixed hexadecimal) number in [lo, hi]; anything
// else is a parameter error naming the argument.
long number(const std::string &text, const std::string &what, long lo, long hi)
{
    long v = 0;
    if (!zilt::tools::parse_number(text, lo, hi, &v))
        throw refusal{ZILT_ERR_PARAM, what + " '" + text + "'"};
    return v;
}

namespace {

// A byte parameter: a name from the list or a number 0 to 255, which the
// builder then checks against what the printer accepts.
long choice(const std::string &text, const std::string &what, names list)
{
    for (const auto &[name, value] : list)
        if (text == name)
            return value;
    return number(text, what, 0, 255);
}

// The i-th positional argument as a byte, or its default when absent.
long byte_arg(const words &w, size_t i, const char *what, long fallback)
{
    return i < w.args.size() ? number(w.args[i], what, 0, 255) : fallback;
}

// A byte option, or its default when absent.
long byte_opt(const words &w, const char *opt, long fallback, long hi = 255)
{
    auto it = w.opts.find(opt);
    return it == w.opts.end() ? fallback : number(it->second, opt, 0, hi);
}

// Argument text as the data bytes a builder frames.
const uint8_t *data_of(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Reset the printer's settings and clear its buffer.
int build_init(stream &s, const words &) { return put(s, zilt_cmd_initialize_printer); }

// Feed the paper by dots (ESC J, chained) or, with --lines, by lines (ESC d).
int build_feed(stream &s, const words &w)
{
    if (w.has("--lines"))
        return put(s, zilt_cmd_print_and_feed_n_line, number(w.args[0], "LINES", 0, 255));
    long dots = number(w.args[0], "DOTS", 0, INT_MAX);
    return put(s, zilt_cmd_print_and_feed_paper, dots);
}

// Cut the paper full or partial, after a feed when --feed is given.
int build_cut(stream &s, const words &w)
{
    long mode = w.args.empty() ? ZILT_CUTMODE_FULL
                               : choice(w.args[0], "MODE", {{"full", ZILT_CUTMODE_FULL}, {"partial", ZILT_CUTMODE_PARTIAL}});
    if (w.has("--feed"))
        return put(s, zilt_cmd_select_cut_mode_and_feed_paper, mode, byte_opt(w, "--feed", 0));
    return put(s, zilt_cmd_select_cut_mode_and_cut_paper, mode);
}

// Kick the cash drawer on connector pin 0 or 1.
int build_drawer(stream &s, const words &w)
{
    constexpr long PULSE = 80;  // on and off time the filter uses too
    long on = byte_arg(w, 1, "ON", PULSE);
    return put(s, zilt_cmd_generate_pulse, byte_arg(w, 0, "PIN", 0), on, byte_arg(w, 2, "OFF", PULSE));
}

// Sound the beeper.
int build_beep(stream &s, const words &w)
{
    return put(s, zilt_cmd_beep_integrated_beeper, byte_arg(w, 0, "COUNT", 1), byte_arg(w, 1, "ON", 3),
               byte_arg(w, 2, "OFF", 3));
}

// Select the print density level.
int build_density(stream &s, const words &w)
{
    return put(s, zilt_cmd_select_the_print_density, byte_arg(w, 0, "LEVEL", 0));
}

// Select the print speed level.
int build_speed(stream &s, const words &w) { return put(s, zilt_cmd_select_the_print_speed, byte_arg(w, 0, "LEVEL", 0)); }

// Align what follows left, centred or right.
int build_justify(stream &s, const words &w)
{
    long n = choice(w.args[0], "WHERE", {{"left", 0}, {"center", 1}, {"centre", 1}, {"right", 2}});
    int rc = put(s, zilt_cmd_select_justification, n);
    if (rc == ZILT_SUCCESS)
        s.justify = static_cast<int>(n % 48);
    return rc;
}

// A picture file, scaled and dithered as the options say.
picture picture_arg(const stream &s, const words &w, const std::string &file)
{
    long width = w.has("--width") ? number(w.opts.at("--width"), "--width", 1, 65535) : 0;
    dither how = w.has("--dither") ? (choice(w.opts.at("--dither"), "--dither", {{"threshold", 0}, {"floyd", 1}}) == 1 ? dither::floyd : dither::threshold)
                                   : dither::floyd;
    return load_picture(file, static_cast<int>(width), s.head, how);
}

// Print a picture as raster bands.
int build_image(stream &s, const words &w) { return put_picture(s, picture_arg(s, w, w.args[0])); }

// Print the graphics stored in the printer's NV memory under a two-character
// key, or store a picture there.
int build_logo(stream &s, const words &w)
{
    if (w.args[0] == "store") {
        if (w.args.size() != 3)
            throw refusal{ZILT_ERR_PARAM, "logo store needs KEY and FILE"};
        return put_logo(s, w.args[1], picture_arg(s, w, w.args[2]));
    }
    const std::string &key = w.args[0];
    if (key.size() != 2)
        throw refusal{ZILT_ERR_PARAM, "KEY '" + key + "'"};
    return put(s, zilt_cmd_print_the_specified_NV_graphics_data_gmode, static_cast<uint8_t>(key[0]),
               static_cast<uint8_t>(key[1]), byte_arg(w, 1, "X", 1), byte_arg(w, 2, "Y", 1));
}

// Set up and print a one-dimensional bar code.
int build_barcode(stream &s, const words &w)
{
    // Systems by name select the counted forms of GS k, which carry any byte.
    long m = choice(w.args[0], "SYSTEM",
                    {{"upc-a", 65}, {"upc-e", 66}, {"ean13", 67}, {"jan13", 67}, {"ean8", 68}, {"jan8", 68},
                     {"code39", 69}, {"itf", 70}, {"codabar", 71}, {"code93", 72}, {"code128", 73}});
    const std::string &data = w.args[1];
    // The counted form carries the length in one byte.
    if (m >= 65 && data.size() > 255)
        throw refusal{ZILT_ERR_PARAM, "DATA of " + std::to_string(data.size()) + " bytes"};
    auto opt = [&](const char *name, names list) { return choice(w.opts.at(name), name, list); };
    int rc = ZILT_SUCCESS;
    if (rc == ZILT_SUCCESS && w.has("--hri"))
        rc = put(s, zilt_cmd_select_print_position_HRI_characters,
                 opt("--hri", {{"none", 0}, {"above", 1}, {"below", 2}, {"both", 3}}));
    if (rc == ZILT_SUCCESS && w.has("--font"))
        rc = put(s, zilt_cmd_select_font_HRI_characters, opt("--font", {{"a", 0}, {"b", 1}}));
    if (rc == ZILT_SUCCESS && w.has("--height"))
        rc = put(s, zilt_cmd_set_bar_code_height, byte_opt(w, "--height", 0));
    if (rc == ZILT_SUCCESS && w.has("--width"))
        rc = put(s, zilt_cmd_set_bar_code_width, byte_opt(w, "--width", 0));
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_print_bar_code, m, data_of(data), static_cast<int>(data.size()));
    return rc;
}

// The largest symbol data that the two-byte count of GS ( k can frame.
constexpr size_t SYMBOL_DATA_MAX = 65532;

// Set up a QR symbol, store its data in the printer and print it.
int build_qr(stream &s, const words &w)
{
    const std::string &data = w.args[0];
    if (data.size() > SYMBOL_DATA_MAX)
        throw refusal{ZILT_ERR_PARAM, "DATA of " + std::to_string(data.size()) + " bytes"};
    long model = w.has("--model") ? choice(w.opts.at("--model"), "--model", {{"1", 49}, {"2", 50}}) : 50;
    long level = w.has("--level")
                     ? choice(w.opts.at("--level"), "--level", {{"L", 48}, {"M", 49}, {"Q", 50}, {"H", 51}})
                     : 49;
    int rc = put(s, zilt_cmd_qr_select_the_model, model);
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_qr_set_the_size_of_module, byte_opt(w, "--size", 4));
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_qr_select_the_error_correction_level, level);
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_qr_store_the_data_in_the_symbol_storage_area, data_of(data),
                 static_cast<int>(data.size()));
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_qr_print_the_symbol_data_in_the_symbol_storage_area);
    return rc;
}

// Set up a PDF417 symbol, store its data in the printer and print it.
int build_pdf417(stream &s, const words &w)
{
    const std::string &data = w.args[0];
    if (w.has("--level") && w.has("--ratio"))
        throw refusal{ZILT_ERR_PARAM, "--level with --ratio"};
    // Error correction by level (0 to 8, sent as the ASCII digit) or by ratio.
    long ecc_mode = w.has("--level") ? 48 : 49;
    long ecc = w.has("--level") ? 48 + byte_opt(w, "--level", 0, 255 - 48) : byte_opt(w, "--ratio", 1);
    int rc = put(s, zilt_cmd_pdf417_set_the_number_of_columns_in_the_data_region, byte_opt(w, "--columns", 0));
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_pdf417_set_the_number_of_rows, byte_opt(w, "--rows", 0));
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_pdf417_set_the_width_of_the_module, byte_opt(w, "--module", 3));
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_pdf417_set_the_row_height, byte_opt(w, "--row-height", 3));
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_pdf417_set_the_error_correction_level, ecc_mode, ecc);
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_pdf417_select_the_options, w.has("--truncated") ? 1 : 0);
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_pdf417_store_the_data_in_the_symbol_storage_area, data_of(data),
                 static_cast<int>(data.size() > SYMBOL_DATA_MAX ? SYMBOL_DATA_MAX + 1 : data.size()));
    if (rc == ZILT_SUCCESS)
        rc = put(s, zilt_cmd_pdf417_print_the_symbol_data_in_the_symbol_storage_area);
    return rc;
}

// Whether an iconv character set name is one of the GBK family, which the
// printer reads in its double-byte character mode.
bool gbk_family(std::string name)
{
    for (char &c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "GBK" || name == "GB2312" || name == "GB18030" || name == "CP936" || name == "EUC-CN";
}

// Convert the UTF-8 text of the command line into the printer's character set.
std::string encode(const std::string &utf8, const std::string &charset)
{
    iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw refusal{ZILT_ERR_PARAM, "--encoding '" + charset + "'"};
    std::string out(utf8.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(utf8.data());
    size_t in_left = utf8.size();
    char *o = out.data();
    size_t out_left = out.size();
    bool ok = iconv(cd, &in, &in_left, &o, &out_left) != static_cast<size_t>(-1) &&
              iconv(cd, nullptr, nullptr, &o, &out_left) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok)
        throw refusal{ZILT_ERR_PARAM, "TEXT (not valid UTF-8, or not in " + charset + ")"};
    out.resize(out.size() - out_left);
    return out;
}

// Character size "WxH" (1 to 8 each) or a single factor for both, as GS ! takes it.
long size_byte(const std::string &text)
{
    auto x = text.find_first_of("xX");
    long width = number(text.substr(0, x), "--size", 1, 8);
    long height = x == std::string::npos ? width : number(text.substr(x + 1), "--size", 1, 8);
    return ((width - 1) << 4) | (height - 1);
}

// Print one line of text in the chosen style and character set.
int build_text(stream &s, const words &w)
{
    std::string charset = w.has("--encoding") ? w.opts.at("--encoding") : "GBK";
    std::string text = encode(w.args[0], charset);
    bool wide = false;
    for (unsigned char c : w.args[0])
        wide = wide || c >= 0x80;
    long underline = w.has("--underline") ? byte_opt(w, "--underline", 0) : -1;
    long size = w.has("--size") ? size_byte(w.opts.at("--size")) : -1;

    int rc = ZILT_SUCCESS;
    auto step = [&rc](auto &&builder) {
        if (rc == ZILT_SUCCESS)
            rc = builder();
    };
    if (w.has("--codepage"))
        step([&] { return put(s, zilt_cmd_select_character_code_table, byte_opt(w, "--codepage", 0)); });
    if (w.has("--bold"))
        step([&] { return put(s, zilt_cmd_turn_emphasized_mode_on_off, 1); });
    if (underline >= 0)
        step([&] { return put(s, zilt_cmd_turn_underline_mode_on_off, underline); });
    if (size >= 0)
        step([&] { return put(s, zilt_cmd_select_character_size, size); });
    // Chinese text goes in the double-byte mode; other high bytes need the
    // printer out of it, or it would read them in pairs.
    if (wide && gbk_family(charset))
        step([&] { return put(s, zilt_cmd_select_kanji_character_mode); });
    else if (wide)
        step([&] { return put(s, zilt_cmd_cancel_kanji_character_mode); });
    if (rc == ZILT_SUCCESS)
        s.bytes.insert(s.bytes.end(), text.begin(), text.end());
    step([&] { return put(s, zilt_cmd_print_and_line_feed); });
    // The style ends with the line, so a later text starts plain.
    if (size >= 0)
        step([&] { return put(s, zilt_cmd_select_character_size, 0); });
    if (underline > 0)
        step([&] { return put(s, zilt_cmd_turn_underline_mode_on_off, 0); });
    if (w.has("--bold"))
        step([&] { return put(s, zilt_cmd_turn_emphasized_mode_on_off, 0); });
    return rc;
}

// Send bytes given in hexadecimal as they are.
int build_raw(stream &s, const words &w)
{
    std::string digits;
    for (char c : w.args[0]) {
        if (c == ' ' || c == ',' || c == ':' || c == '\t')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw refusal{ZILT_ERR_PARAM, "HEX '" + w.args[0] + "'"};
        digits += c;
    }
    if (digits.size() % 2 != 0)
        throw refusal{ZILT_ERR_PARAM, "HEX '" + w.args[0] + "' (odd number of digits)"};
    for (size_t i = 0; i < digits.size(); i += 2)
        s.bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return ZILT_SUCCESS;
}

}  // namespace

// The command table: synopsis and help of every command with its builder.
const std::vector<command> &commands()
{
    static const std::vector<command> table = {
        {"init", 0, 0, {}, "init", "Reset the printer's settings and clear its print buffer (ESC @).\n", build_init, true},
        {"feed", 1, 1, {"--lines"}, "feed DOTS | feed --lines LINES",
         "Feed the paper DOTS dots (ESC J, repeated for more than 255 dots), or\n"
         "with --lines LINES lines of the current line spacing (ESC d, 0 to 255).\n",
         build_feed, true},
        {"cut", 0, 1, {"--feed="}, "cut [full|partial] [--feed DOTS]",
         "Cut the paper, full (the default) or partial (GS V). With --feed, feed\n"
         "DOTS (0 to 255) past the cutting position first, then cut.\n",
         build_cut, true},
        {"drawer", 1, 3, {}, "drawer PIN [ON [OFF]]",
         "Pulse the cash drawer connector pin PIN (0: pin 2, 1: pin 5) on for ON\n"
         "and off for OFF units of 2 ms (default 80 each) (ESC p).\n",
         build_drawer, true},
        {"beep", 0, 3, {}, "beep [COUNT [ON [OFF]]]",
         "Sound the beeper COUNT times (0 to 63, default 1), ON long and OFF apart\n"
         "in the printer's time units (default 3 each) (ESC ( A).\n",
         build_beep, true},
        {"density", 1, 1, {}, "density LEVEL", "Select the print density level (GS ( K).\n", build_density, true},
        {"speed", 1, 1, {}, "speed LEVEL", "Select the print speed level, 0 to 9 (GS ( K).\n", build_speed, true},
        {"justify", 1, 1, {}, "justify left|center|right",
         "Align the following text, bar codes and symbols (ESC a).\n", build_justify, true},
        {"image", 1, 1, {"--width=", "--dither="}, "image FILE [--width DOTS] [--dither threshold|floyd]",
         "Print the PNG picture FILE as raster bands (GS v 0), narrowed to their ink\n"
         "and with white rows fed, as the driver prints a page. The picture is\n"
         "scaled to DOTS wide (default: as it is, narrowed to the head when wider),\n"
         "its height in proportion, and dithered to dots: threshold prints what is\n"
         "darker than middle grey, floyd (the default) spreads each dot's error\n"
         "to its neighbours (Floyd-Steinberg). Transparent parts stay white.\n",
         build_image, true},
        {"logo", 1, 3, {"--width=", "--dither="}, "logo KEY [X Y] | logo store KEY FILE [--width DOTS] [--dither threshold|floyd]",
         "Print the graphics stored in NV memory under the two-character KEY\n"
         "(for example 01), scaled X by Y (1 or 2, default 1) (GS ( L). With store,\n"
         "keep the PNG picture FILE there under KEY instead, made into dots as the\n"
         "image command makes them; the printer keeps it when switched off.\n",
         build_logo, true},
        {"barcode", 2, 2, {"--hri=", "--font=", "--height=", "--width="},
         "barcode SYSTEM DATA [--hri none|above|below|both] [--font a|b] [--height DOTS] [--width N]",
         "Print a bar code. SYSTEM is upc-a, upc-e, ean13, ean8, code39, itf,\n"
         "codabar, code93 or code128 (or the GS k number, 0 to 6 or 65 to 73).\n"
         "The options set the human-readable characters, the bar height (1 to 255)\n"
         "and the module width (2 to 6) before it; without them the printer keeps\n"
         "its settings.\n",
         build_barcode, true},
        {"qr", 1, 1, {"--model=", "--size=", "--level="},
         "qr DATA [--model 1|2] [--size DOTS] [--level L|M|Q|H]",
         "Print DATA as a QR symbol: model (default 2), module size in dots (1 to\n"
         "16, default 4) and error correction level (default M) are set, the data\n"
         "stored in the printer and the symbol printed (GS ( k).\n",
         build_qr, true},
        {"pdf417", 1, 1, {"--columns=", "--rows=", "--module=", "--row-height=", "--level=", "--ratio=", "--truncated"},
         "pdf417 DATA [--columns N] [--rows N] [--module DOTS] [--row-height N] [--level N | --ratio N] [--truncated]",
         "Print DATA as a PDF417 symbol (GS ( k). Columns 0 to 30 and rows 0 or 3\n"
         "to 90 (default 0, chosen by the printer), module width 2 to 8 dots and\n"
         "row height 2 to 8 modules (default 3 each), error correction by level 0\n"
         "to 8 or by ratio 1 to 40 (default ratio 1), standard or truncated.\n",
         build_pdf417, true},
        {"text", 1, 1, {"--bold", "--underline=", "--size=", "--codepage=", "--encoding="},
         "text TEXT [--bold] [--underline 0|1|2] [--size WxH] [--codepage N] [--encoding CHARSET]",
         "Print TEXT and a line feed. TEXT is UTF-8 and is sent in CHARSET (an iconv\n"
         "name, default GBK; Chinese text then prints in the double-byte mode).\n"
         "--codepage selects the printer's character code table (ESC t) for single-\n"
         "byte character sets. --size takes width and height factors 1 to 8.\n"
         "Bold, underline and size are set for this line only.\n",
         build_text, true},
        {"raw", 1, 1, {}, "raw HEX",
         "Send bytes as given in hexadecimal, for example \"1b 40\" or 1B40.\n", build_raw, false},
        {"status", 0, 0, {"--timeout=", "--json"}, "status --device DEVICE [--timeout MS] [--json]",
         "Ask the printer for its state (DLE EOT 1, 2 and 4 and GS r 1) and print\n"
         "it: online or offline, cover open or closed, paper ok, near end or end.\n"
         "Each reply is awaited MS milliseconds (default 1000).\n"
         "Exit status 3 when the printer does not answer, 4 when a reply is not\n"
         "a status reply.\n",
         nullptr, true},
        {"version", 0, 0, {"--timeout=", "--json"}, "version --device DEVICE [--timeout MS] [--json]",
         "Ask the printer for its firmware version and print it as major.minor.build.\n"
         "Exit status 3 when the printer does not answer, 4 when the reply is not\n"
         "a version reply.\n",
         nullptr, false},
        {"help", 0, 1, {}, "help [COMMAND]", "Describe the tool, or one command.\n", nullptr, false},
    };
    return table;
}

// The command of a name, or nullptr.
const command *find_command(const std::string &name)
{
    for (const command &c : commands())
        if (name == c.name)
            return &c;
    return nullptr;
}

// The library's English text of a result code.
std::string error_text(int code)
{
    char text[512];
    if (zilt_format_error_ansi(code, ZILT_LANG_ENGLISH, text, 0, sizeof text) != ZILT_SUCCESS)
        return "error " + std::to_string(code);
    return text;
}

}  // namespace zcmd
