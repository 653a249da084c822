/* The public header compiles as C11 and the library links from C. */
#include <zilt/zilt.h>

#include <stdio.h>
#include <string.h>

int main(void)
{
    uint8_t buf[16];
    uint32_t pos = 0;
    static const uint8_t cut[] = {0x1D, 0x56, 0x00};
    if (zilt_cmd_select_cut_mode_and_cut_paper(ZILT_CLASS_ESCPOS, ZILT_CUTMODE_FULL, buf, sizeof buf, &pos) != ZILT_SUCCESS ||
        pos != 3 || memcmp(buf, cut, 3) != 0) {
        fprintf(stderr, "cut command from C failed\n");
        return 1;
    }
    return 0;
}
