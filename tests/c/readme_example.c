/* The library example of the README, compiled and run as a C client. */
#include <zilt/zilt.h>

#include <stdio.h>
#include <string.h>

int main(void)
{
    uint8_t buf[64];
    uint32_t pos = 0;
    zilt_printer_model *m = NULL;
    if (zilt_printer_model_creator_by_identity("ZILT RK310", &m) != ZILT_SUCCESS)
        return 1;
    /* The class is copied out of the model and passed to both builders. */
    uint32_t flags = (uint32_t)m->printer_class;
    int r = zilt_cmd_generate_pulse(flags, 0, 80, 80, buf, sizeof buf, &pos);
    /* Each builder appends at pos and moves it on: the pulse fills bytes 0 to 4, the cut bytes 5
       to 7, so pos ends at 8. The cut is skipped after a failure, which keeps the first error in
       r. */
    if (r == ZILT_SUCCESS)
        r = zilt_cmd_select_cut_mode_and_cut_paper(flags, ZILT_CUTMODE_PARTIAL, buf, sizeof buf, &pos);
    static const uint8_t want[] = {0x1B, 0x70, 0x00, 0x50, 0x50, 0x1D, 0x56, 0x01};
    int ok = r == ZILT_SUCCESS && pos == sizeof want && memcmp(buf, want, sizeof want) == 0;
    char text[256];
    zilt_format_error_ansi(ZILT_ERR_BUFFER, ZILT_LANG_ENGLISH, text, 0, sizeof text);
    ok = ok && strcmp(text, "There is not enough buffer. Please enlarge the buffer size.") == 0;
    zilt_printer_model_destroy(m);
    if (!ok)
        fprintf(stderr, "README example: r=%d pos=%u\n", r, pos);
    return ok ? 0 : 1;
}
