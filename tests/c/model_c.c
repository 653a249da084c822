/* The model catalogue and its queries from a C client. */
#include <zilt/zilt.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "check.h"

/* Each case first puts a recognisable value in the outputs, so that a value left over from an
   earlier call can't pass for a fresh result. */
static void model_names(void)
{
    char buf[64];
    int32_t total = -7;

    CHECK(zilt_printer_model_get_manufacture_modelnames("ULMARA", buf, sizeof buf, &total) == ZILT_SUCCESS);
    /* The total is not the length of the text: 14 is 7 + 7, the two names without their tabs,
       while the text with tabs has 16 characters and needs a 17th for the terminator. */
    CHECK(strcmp(buf, "VMA-417\tVMA-459\t") == 0 && total == 14);

    /* Reset, so that the 2 below has to come from the call without a buffer, which asks for the
       total only. */
    total = -7;
    CHECK(zilt_printer_model_get_manufacture_modelnames("Kavrel", NULL, 0, &total) == ZILT_SUCCESS);
    CHECK(total == 2);

    /* The filler shows which bytes the call writes. */
    memset(buf, '#', sizeof buf);
    /* With 10 bytes, "RK310" and its tab take 6 and the terminator a 7th. The list ends after a
       whole name, the call still succeeds, and the total covers the full list. */
    CHECK(zilt_printer_model_get_manufacture_modelnames("ZILT", buf, 10, &total) == ZILT_SUCCESS);
    CHECK(strcmp(buf, "RK310\t") == 0 && total == 177);
    CHECK(buf[10] == '#');

    /* An unknown manufacturer is an error, yet both outputs are written: the 177 and the "RK310"
       of the previous call are replaced by 0 and an empty string. */
    CHECK(zilt_printer_model_get_manufacture_modelnames("Nobody", buf, sizeof buf, &total) == ZILT_ERR_PARAM);
    CHECK(total == 0 && buf[0] == '\0');
    CHECK(zilt_printer_model_get_manufacture_modelnames(NULL, NULL, 0, NULL) == ZILT_ERR_PARAM);

    /* No room: the buffer is not touched, the total still counts. */
    memset(buf, '#', sizeof buf);
    CHECK(zilt_printer_model_get_manufacture_modelnames("ULMARA", buf, 0, &total) == ZILT_SUCCESS);
    CHECK(zilt_printer_model_get_manufacture_modelnames("ULMARA", buf, -1, &total) == ZILT_SUCCESS);
    CHECK(buf[0] == '#' && total == 14);
}

/* Reads one property of each type from a model object, then the refusals. The object comes from
   the creator call and has to be destroyed at the end. */
static void properties(void)
{
    zilt_printer_model *m = NULL;
    zilt_printer_model untagged;
    uint8_t buf[64];
    int32_t type = -7, size = -7, id = 0;

    CHECK(zilt_printer_model_creator(4097, &m) == ZILT_SUCCESS && m != NULL);
    /* The rest of the function copies from m, so it can't go on without a model. */
    if (m == NULL)
        return;

    CHECK(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_ID, &type, &id, sizeof id, &size) == ZILT_SUCCESS);
    CHECK(type == ZILT_PROPERTY_TYPE_INT && size == 4 && id == 4097);

    /* The reported size, 5, leaves out the terminator. Zeroing the buffer first makes strcmp sound
       whether or not the call writes one. */
    memset(buf, 0, sizeof buf);
    CHECK(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_NAME, &type, buf, sizeof buf, &size) == ZILT_SUCCESS);
    CHECK(type == ZILT_PROPERTY_TYPE_STRING && size == 5 && strcmp((char *)buf, "RK310") == 0);

    /* A boolean takes a single byte, so a buffer of 1 is enough. */
    CHECK(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_PAGEMODE, &type, buf, 1, &size) == ZILT_SUCCESS);
    CHECK(type == ZILT_PROPERTY_TYPE_BOOL && size == 1 && buf[0] == 1);

    memset(buf, 0, sizeof buf);
    CHECK(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_PAGEMODE_AREA, &type, buf, sizeof buf, &size) == ZILT_SUCCESS);
    CHECK(type == ZILT_PROPERTY_TYPE_STRING && size == 7 && strcmp((char *)buf, "576,936") == 0);

    /* A property number that is refused must leave the type as it was. */
    type = -7;
    CHECK(zilt_printer_model_get_property(m, 3, &type, buf, sizeof buf, &size) == ZILT_ERR_PARAM);
    CHECK(type == -7);

    /* Absent pointers and empty buffers are refused. */
    CHECK(zilt_printer_model_get_property(NULL, ZILT_MODEL_PROPERTY_ID, &type, buf, 4, &size) == ZILT_ERR_PARAM);
    CHECK(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_ID, NULL, buf, 4, &size) == ZILT_ERR_PARAM);
    CHECK(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_ID, &type, NULL, 4, NULL) == ZILT_ERR_PARAM);
    CHECK(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_ID, &type, buf, 0, &size) == ZILT_ERR_PARAM);
    CHECK(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_ID, &type, buf, -4, &size) == ZILT_ERR_PARAM);

    /* The copy differs from m in cb alone, so the refusal can only come from that field. */
    memcpy(&untagged, m, sizeof untagged);
    untagged.cb = 0;
    CHECK(zilt_printer_model_get_property(&untagged, ZILT_MODEL_PROPERTY_ID, &type, buf, 4, &size) == ZILT_ERR_PARAM);
    /* 4098 is a known model, so this too fails because of cb: the caller has to set it before the
       structure can be filled. */
    CHECK(zilt_printer_model_get_by_id(4098, &untagged) == ZILT_ERR_PARAM);
    CHECK(zilt_printer_model_destroy(m) == ZILT_SUCCESS);
    CHECK(zilt_printer_model_destroy(NULL) == ZILT_ERR_HANDLE);
}

/* These queries take the model's number, so the caller has no object to create or destroy. */
static void by_id(void)
{
    int32_t type = -7, size = -7, id = 0;
    CHECK(zilt_printer_model_id_get_property(4100, ZILT_MODEL_PROPERTY_ID, &type, &id, sizeof id, &size) == ZILT_ERR_UNKNOWN_MODEL);
    CHECK(zilt_printer_model_id_get_property(-1, ZILT_MODEL_PROPERTY_ID, &type, &id, sizeof id, &size) == ZILT_ERR_UNKNOWN_MODEL);
    /* Neither failed query wrote to its outputs. */
    CHECK(type == -7 && size == -7);
    CHECK(zilt_printer_model_id_get_property(38401, ZILT_MODEL_PROPERTY_ID, &type, &id, sizeof id, &size) == ZILT_SUCCESS);
    CHECK(id == 38401 && type == ZILT_PROPERTY_TYPE_INT);
    CHECK(zilt_printer_model_id_get_property(38401, ZILT_MODEL_PROPERTY_ID, NULL, &id, sizeof id, &size) == ZILT_ERR_PARAM);
    zilt_printer_model_detach();
}

static void wide(void)
{
    /* Sizes are passed in bytes, not in characters: sizeof buf is 96 where wchar_t has 4 bytes. */
    wchar_t buf[24];
    int32_t total = -7, type = -7, size = -7;

    /* This function's result is compared with 1 and 0, while the property query below gives the
       status codes. */
    CHECK(zilt_printer_model_get_manufacture_modelnames_wchar("ULMARA", buf, sizeof buf, &total) == 1);
    CHECK(wcscmp(buf, L"VMA-417\tVMA-459\t") == 0 && total == 14);
    CHECK(zilt_printer_model_get_manufacture_modelnames_wchar("Nobody", buf, sizeof buf, &total) == 0);
    CHECK(zilt_printer_model_get_manufacture_modelnames_wchar("ZILT", NULL, 0, &total) == 1 && total == 177);

    CHECK(zilt_printer_model_id_get_property_wchar(4098, ZILT_MODEL_PROPERTY_NAME, &type, buf, sizeof buf, &size) == ZILT_SUCCESS);
    CHECK(type == ZILT_PROPERTY_TYPE_STRING && wcscmp(buf, L"RK350") == 0);
    /* Here the size is in bytes and includes the terminator: 5 characters and 1 more. */
    CHECK(size == (int32_t)(6 * sizeof(wchar_t)));
    CHECK(zilt_printer_model_id_get_property_wchar(4100, ZILT_MODEL_PROPERTY_NAME, &type, buf, sizeof buf, &size) == ZILT_ERR_UNKNOWN_MODEL);
    CHECK(zilt_printer_model_id_get_property_wchar(4098, 3, &type, buf, sizeof buf, &size) == ZILT_ERR_PARAM);
    zilt_printer_model_detach();
}

/* Every row of the catalogue, in order, and nothing past its last model. */
static void iterate(void)
{
    int32_t n = zilt_printer_model_brief_count();
    int32_t i, escpos = 0, tspl = 0;
    CHECK(n == 69);
    CHECK(zilt_printer_model_brief_at(-1) == NULL);
    CHECK(zilt_printer_model_brief_at(n) == NULL); /* the sentinel is not a model */
    /* Comparing pointers shows that both lookups return the same row, not a copy. */
    CHECK(zilt_printer_model_brief_at(0) == zilt_printer_model_brief_find_by_identity("ZILT RK310"));
    CHECK(strcmp(zilt_printer_model_brief_at(n - 1)->identity, "Crovane BOLVA NW13") == 0);
    for (i = 0; i < n; ++i) {
        const zilt_printer_model_brief *row = zilt_printer_model_brief_at(i);
        CHECK(row != NULL && row->id > 0 && row->identity[0] != '\0' && row->width > 0);
        escpos += (row->printer_class & 0x1) != 0;
        /* Counts rows with bit 1 set and bit 0 clear. A row with both gives 0x3 and counts as
           escpos only, so no row is counted twice and 66 + 3 makes up the 69. */
        tspl += (row->printer_class & 0x3) == 0x2;
    }
    CHECK(escpos == 66 && tspl == 3);
}

int main(void)
{
    model_names();
    properties();
    by_id();
    wide();
    iterate();
    return check_status();
}
