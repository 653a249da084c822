/* Printer model catalogue and property queries.
 *
 * The library knows its printers from a constant catalogue: 69 model rows
 * and a terminating sentinel row (id -1, maker "Unknown", model "unknown",
 * empty identity). Rows are found by id, by model name or by identity (the
 * maker word and model name, matched exactly against a PPD's ModelName).
 * A model record adds what follows from the model id: cutter, cutter
 * distance, drawers, beeper, page mode, fonts, bar codes, motion units.
 *
 * Texts in rows and records point into constant storage and are never
 * released. A record from a creator belongs to the caller, who releases it
 * with zilt_printer_model_destroy. The records behind the by-id queries are
 * built once, shared by all threads and live as long as the process.
 */
#ifndef ZILT_MODEL_H
#define ZILT_MODEL_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* Tag of every record built by a creator; other values are refused. */
#define ZILT_PRINTER_MODEL_CB 128

/* Property keys of zilt_printer_model_get_property. */
#define ZILT_MODEL_PROPERTY_ID 1
#define ZILT_MODEL_PROPERTY_NAME 2
#define ZILT_MODEL_PROPERTY_PAGEMODE 129
#define ZILT_MODEL_PROPERTY_PAGEMODE_AREA 130

/* Value types a property query reports. */
#define ZILT_PROPERTY_TYPE_BOOL 1
#define ZILT_PROPERTY_TYPE_STRING 2
#define ZILT_PROPERTY_TYPE_INT 3

/* One catalogue row. printer_class holds the capability bits only (the low
   half of a class word). */
typedef struct zilt_printer_model_brief {
    int32_t id;
    const char *manufacture;
    const char *name;
    const char *identity;
    const char *description;
    int32_t printer_class;
    int32_t width; /* printable width in dots */
    int32_t vid;   /* USB vendor id */
    int32_t pid;   /* USB product id */
} zilt_printer_model_brief;

/* A model record: the row's values plus the model's mechanics. */
typedef struct zilt_printer_model_struct {
    int32_t cb; /* ZILT_PRINTER_MODEL_CB */
    int32_t id;
    const char *manufacture;
    const char *name;
    const char *identity;
    const char *description;
    int32_t printer_class; /* class word: (id << 16) | capability bits */
    int32_t width;
    int32_t vid;
    int32_t pid;
    uint8_t cut;         /* has a cutter */
    float cut_spacing;   /* print line to cutter, mm */
    uint8_t tear_spacing;
    uint8_t drawer;
    uint8_t beep;        /* has a beeper */
    uint8_t pagemode;    /* supports page mode */
    const char *pagemode_area; /* "width,height" in dots, or "" */
    const char *barcodeset;    /* comma-separated symbologies */
    const char *bitmapmode;
    const char *fonts;   /* "letter,w,h,codepage,...;" per font */
    uint8_t bold;
    uint8_t underline;
    uint8_t max_font_scale_size;
    uint32_t dpi;
    float motion_v;      /* vertical motion unit, mm */
    float motion_h;      /* horizontal motion unit, mm */
    uint8_t compress_mode;
} zilt_printer_model;

/* Catalogue lookups: the first row that matches, or NULL. */
ZILT_API const zilt_printer_model_brief *zilt_printer_model_brief_find_by_id(int32_t id);
ZILT_API const zilt_printer_model_brief *zilt_printer_model_brief_find_by_name(const char *name);
ZILT_API const zilt_printer_model_brief *zilt_printer_model_brief_find_by_identity(const char *identity);
/* The catalogue in order, for programs that list every printer: rows 0 to
   zilt_printer_model_brief_count() - 1, the sentinel row not included.
   zilt_printer_model_brief_at gives NULL for an index outside that range. */
ZILT_API int32_t zilt_printer_model_brief_count(void);
ZILT_API const zilt_printer_model_brief *zilt_printer_model_brief_at(int32_t index);
/* Copy id, name, description and width of every row with the id into *row
   (the last such row wins); -1 when row is NULL, else 0. */
ZILT_API int zilt_printer_model_brief_find_by_id2(int32_t id, zilt_printer_model_brief *row);

/* Build a new record from the first row with the id, model name or identity.
   *model is NULL on failure: ZILT_ERR_UNKNOWN_MODEL, ZILT_ERR_NO_MEMORY. */
ZILT_API int zilt_printer_model_creator(int32_t id, zilt_printer_model **model);
ZILT_API int zilt_printer_model_creator2(const char *name, zilt_printer_model **model);
ZILT_API int zilt_printer_model_creator_by_identity(const char *identity, zilt_printer_model **model);
/* Release a record from a creator; ZILT_ERR_HANDLE (-6) for NULL. */
ZILT_API int zilt_printer_model_destroy(zilt_printer_model *model);
/* Refill a record from a creator with the model of the id or name. */
ZILT_API int zilt_printer_model_get_by_id(int32_t id, zilt_printer_model *model);
ZILT_API int zilt_printer_model_get_by_name(const char *name, zilt_printer_model *model);
/* Kept for older callers: the by-id query cache has nothing to release
   (its records live as long as the process), so this does nothing and is
   safe while other threads query. */
ZILT_API void zilt_printer_model_detach(void);

/* The ZILT_CAP_* bits of the model whose id is in the high 16 bits of a class
   word (or of a record's printer_class); 0 for an id without a profile. */
ZILT_API uint32_t zilt_printer_model_capabilities(uint32_t printer_class);

/* Name, capability bits and width of the first row with the id or name;
   ZILT_ERR_UNKNOWN_MODEL when none. Absent outputs are skipped. */
ZILT_API int zilt_printer_model_get_info_by_id(int32_t id, const char **name, int32_t *printer_class, int32_t *width);
ZILT_API int zilt_printer_model_get_info_by_name(const char *name, int32_t *printer_class, int32_t *width);

/* Model names of one maker in catalogue order, each followed by a tab, in a
   zero-terminated list; names that do not fit are skipped. *total gets the
   byte length of all the maker's names. 0, or -1 when the maker has none. */
ZILT_API int zilt_printer_model_get_manufacture_modelnames(const char *manufacture, char *buf, int32_t size, int32_t *total);
/* The same list as wide text (size in bytes); 1 when the list was produced,
   0 otherwise. The buffer stays all zero when the list does not fit. */
ZILT_API int zilt_printer_model_get_manufacture_modelnames_wchar(const char *manufacture, wchar_t *buf, int32_t size, int32_t *total);

/* Typed property of a record: integers little-endian, texts without
   terminator, flags as one byte. 0, or -1 for a bad record, key or buffer. */
ZILT_API int zilt_printer_model_get_property(const zilt_printer_model *model, int32_t key, int32_t *type,
                                             void *buf, int32_t size, int32_t *value_size);
/* As above, with texts as zero-terminated wide text. */
ZILT_API int zilt_printer_model_get_property_wchar(const zilt_printer_model *model, int32_t key, int32_t *type,
                                                   void *buf, int32_t size, int32_t *value_size);
/* Property of the model of an id, from the library's shared record cache;
   ZILT_ERR_UNKNOWN_MODEL for an id without a catalogue row or profile. */
ZILT_API int zilt_printer_model_id_get_property(int32_t id, int32_t key, int32_t *type,
                                                void *buf, int32_t size, int32_t *value_size);
ZILT_API int zilt_printer_model_id_get_property_wchar(int32_t id, int32_t key, int32_t *type,
                                                      void *buf, int32_t size, int32_t *value_size);

ZILT_END_DECLS

#endif
