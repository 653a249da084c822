// The driver table, read from the library's model catalogue.
#include "models.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include <zilt/types.h>

// The option table of the filter's engine: label stock, roll lengths, the
// names models are listed under.
#include "option_table.h"

namespace zilt::app {
namespace {

using namespace zilt::options;

constexpr double DPI = 203.0;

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

// Roll lengths of the option table and the long receipt, which is the
// default: a receipt ends after its last printed row whatever the length, so
// nothing is wasted.
void receipt_media(model &m, int paper_mm)
{
    // Rounded up, so that PAPPL's page is the whole head, not a dot less.
    int w = static_cast<int>(std::ceil(m.width_dots / DPI * 2540));
    std::string roll = "om_roll-" + std::to_string(paper_mm) + "mm_";
    for (int len : receipt_lengths_mm)
        m.media.push_back({roll + mm_text(w) + "x" + std::to_string(len) + "mm", w, len * 100});
    m.media.push_back({roll + mm_text(w) + "x" + std::to_string(long_receipt_mm) + "mm", w, long_receipt_mm * 100});
    m.default_media = static_cast<int>(m.media.size()) - 1;
}

// The label stock of the option table for the head's class.
void label_media(model &m)
{
    const head_class head = head_class_of(m.width_dots);
    for (const stock_label &s : stock_labels) {
        if (s.head != head)
            continue;
        if (s.is_default)
            m.default_media = static_cast<int>(m.media.size());
        m.media.push_back({std::string(s.pwg), static_cast<int>(std::lround(s.width_mm * 100)),
                           static_cast<int>(std::lround(s.height_mm * 100))});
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
        const model_caps caps = caps_of(*rec);
        model m;
        m.driver = driver_name(row->identity);
        m.description = nick_name(*row, caps);
        m.identity = row->identity;
        m.maker = std::string(row->identity, std::strcspn(row->identity, " "));
        m.name = row->name;
        m.printer_class = rec->printer_class;
        zilt_printer_model_destroy(rec);
        m.width_dots = row->width;
        m.label = caps.label;
        m.cutter = !m.label && caps.cutter;
        m.drawer = !m.label && caps.drawer;
        m.beeper = !m.label && caps.beeper;
        m.darkness_levels = m.label ? 16 : 8;
        m.device_id = "MFG:" + m.maker + ";MDL:" + m.identity.substr(m.maker.size() + (m.maker.size() < m.identity.size())) +
                      ";CMD:" + (m.label ? "TSPL" : "ESC/POS") + ";";
        if (m.label)
            label_media(m);
        else
            receipt_media(m, paper_width_mm(caps));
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
