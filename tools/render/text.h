// Text as the printer draws it: its fonts as bitmap fonts at their cell
// sizes, its character code tables, and the styles a character is printed in.
#pragma once

#include "paper.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace zilt::render {

// The printer's fonts and the cells they print in.
enum Font : int { kFontA = 0, kFontB = 1, kFontKanji = 2 };
constexpr int kCellWidth[] = {12, 9, 24};
constexpr int kCellHeight[] = {24, 17, 24};

// What a character is printed with, as the style commands leave it.
struct TextStyle {
    int font = kFontA;
    bool bold = false;
    int underline = 0;        // dots, 0 to 2
    int wide = 1, high = 1;   // size factors 1 to 8
    bool reverse = false;     // white on black
    bool rotate = false;      // 90 degrees clockwise
    int left_spacing = 0;     // dots before the character (double-byte characters)
    int right_spacing = 0;    // dots after it, before the width factor

    auto key() const { return std::tuple(font, bold, underline, wide, high, reverse, rotate, left_spacing, right_spacing); }
};

// Glyphs from the system's bitmap fonts: Terminus 12 x 24 for font A,
// Terminus 8 x 16 in the 9 x 17 cell of font B, GNU Unifont's 16 x 16 glyphs
// scaled to the 24 x 24 double-byte cell. Loaded when first asked for; a font
// that is missing draws its characters as boxes and says so once.
class Fonts {
  public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts &) = delete;
    Fonts &operator=(const Fonts &) = delete;

    // The character's cell, as printed with the style.
    std::shared_ptr<const Bitmap> cell(char32_t cp, const TextStyle &style);
    // Lines such as "font ... not found: text drawn as boxes".
    std::vector<std::string> warnings;

  private:
    Bitmap glyph(int font, char32_t cp);
    bool warned_[3] = {};
    std::map<std::pair<char32_t, decltype(TextStyle{}.key())>, std::shared_ptr<const Bitmap>> cells_;
    size_t cell_bytes_ = 0;
};

// The code tables of ESC t that the printer's fonts carry: the table number
// and the code page's name. Unknown tables print as PC437.
bool code_table_known(int table);
// The character of byte c (0x20 to 0xFF) in code table `table`.
char32_t code_table_char(int table, uint8_t c);
// The character of a GBK double byte, or 0 when it is none.
char32_t gbk_char(uint8_t first, uint8_t second);
// True for a byte that begins a GBK double byte.
inline bool gbk_first(uint8_t c) { return c >= 0x81 && c <= 0xFE; }
inline bool gbk_second(uint8_t c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// UTF-8 of a character, for the listing.
std::string utf8(char32_t cp);

} // namespace zilt::render
