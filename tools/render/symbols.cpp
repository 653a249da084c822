// Bar codes and symbols through libzint: it encodes the data into modules,
// and each module becomes dots as the printer's settings say.
#include "symbols.h"

#include <zint.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace zilt::render {
namespace {

using zsym = std::unique_ptr<zint_symbol, void (*)(zint_symbol *)>;

zsym make_symbol(int type)
{
    zsym s(ZBarcode_Create(), ZBarcode_Delete);
    if (s) {
        s->symbology = type;
        s->input_mode = DATA_MODE;
        s->show_hrt = 1;
    }
    return s;
}

bool module_set(const zint_symbol *s, int row, int col) { return (s->encoded_data[row][col >> 3] >> (col & 7)) & 1; }

// Encode; true when zint made a symbol (warnings allowed).
bool encode(zint_symbol *s, const std::string &data, std::string *why)
{
    int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char *>(data.data()), static_cast<int>(data.size()));
    if (rc >= ZINT_ERROR) {
        *why = s->errtxt;
        return false;
    }
    return s->width > 0 && s->rows > 0;
}

// The modules of a two-dimensional symbol, `mw` dots wide and `mh` high each.
Bitmap matrix(const zint_symbol *s, int mw, int mh)
{
    Bitmap b(s->width * mw, s->rows * mh);
    for (int r = 0; r < s->rows; ++r)
        for (int c = 0; c < s->width; ++c)
            if (module_set(s, r, c))
                for (int y = 0; y < mh; ++y)
                    for (int x = 0; x < mw; ++x)
                        b.set(c * mw + x, r * mh + y);
    return b;
}

bool all_digits(const std::string &d) { return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }); }

struct System {
    const char *name;
    int zint, zint_checked;   // without and with the check digit in the data
    size_t min, max;          // data lengths the printer takes
    bool digits;
};
// GS k systems 0 to 8 (and 65 to 73): UPC-A, UPC-E, EAN13, EAN8, CODE39, ITF, CODABAR, CODE93, CODE128.
constexpr System kSystems[] = {
    {"UPC-A", BARCODE_UPCA, BARCODE_UPCA_CHK, 11, 12, true},
    {"UPC-E", BARCODE_UPCE, BARCODE_UPCE_CHK, 6, 8, true},
    {"EAN13", BARCODE_EANX, BARCODE_EANX_CHK, 12, 13, true},
    {"EAN8", BARCODE_EANX, BARCODE_EANX_CHK, 7, 8, true},
    {"CODE39", BARCODE_CODE39, BARCODE_CODE39, 1, 255, false},
    {"ITF", BARCODE_C25INTER, BARCODE_C25INTER, 2, 255, true},
    {"CODABAR", BARCODE_CODABAR, BARCODE_CODABAR, 2, 255, false},
    {"CODE93", BARCODE_CODE93, BARCODE_CODE93, 1, 255, false},
    {"CODE128", BARCODE_CODE128, BARCODE_CODE128, 1, 255, false},
};

int system_index(int m) { return m >= 0 && m <= 6 ? m : m >= 65 && m <= 73 ? m - 65 : -1; }

// CODE128 data begins with its code set, "{A", "{B" or "{C"; in code C every
// byte is two digits. The printer's escapes become the characters they stand for.
std::string code128_text(const std::string &d, std::string *note)
{
    std::string out;
    char set = 'B';
    size_t i = 0;
    if (d.size() >= 2 && d[0] == '{' && (d[1] == 'A' || d[1] == 'B' || d[1] == 'C')) {
        set = d[1];
        i = 2;
    } else {
        *note = "no code set at the start: read as {B";
    }
    for (; i < d.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(d[i]);
        if (c == '{' && i + 1 < d.size()) {
            char e = d[++i];
            if (e == 'A' || e == 'B' || e == 'C')
                set = e;
            else if (e == '{')
                out += '{';
            continue;   // FNC1 to FNC4 and SHIFT carry no characters of their own
        }
        if (set == 'C') {
            if (c > 99) {
                *note = "code C byte over 99";
                return "";
            }
            out += static_cast<char>('0' + c / 10);
            out += static_cast<char>('0' + c % 10);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

const char *bar_code_name(int m)
{
    int i = system_index(m);
    return i < 0 ? "unknown" : kSystems[i].name;
}

Symbol bar_code(int m, const std::string &sent, int module, int height)
{
    Symbol sym;
    int i = system_index(m);
    if (i < 0) {
        sym.note = "unknown bar code system";
        return sym;
    }
    const System &sys = kSystems[i];
    std::string data = sent;
    if (i == 4) {
        // CODE39's start and stop characters may come with the data.
        if (!data.empty() && data.front() == '*')
            data.erase(0, 1);
        if (!data.empty() && data.back() == '*')
            data.pop_back();
    } else if (i == 6) {
        std::transform(data.begin(), data.end(), data.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    } else if (i == 8) {
        data = code128_text(sent, &sym.note);
        if (data.empty() && !sym.note.empty())
            return sym;
    }
    if (data.size() < sys.min || data.size() > sys.max || (sys.digits && !all_digits(data)) || (i == 5 && data.size() % 2)) {
        sym.note = std::string("not valid ") + sys.name + " data";
        return sym;
    }
    bool checked = data.size() == sys.max && sys.zint_checked != sys.zint;
    zsym s = make_symbol(checked ? sys.zint_checked : sys.zint);
    std::string why;
    if (!s || !encode(s.get(), data, &why)) {
        sym.note = std::string("not valid ") + sys.name + " data: " + why;
        return sym;
    }
    module = std::max(1, module);
    // One row of bars; every row of the symbol is alike for these systems.
    sym.bars = Bitmap(s->width * module, std::max(1, height));
    for (int c = 0; c < s->width; ++c)
        if (module_set(s.get(), 0, c))
            for (int y = 0; y < sym.bars.height; ++y)
                for (int x = 0; x < module; ++x)
                    sym.bars.set(c * module + x, y);
    sym.hri = reinterpret_cast<const char *>(s->text);
    if (sym.hri.empty())
        sym.hri = data;
    sym.ok = true;
    return sym;
}

Symbol qr_symbol(const std::string &data, int model, int module, int level)
{
    Symbol sym;
    zsym s = make_symbol(BARCODE_QRCODE);
    s->option_1 = level >= 48 && level <= 51 ? level - 47 : 2;
    if (model == 49)
        sym.note = "model 1 drawn as model 2";
    std::string why;
    if (data.empty() || !encode(s.get(), data, &why)) {
        sym.note = data.empty() ? "no data stored" : "cannot be encoded: " + why;
        return sym;
    }
    module = std::clamp(module, 1, 16);
    sym.bars = matrix(s.get(), module, module);
    sym.ok = true;
    return sym;
}

Symbol pdf417_symbol(const std::string &data, const Pdf417 &p)
{
    Symbol sym;
    zsym s = make_symbol(p.truncated ? BARCODE_PDF417COMP : BARCODE_PDF417);
    if (p.ecc_mode == 48) {
        s->option_1 = std::clamp(p.ecc - 48, 0, 8);
    } else {
        // A ratio asks for n x 10 % of the data in correction words: the
        // smallest level whose 2^(level + 1) words reach that.
        size_t want = std::max<size_t>(2, (data.size() * std::clamp(p.ecc, 1, 40) + 9) / 10);
        int level = 0;
        while (level < 8 && (2u << level) < want)
            ++level;
        s->option_1 = level;
    }
    s->option_2 = std::clamp(p.columns, 0, 30);
    s->option_3 = p.rows >= 3 && p.rows <= 90 ? p.rows : 0;
    std::string why;
    if (data.empty() || !encode(s.get(), data, &why)) {
        sym.note = data.empty() ? "no data stored" : "cannot be encoded: " + why;
        return sym;
    }
    int mw = std::clamp(p.module, 1, 8);
    sym.bars = matrix(s.get(), mw, mw * std::clamp(p.row_height, 1, 8));
    sym.ok = true;
    return sym;
}

} // namespace zilt::render
