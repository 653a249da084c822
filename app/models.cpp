// The driver table, read from the library's model catalogue.
#include "models.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include <zilt/types.h>

namespace zilt::app {
namespace {

constexpr double DPI = 203.0;

// Roll lengths offered for receipts, in millimetres; the last, a long roll,
// is the default: a receipt ends after its last printed row, whatever the
// length, so nothing is wasted.
constexpr int receipt_lengths[] = {100, 150, 200, 297, 3000};

// Label stock for heads that take 100 mm labels.
struct label_stock {
    int w, h; // mm
};
constexpr label_stock label_sizes[] = {{100, 100}, {100, 113}, {100, 149}, {100, 150}, {100, 170}, {100, 180}, {100, 190},
                                       {100, 201}, {100, 203}, {100, 250}, {100, 280}, {100, 290}, {105, 80}};
// Lengths of labels as wide as a narrower head.
constexpr int narrow_label_lengths[] = {30, 40, 50, 60, 80, 100};

// "2.5" for 250 hundredths, "72.07" for 7207.
std::string mm_text(int mm100)
{
    char s[32];
    if (mm100 % 100 == 0)
        std::snprintf(s, sizeof s, "%d", mm100 / 100);
    else
        std::snprintf(s, sizeof s, "%d.%02d", mm100 / 100, mm100 % 100);
    std::string t = s;
    if (t.find('.') != std::string::npos && t.back() == '0')
        t.pop_back();
    return t;
}

std::string driver_name(const char *identity)
{
    std::string s;
    for (const char *c = identity; *c; ++c)
        s += *c == ' ' ? '-' : static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    return s;
}

// Paper width of the roll a head takes: a 48 mm head 58 mm paper, 72 mm 80 mm.
int roll_mm(int width_dots)
{
    if (width_dots <= 432)
        return 58;
    if (width_dots == 576)
        return 80;
    return static_cast<int>(std::lround(width_dots / DPI * 25.4));
}

void receipt_media(model &m)
{
    // Rounded up, so that PAPPL's page is the whole head, not a dot less.
    int w = static_cast<int>(std::ceil(m.width_dots / DPI * 2540));
    std::string roll = "om_roll-" + std::to_string(roll_mm(m.width_dots)) + "mm_";
    for (int len : receipt_lengths)
        m.media.push_back({roll + mm_text(w) + "x" + std::to_string(len) + "mm", w, len * 100});
    m.default_media = static_cast<int>(m.media.size()) - 1;
}

void label_media(model &m)
{
    double head_mm = m.width_dots / DPI * 25.4;
    for (const label_stock &s : label_sizes) {
        if (s.w > head_mm)
            continue;
        std::string wh = std::to_string(s.w) + "x" + std::to_string(s.h) + "mm";
        if (s.w == 100 && s.h == 150)
            m.default_media = static_cast<int>(m.media.size());
        m.media.push_back({"om_" + wh + "_" + wh, s.w * 100, s.h * 100});
    }
    if (!m.media.empty())
        return;
    int w = static_cast<int>(head_mm);
    for (int len : narrow_label_lengths) {
        std::string wh = std::to_string(w) + "x" + std::to_string(len) + "mm";
        if (len == 40)
            m.default_media = static_cast<int>(m.media.size());
        m.media.push_back({"om_" + wh + "_" + wh, w * 100, len * 100});
    }
}

std::vector<model> build()
{
    std::vector<model> out;
    std::set<std::string> seen;
    for (int32_t i = 0; i < zilt_printer_model_brief_count(); ++i) {
        const zilt_printer_model_brief *row = zilt_printer_model_brief_at(i);
        if (!seen.insert(row->identity).second)
            continue; // a repeated row
        zilt_printer_model *rec = nullptr;
        if (zilt_printer_model_creator_by_identity(row->identity, &rec) != ZILT_SUCCESS)
            continue;
        model m;
        m.driver = driver_name(row->identity);
        m.description = row->description;
        m.identity = row->identity;
        m.maker = std::string(row->identity, std::strcspn(row->identity, " "));
        m.name = row->name;
        m.printer_class = rec->printer_class;
        zilt_printer_model_destroy(rec);
        m.width_dots = row->width;
        m.label = ZILT_CLASS_IS_LABEL(m.printer_class);
        uint32_t caps = zilt_printer_model_capabilities(static_cast<uint32_t>(m.printer_class));
        m.cutter = !m.label && (caps & ZILT_CAP_CUTTER) != 0;
        m.drawer = !m.label && (caps & ZILT_CAP_DRAWER) != 0;
        m.beeper = !m.label && (caps & ZILT_CAP_BEEPER) != 0;
        m.darkness_levels = m.label ? 16 : 8;
        m.device_id = "MFG:" + m.maker + ";MDL:" + m.identity.substr(m.maker.size() + (m.maker.size() < m.identity.size())) +
                      ";CMD:" + (m.label ? "TSPL" : "ESC/POS") + ";";
        if (m.label)
            label_media(m);
        else
            receipt_media(m);
        out.push_back(std::move(m));
    }
    return out;
}

// The value of one key of an IEEE-1284 device ID ("MFG:ZILT;MDL:RK310;").
std::string id_value(const char *device_id, const char *key)
{
    const size_t klen = std::strlen(key);
    for (const char *p = device_id; *p;) {
        const char *end = std::strchr(p, ';');
        size_t len = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        while (len > 0 && *p == ' ') {
            ++p;
            --len;
        }
        if (len > klen && std::strncmp(p, key, klen) == 0 && p[klen] == ':')
            return std::string(p + klen + 1, len - klen - 1);
        if (end == nullptr)
            break;
        p = end + 1;
    }
    return {};
}

} // namespace

const std::vector<model> &models()
{
    static const std::vector<model> table = build();
    return table;
}

const model *find_model(const std::string &driver)
{
    for (const model &m : models())
        if (m.driver == driver)
            return &m;
    return nullptr;
}

const model *match_device_id(const char *device_id)
{
    if (device_id == nullptr || *device_id == '\0')
        return nullptr;
    std::string mfg = id_value(device_id, "MFG");
    if (mfg.empty())
        mfg = id_value(device_id, "MANUFACTURER");
    std::string mdl = id_value(device_id, "MDL");
    if (mdl.empty())
        mdl = id_value(device_id, "MODEL");
    if (mdl.empty())
        return nullptr;
    for (const model &m : models())
        if (m.identity == mfg + " " + mdl || m.identity == mdl)
            return &m;
    for (const model &m : models())
        if (m.name == mdl)
            return &m;
    return nullptr;
}

} // namespace zilt::app
