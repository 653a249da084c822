/* Text conversion and list splitting. */
#ifndef ZILT_TEXT_H
#define ZILT_TEXT_H

#include <zilt/types.h>
#include <zilt/error.h>

/* Flags of get_item and zilt_string_split. */
#define ZILT_SPLIT_TRIM_LEADING 1   /* skip blanks at the start of an item */
#define ZILT_SPLIT_TRIM_TRAILING 2  /* cut blanks at the end of an item */

ZILT_BEGIN_DECLS

/* Multibyte text to wide characters in the calling thread's character-type
   locale (the process's, unless the thread chose one with uselocale).
   Language ZILT_LANG_CHINESE converts in "zh_CN.utf8" instead, for this
   call and thread only (the thread's locale when that one is not
   installed); no locale of the process or of another thread changes. src
   is read up to its terminator; src_len is not consulted. capacity counts
   wide characters and must hold the terminator too.
   Result: 0, the length without terminator stored in *len (when given);
   ZILT_ERR_PARAM for an absent or invalid src; ZILT_ERR_BUFFER for an
   absent dest or too small a capacity (dest untouched). */
ZILT_API int a2w(wchar_t *dest, int capacity, const char *src, int src_len, int language, int *len);

/* Wide characters to multibyte text, the same way round: capacity counts
   bytes, *len gets the byte length without terminator; ZILT_ERR_PARAM also
   when a character has no multibyte form in the locale. */
ZILT_API int w2a(char *dest, int capacity, const wchar_t *src, int src_len, int language, int *len);

/* The next item of text at *pos, up to the separator sep, which is replaced
   by a zero byte; *pos moves past the item and its separator. Blanks are
   trimmed as the ZILT_SPLIT_ flags ask. Two adjacent separators give an
   empty item. Result: the item (inside text), or NULL at the end of the
   text, for an absent text or position, or a negative position. */
ZILT_API char *get_item(char *text, int *pos, char sep, int flags);

/* Split text in place at sep into at most capacity items; one leading
   separator is skipped, and a trailing one gives no empty item. *count gets
   the number of items and *consumed the length of text that was split
   (both when given). Result: 0; ZILT_ERR_BUFFER when items remain after the
   array is full (*consumed is where they begin); ZILT_ERR_PARAM for an
   absent text or array or a capacity of 0 or less (nothing written). */
ZILT_API int zilt_string_split(char *text, char sep, int flags, char **items, int capacity, int *count, int *consumed);

ZILT_END_DECLS

#endif
