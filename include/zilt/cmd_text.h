/* Character and text-format commands.
 *
 * ESC/POS only: mode flags without ZILT_CLASS_ESCPOS give ZILT_ERR_MODEL_TYPE,
 * label printers included. Parameters are bytes sent unchanged; where a
 * command accepts only some values, others give ZILT_ERR_PARAM. */
#ifndef ZILT_CMD_TEXT_H
#define ZILT_CMD_TEXT_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* Character spacing and print modes */

/* Set the spacing right of each character to n motion units (ESC SP). */
ZILT_API int zilt_cmd_set_right_side_character_spacing(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Set font, emphasis, double height/width and underline in one byte (ESC !). */
ZILT_API int zilt_cmd_select_print_modes(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Underline off, 1 dot or 2 dots: 0-2 or '0'-'2' (ESC -). */
ZILT_API int zilt_cmd_turn_underline_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Emphasised printing on when bit 0 of n is set (ESC E). */
ZILT_API int zilt_cmd_turn_emphasized_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Double-strike printing on when bit 0 of n is set (ESC G). */
ZILT_API int zilt_cmd_turn_double_strike_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select font A or B: 0, 1, '0', '1' (ESC M). */
ZILT_API int zilt_cmd_select_character_font(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select character width (high nibble) and height (low nibble) factors 0-7 (GS !). */
ZILT_API int zilt_cmd_select_character_size(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);

/* Character sets and user-defined characters */

/* Use the user-defined characters when bit 0 of n is set (ESC %). */
ZILT_API int zilt_cmd_select_or_cancel_defined_charater_set(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Define characters c1 to c2 of x columns, 3 bytes (24 dots) each; k = 3 x data bytes (ESC &). */
ZILT_API int zilt_cmd_define_user_defined_characters(uint32_t flags, uint8_t c1, uint8_t c2, uint8_t x, const uint8_t *data,
                                                     uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Delete the user-defined character n, 32-126 (ESC ?). */
ZILT_API int zilt_cmd_cancel_user_defined_characters(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select the international character set n, 0-15 (ESC R). */
ZILT_API int zilt_cmd_select_an_international_character_set(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select the character code table n (ESC t). */
ZILT_API int zilt_cmd_select_character_code_table(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Enter kanji (double-byte) character mode (FS &). */
ZILT_API int zilt_cmd_select_kanji_character_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Leave kanji character mode (FS .). */
ZILT_API int zilt_cmd_cancel_kanji_character_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);

/* Rotation and print effects */

/* 90-degree clockwise rotation off, on, on with 1-dot spacing: 0-2 or '0'-'2' (ESC V). */
ZILT_API int zilt_cmd_turn90_clockwise_rotation_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Upside-down printing on when bit 0 of n is set (ESC {). */
ZILT_API int zilt_cmd_turn_upside_down_print_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* White-on-black printing on when bit 0 of n is set (GS B). */
ZILT_API int zilt_cmd_turn_white_black_reverse_print_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size,
                                                                 uint32_t *pos);
/* Smoothing of enlarged characters on when bit 0 of n is set (GS b). */
ZILT_API int zilt_cmd_turn_smoothing_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);

ZILT_END_DECLS

#endif
