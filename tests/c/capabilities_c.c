/* What a model can do, asked by its class word from a C client: the cutter
   that decides whether a job may be cut, the control boards' raster form,
   the padded page area, and the page path of a class word. */
#include <zilt/zilt.h>

#include <stdio.h>

#include "check.h"

/* The class word of a catalogue identity, as a printer's record has it. */
static uint32_t class_of(const char *identity)
{
    zilt_printer_model *m = NULL;
    uint32_t word = 0;
    if (zilt_printer_model_creator_by_identity(identity, &m) == ZILT_SUCCESS) {
        word = (uint32_t)m->printer_class;
        zilt_printer_model_destroy(m);
    }
    return word;
}

struct row {
    const char *identity;
    uint32_t has;     /* capabilities the model must have */
    uint32_t lacks;   /* and must not */
};

int main(void)
{
    static const struct row rows[] = {
        {"ZILT RK310", ZILT_CAP_CUTTER | ZILT_CAP_DRAWER | ZILT_CAP_BEEPER | ZILT_CAP_PAGE_MODE,
         ZILT_CAP_BOARD_RASTER | ZILT_CAP_PAGE_AREA_PAD},
        {"DOVREK GX12", ZILT_CAP_CUTTER | ZILT_CAP_BOARD_RASTER, ZILT_CAP_BEEPER | ZILT_CAP_PAGE_AREA_PAD},
        {"DOVREK GX19", ZILT_CAP_CUTTER | ZILT_CAP_BOARD_RASTER, ZILT_CAP_PAGE_AREA_PAD},
        {"ZILT FLO-VVV", ZILT_CAP_PAGE_MODE | ZILT_CAP_PAGE_AREA_PAD, ZILT_CAP_CUTTER | ZILT_CAP_BOARD_RASTER},
        {"Talvor OKR5", ZILT_CAP_PAGE_MODE, ZILT_CAP_CUTTER | ZILT_CAP_PAGE_AREA_PAD},
        {"ZILT FLO-VV", 0, ZILT_CAP_CUTTER | ZILT_CAP_PAGE_MODE},
        {"ZILT WL947", 0, ZILT_CAP_CUTTER | ZILT_CAP_DRAWER},
        {"ZILT KN239E", ZILT_CAP_CUTTER | ZILT_CAP_BEEPER, ZILT_CAP_BOARD_RASTER},
    };
    size_t i;
    for (i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        uint32_t word = class_of(rows[i].identity);
        uint32_t caps = zilt_printer_model_capabilities(word);
        if (word == 0 || (caps & rows[i].has) != rows[i].has || (caps & rows[i].lacks) != 0) {
            fprintf(stderr, "%s: class word 0x%08x, capabilities 0x%x\n", rows[i].identity, (unsigned)word, (unsigned)caps);
            ++failures;
        }
    }

    /* The model id alone decides; an id without a profile has nothing. */
    CHECK(zilt_printer_model_capabilities(ZILT_MODEL_ID_GX12 << 16) & ZILT_CAP_BOARD_RASTER);
    CHECK(zilt_printer_model_capabilities(ZILT_CLASS_ESCPOS) == 0);
    CHECK(zilt_printer_model_capabilities(0xFFFFFFFFu) == 0);

    /* Receipt path when the ESC/POS set is there, label path for TSPL alone. */
    CHECK(ZILT_CLASS_IS_RECEIPT(class_of("ZILT RK310")) && !ZILT_CLASS_IS_LABEL(class_of("ZILT RK310")));
    CHECK(ZILT_CLASS_IS_LABEL(class_of("ZILT KN239E")) && !ZILT_CLASS_IS_RECEIPT(class_of("ZILT KN239E")));
    CHECK(ZILT_CLASS_IS_RECEIPT(ZILT_CLASS_ESCPOS | ZILT_CLASS_TSPL) && !ZILT_CLASS_IS_LABEL(ZILT_CLASS_ESCPOS | ZILT_CLASS_TSPL));
    CHECK(!ZILT_CLASS_IS_RECEIPT(ZILT_CLASS_USBCTRL) && !ZILT_CLASS_IS_LABEL(ZILT_CLASS_USBCTRL));

    return check_status();
}
