// The printer catalogue and the mechanics that follow from a model id.
//
// Header-only and constexpr so that the library and the PPD generator read
// the same rows. Several rows share an id: rebadged or sibling printers that
// behave alike. Rows are searched from the top, so where a name or identity
// repeats, the first row wins.
#pragma once

#include <zilt/cmd.h>
#include <zilt/model.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace zilt {

constexpr const char *PAGEMODE_AREA_DEFAULT = "";
constexpr const char *PAGEMODE_AREA_2 = "576,936";
constexpr const char *BARCODESET_DEFAULT = "UPC-A,UPC-E,EAN8,EAN13,CODE39,ITF,CODEBAR,CODE128,CODE93,QRCODE";
// A longer list that the PDF417-capable firmwares report; no profile uses it yet.
constexpr const char *BARCODESET_2 = "UPC-A,UPC-E,EAN8,EAN13,CODE39,ITF,CODEBAR,CODE128,CODE93,QRCODE,PDF417";
// Font A 12 x 24 and font B 9 x 17 dots, each followed by its code pages.
constexpr const char *FONTS_DEFAULT =
    "A,12,24,242,311,318,437,720,850,860,863,865,866,852,858;B,9,17,242,311,318,437,850,860,863,865,866,852,858,1252;";
constexpr const char *FONTS_2 = FONTS_DEFAULT;

constexpr size_t MODEL_ROWS = 70;

// Command sets and catalogue marks of the rows (the low half of a class word).
constexpr int32_t RECEIPT = ZILT_CLASS_ESCPOS;
constexpr int32_t LABEL = ZILT_CLASS_TSPL;
constexpr int32_t DESKTOP_RECEIPT = ZILT_CLASS_GROUP_DESKTOP | ZILT_CLASS_ESCPOS;
constexpr int32_t GENERAL_RECEIPT = ZILT_CLASS_GROUP_GENERAL | ZILT_CLASS_ESCPOS;
constexpr int32_t BOARD = ZILT_CLASS_GROUP_BOARD | ZILT_CLASS_ESCPOS;
constexpr int32_t USB_BOARD = ZILT_CLASS_USBCTRL | ZILT_CLASS_GROUP_BOARD | ZILT_CLASS_ESCPOS;

// The last row is the sentinel: it can be found like any row but has no
// profile, so no record is built from it. One table for the whole library
// (inline), so that every lookup hands out pointers into the same rows.
inline constexpr std::array<zilt_printer_model_brief, MODEL_ROWS> model_brief_table{{
    {4097, "ZILT", "RK310", "ZILT RK310", "ZILT RK310 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 0
    {4097, "FENWO", "FWE-715", "FENWO FWE-715", "FENWO FWE-715 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 1
    {4097, "TRELDA", "KQ-14", "TRELDA KQ-14", "TRELDA KQ-14 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 2
    {4097, "Vexaro", "VXL-T547", "Vexaro VXL-T547", "Vexaro VXL-T547 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 3
    {4097, "DOVREK", "VMA13E", "DOVREK VMA13E", "DOVREK VMA13E Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 4
    {4097, "ZILT", "DRS13E", "ZILT DRS13E", "ZILT DRS13E Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 5
    {4097, "ULMARA", "VMA-417", "ULMARA VMA-417", "ULMARA VMA-417 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 6
    {4098, "ZILT", "RK350", "ZILT RK350", "ZILT RK350 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7007}, // 7
    {4098, "Vexaro", "VXL-T543", "Vexaro VXL-T543", "Vexaro VXL-T543 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7007}, // 8
    {4098, "Crovane", "BOLVA J13", "Crovane BOLVA J13", "Crovane BOLVA J13 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7007}, // 9
    {4098, "TRELDA", "KQ-13", "TRELDA KQ-13", "TRELDA KQ-13 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7007}, // 10
    {4098, "DOVREK", "VMA13F", "DOVREK VMA13F", "DOVREK VMA13F Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7007}, // 11
    {4098, "ZILT", "DRS13F", "ZILT DRS13F", "ZILT DRS13F Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7007}, // 12
    {4098, "ULMARA", "VMA-459", "ULMARA VMA-459", "ULMARA VMA-459 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7007}, // 13
    {4098, "Joltane", "QJB64", "Joltane QJB64", "Joltane QJB64 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7007}, // 14
    {4103, "Kavrel", "k4", "Kavrel k4", "Kavrel k4 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7007}, // 15
    {4099, "ZILT", "RK360", "ZILT RK360", "ZILT RK360 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 16
    {4099, "Vexaro", "VXL-T542", "Vexaro VXL-T542", "Vexaro VXL-T542 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 17
    {4099, "NUVESTA", "NE-617", "NUVESTA NE-617", "NUVESTA NE-617 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 18
    {4099, "DOVREK", "VMA13G", "DOVREK VMA13G", "DOVREK VMA13G Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 19
    {4099, "ZILT", "DRS13G", "ZILT DRS13G", "ZILT DRS13G Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 20
    {4099, "Orbalt", "RK360", "Orbalt RK360", "Orbalt RK360 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7008}, // 21
    {4102, "NUVESTA", "NE-693", "NUVESTA NE-693", "NUVESTA NE-693 Receipt Printer", DESKTOP_RECEIPT, 576, 0x3C6E, 0x7007}, // 22
    {4113, "ZILT", "GLEVV-E", "ZILT GLEVV-E", "ZILT GLEVV-E Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 23
    {4113, "Crovane", "BOLVA J26", "Crovane BOLVA J26", "Crovane BOLVA J26 Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 24
    {4113, "TRELDA", "KQ-26", "TRELDA KQ-26", "TRELDA KQ-26 Receipt Printer", GENERAL_RECEIPT, 384, 0x4E59, 0xA101}, // 25
    {4113, "DOVREK", "VMA26E", "DOVREK VMA26E", "DOVREK VMA26E Receipt Printer", GENERAL_RECEIPT, 384, 0x4E59, 0xA101}, // 26
    {4113, "ZILT", "DRS26E", "ZILT DRS26E", "ZILT DRS26E Receipt Printer", GENERAL_RECEIPT, 384, 0x4E59, 0xA101}, // 27
    {4115, "ZILT", "GLEVV-F", "ZILT GLEVV-F", "ZILT GLEVV-F Receipt Printer", GENERAL_RECEIPT, 384, 0x4E59, 0xA101}, // 28
    {4115, "ZILT", "VMA26F", "ZILT VMA26F", "ZILT VMA26F Receipt Printer", GENERAL_RECEIPT, 384, 0x4E59, 0xA101}, // 29
    {4115, "ZILT", "DRS26F", "ZILT DRS26F", "ZILT DRS26F Receipt Printer", GENERAL_RECEIPT, 384, 0x4E59, 0xA101}, // 30
    {4113, "Joltane", "QJB29", "Joltane QJB29", "YASTRO QJB29 Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 31
    {4114, "ZILT", "GLE7-KS", "ZILT GLE7-KS", "ZILT GLE7-KS Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 32
    {4129, "ZILT", "GLEM6", "ZILT GLEM6", "ZILT GLEM6 Receipt Printer", GENERAL_RECEIPT, 432, 0x3C6E, 0x7008}, // 33
    {4353, "ZILT", "FLO-VV", "ZILT FLO-VV", "ZILT FLO-VV Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 34
    {4353, "DOVREK", "Y-7", "DOVREK Y-7", "DOVREK Y-7 Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 35
    {4354, "ZILT", "FLO-VVV", "ZILT FLO-VVV", "ZILT FLO-VVV Receipt Printer", GENERAL_RECEIPT, 576, 0x3C6E, 0x7008}, // 36
    {4354, "ZILT", "FLO6-KD", "ZILT FLO6-KD", "ZILT FLO6-KD Label Printer", GENERAL_RECEIPT, 576, 0x3C6E, 0x7008}, // 37
    {4354, "DOVREK", "Y-9", "DOVREK Y-9", "DOVREK Y-9 Receipt Printer", GENERAL_RECEIPT, 576, 0x3C6E, 0x7008}, // 38
    {4354, "ZILT", "EFL13E", "ZILT EFL13E", "ZILT EFL13E Receipt Printer", GENERAL_RECEIPT, 576, 0x3C6E, 0x7008}, // 39
    {4356, "ZILT", "FLW6", "ZILT FLW6", "ZILT FLW6 Receipt Printer", GENERAL_RECEIPT, 576, 0x3C6E, 0x7008}, // 40
    {4356, "DOVREK", "Y-4", "DOVREK Y-4", "DOVREK Y-4 Receipt Printer", GENERAL_RECEIPT, 576, 0x3C6E, 0x7008}, // 41
    {4401, "ZILT", "FLN5", "ZILT FLN5", "ZILT FLN5 Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 42
    {4401, "DOVREK", "Y-6", "DOVREK Y-6", "DOVREK Y-6 Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 43
    {4433, "ZILT", "FLO-R5", "ZILT FLO-R5", "ZILT FLO-R5 Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 44
    {4433, "DOVREK", "Y-2", "DOVREK Y-2", "DOVREK Y-2 Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 45
    {4433, "DOVREK", "Y-2", "DOVREK Y-2", "DOVREK Y-2 Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 46
    {4433, "QUELVO", "BT-J475", "QUELVO BT-J475", "QUELVO BT-J475 Receipt Printer", GENERAL_RECEIPT, 384, 0x3C6E, 0x7008}, // 47
    {4355, "Talvor", "OKR5", "Talvor OKR5", "Talvor OKR5 Mobile Printer", GENERAL_RECEIPT, 384, 0x4E59, 0xA2101}, // 48
    {4355, "DOVREK", "Y-3", "DOVREK Y-3", "DOVREK Y-3 Mobile Printer", GENERAL_RECEIPT, 384, 0x4E59, 0xA2101}, // 49
    {4497, "ZILT", "FLO4", "ZILT FLO4", "ZILT FLO4 Receipt Printer", GENERAL_RECEIPT, 1680, 0x3C6E, 0x7008}, // 50
    {4497, "DOVREK", "Y-5", "DOVREK Y-5", "DOVREK Y-5 Receipt Printer", GENERAL_RECEIPT, 1680, 0x3C6E, 0x7008}, // 51
    {5441, "ZILT", "WL386", "ZILT WL386", "ZILT WL386 Receipt Control Board", USB_BOARD, 384, 0x3C6E, 0x7008}, // 52
    {5474, "ZILT", "WL947", "ZILT WL947", "ZILT WL947 Label Control Board", USB_BOARD, 384, 0x3C6E, 0x7008}, // 53
    {5921, "ZILT", "WL158", "ZILT WL158", "ZILT WL158 Receipt Control Board", BOARD, 576, 0x3C6E, 0x7008}, // 54
    {6146, "ZILT", "WL274", "ZILT WL274", "ZILT WL274 Receipt Control Board", USB_BOARD, 576, 0x3C6E, 0x7008}, // 55
    {6485, "ZILT", "GX12", "DOVREK GX12", "DOVREK GX12 Receipt Control Board", RECEIPT, 576, 0x3C6E, 0x7008}, // 56
    {6486, "ZILT", "GX19", "DOVREK GX19", "DOVREK GX19 Receipt Control Board", RECEIPT, 576, 0x3C6E, 0x7008}, // 57
    {37122, "ZILT", "KN239E", "ZILT KN239E", "ZILT KN239E Label Printer", LABEL, 848, 0x3C6E, 0x7008}, // 58
    {37121, "ZILT", "KN239F", "ZILT KN239F", "ZILT KN239F Label Printer", LABEL, 848, 0x3C6E, 0x7008}, // 59
    {38401, "ZILT", "QAV26", "ZILT QAV26", "ZILT QAV26 Label/Receipt Printer", RECEIPT, 384, 0x3C6E, 0x7008}, // 60
    {38401, "RONDEL", "ZR-71", "RONDEL ZR-71", "RONDEL ZR-71 Label/Receipt Printer", RECEIPT, 384, 0x3C6E, 0x7008}, // 61
    {38401, "DOVREK", "H-8", "DOVREK H-8", "DOVREK H-8 Label/Receipt Printer", RECEIPT, 384, 0x3C6E, 0x7008}, // 62
    {38401, "Crovane", "BOLVA NW26", "Crovane BOLVA NW26", "Crovane BOLVA NW26 Label/Receipt Printer", RECEIPT, 384, 0x3C6E, 0x7008}, // 63
    {4610, "ZILT", "QAV13", "ZILT QAV13", "ZILT QAV13 Label/Receipt Printer", RECEIPT, 576, 0x3C6E, 0x7008}, // 64
    {4610, "ZILT", "QAV447", "ZILT QAV447", "ZILT QAV447 Label/Receipt Printer", LABEL, 576, 0x3C6E, 0x7008}, // 65
    {4610, "RONDEL", "ZR-61", "RONDEL ZR-61", "RONDEL ZR-61 Label/Receipt Printer", RECEIPT, 576, 0x3C6E, 0x7008}, // 66
    {4610, "DOVREK", "H-1", "DOVREK H-1", "DOVREK H-1 Label/Receipt Printer", RECEIPT, 576, 0x3C6E, 0x7008}, // 67
    {4610, "Crovane", "BOLVA NW13", "Crovane BOLVA NW13", "Crovane BOLVA NW13 Label/Receipt Printer", RECEIPT, 576, 0x3C6E, 0x7008}, // 68
    {-1, "Unknown", "unknown", "", "", -1, 0, 0x0000, 0x0000}, // 69
}};

// What a model id adds to its row. Fields keep the common value unless the
// model's line says otherwise; an id with no line has no profile.
struct model_profile {
    std::array<int32_t, 4> ids{};
    uint8_t cut = 0;
    float cut_spacing = 0.0f;
    uint8_t tear_spacing = 2;
    uint8_t drawer = 0;
    uint8_t beep = 0;
    uint8_t pagemode = 0;
    const char *pagemode_area = PAGEMODE_AREA_DEFAULT;
    const char *fonts = FONTS_DEFAULT;
    float motion_v = 0.125f;
    uint8_t compress_mode = 0;
    bool board_raster = false;   // bands as GS W + ESC * b, full width, each closed by ESC J 0
    bool page_area_pad = false;  // ESC W (page-mode print area) reads a 00 byte more
};

// The 80 mm desktop receipt printers: cutter, two drawers, beeper, page
// mode, compressed rasters and a fine 0.0625 mm feed step. They differ only
// in how far the cutter sits behind the print line.
constexpr model_profile desktop_80mm(std::array<int32_t, 4> ids, float cut_spacing)
{
    return {.ids = ids, .cut = 1, .cut_spacing = cut_spacing, .drawer = 3, .beep = 1, .pagemode = 1,
            .pagemode_area = PAGEMODE_AREA_2, .fonts = FONTS_2, .motion_v = 0.0625f, .compress_mode = 1};
}

constexpr std::array<model_profile, 12> model_profiles{{
    desktop_80mm({4097}, 23.0f),
    desktop_80mm({4098, 4102}, 22.0f),
    desktop_80mm({4099}, 24.0f),
    desktop_80mm({4103}, 16.5f),
    {.ids = {4113, 4114, 4115, 4129}, .drawer = 3},
    {.ids = {4353}, .compress_mode = 1},
    // FLO-VVV, FLO6-KD, Y-9 and EFL13E read a 00 byte after ESC W.
    {.ids = {4354}, .pagemode = 1, .page_area_pad = true},
    {.ids = {4355, 4497}, .pagemode = 1},
    {.ids = {4356, 4401, 4433, 5921}},
    {.ids = {5441, 5474, 6146}, .tear_spacing = 5},
    // GX12 and GX19 control boards: cutter 9 mm behind the print line, their own raster form.
    {.ids = {6485, 6486}, .cut = 1, .cut_spacing = 9.0f, .tear_spacing = 5, .drawer = 3, .board_raster = true},
    // Label/receipt printers.
    {.ids = {4610, 37121, 37122, 38401}, .cut = 1, .drawer = 3, .beep = 1, .pagemode = 1,
     .pagemode_area = PAGEMODE_AREA_2, .fonts = FONTS_2, .compress_mode = 1},
}};

// The profile of a model id, or nullptr for an id without one.
constexpr const model_profile *find_profile(int32_t id)
{
    for (const model_profile &p : model_profiles)
        for (int32_t i : p.ids)
            if (i != 0 && i == id)
                return &p;
    return nullptr;
}

// The ZILT_CAP_* bits of a profile.
constexpr uint32_t capabilities(const model_profile &p)
{
    return (p.cut ? ZILT_CAP_CUTTER : 0u) | (p.drawer ? ZILT_CAP_DRAWER : 0u) | (p.beep ? ZILT_CAP_BEEPER : 0u) |
           (p.pagemode ? ZILT_CAP_PAGE_MODE : 0u) | (p.board_raster ? ZILT_CAP_BOARD_RASTER : 0u) |
           (p.page_area_pad ? ZILT_CAP_PAGE_AREA_PAD : 0u);
}

// The ZILT_CAP_* bits of the model in a class word; 0 without a profile.
constexpr uint32_t capabilities_of(uint32_t class_word)
{
    const model_profile *p = find_profile(static_cast<int32_t>(ZILT_CLASS_MODEL_ID(class_word)));
    return p != nullptr ? capabilities(*p) : 0u;
}

// The first row whose field equals the key exactly.
template <class Field>
constexpr const zilt_printer_model_brief *find_row(Field field, std::string_view key)
{
    for (const zilt_printer_model_brief &row : model_brief_table)
        if (std::string_view(row.*field) == key)
            return &row;
    return nullptr;
}

// The first row of a model id.
constexpr const zilt_printer_model_brief *find_row_by_id(int32_t id)
{
    for (const zilt_printer_model_brief &row : model_brief_table)
        if (row.id == id)
            return &row;
    return nullptr;
}

static_assert(model_brief_table.back().id == -1 && model_brief_table.back().identity[0] == '\0');
static_assert(find_row(&zilt_printer_model_brief::identity, "DOVREK Y-2") == &model_brief_table[45]);
static_assert(find_profile(-1) == nullptr);
static_assert(capabilities_of(ZILT_MODEL_ID_GX12 << 16) & ZILT_CAP_BOARD_RASTER);
static_assert(capabilities_of(0x1102u << 16) & ZILT_CAP_PAGE_AREA_PAD);

} // namespace zilt
