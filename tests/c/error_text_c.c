/* Error texts and text helpers serve C clients through the public header. */
#include <zilt/zilt.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

/* Calls the library's string splitting, widening and error text functions from plain C and
   compares results, outputs and buffers with fixed expectations. The three groups are independent
   and share only this counter: a failed check is reported and counted, and the run goes on to the
   end. */
static int failures;

static void check(int ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

/* One call and what it must give: text, flags and capacity go in, the rest is expected. Items not
   needed are NULL. */
struct split_case {
    const char *text;
    int flags;
    int capacity;
    int result;
    int count;
    int consumed;
    const char *items[3];
};

static void split_cases(void)
{
    /* A leading or trailing comma makes no empty item, but a doubled one does: ",a,,b," gives a,
       "" and b. With 2 slots, "a,b,c" reports a full buffer yet still delivers two items and
       consumes 4, the offset of c. */
    static const struct split_case cases[] = {
        {"576,936", 0, 4, ZILT_SUCCESS, 2, 7, {"576", "936", NULL}},
        {",a,,b,", 0, 4, ZILT_SUCCESS, 3, 6, {"a", "", "b"}},
        {"a,b,c", 0, 2, ZILT_ERR_BUFFER, 2, 4, {"a", "b", NULL}},
        {" x , y ", ZILT_SPLIT_TRIM_LEADING | ZILT_SPLIT_TRIM_TRAILING, 4, ZILT_SUCCESS, 2, 7, {"x", "y", NULL}},
        {"", 0, 4, ZILT_SUCCESS, 0, 0, {NULL, NULL, NULL}},
    };
    size_t c;
    for (c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        /* The function takes and returns non-const strings, so it gets a writable copy instead of
           the literal. 16 bytes hold the longest row, 7 characters and the terminator. */
        char text[16];
        char *items[4] = {NULL, NULL, NULL, NULL};
        /* Starting at -1 shows that the function set them: the row with empty text expects 0 for
           both. */
        int count = -1, consumed = -1, i;
        strcpy(text, cases[c].text);
        check(zilt_string_split(text, ',', cases[c].flags, items, cases[c].capacity, &count, &consumed) == cases[c].result,
              "split result");
        check(count == cases[c].count && consumed == cases[c].consumed, "split count and consumed length");
        for (i = 0; i < count && i < 3; ++i)
            check(items[i] != NULL && strcmp(items[i], cases[c].items[i]) == 0, "split item");
    }
    {
        char text[] = "a";
        char *items[1];
        check(zilt_string_split(text, ',', 0, items, 0, NULL, NULL) == ZILT_ERR_PARAM, "split into no slots");
        check(zilt_string_split(NULL, ',', 0, items, 1, NULL, NULL) == ZILT_ERR_PARAM, "split of no text");
    }
}

static void a2w_capacity(void)
{
    wchar_t buf[8];
    int len = -1;
    /* Six letters need seven places. On this failure the length must be left untouched, hence
       still -1. */
    check(a2w(buf, 6, "LIBUSB", 6, ZILT_LANG_ENGLISH, &len) == ZILT_ERR_BUFFER && len == -1, "a2w without room for the terminator");
    check(a2w(buf, 7, "LIBUSB", 6, ZILT_LANG_ENGLISH, &len) == ZILT_SUCCESS && len == 6 && wcscmp(buf, L"LIBUSB") == 0,
          "a2w with room for the terminator");
    check(a2w(NULL, 7, "LIBUSB", 6, ZILT_LANG_ENGLISH, &len) == ZILT_ERR_BUFFER, "a2w without destination");
    check(a2w(buf, 7, NULL, 0, ZILT_LANG_ENGLISH, &len) == ZILT_ERR_PARAM, "a2w without source");
}

static void wide_error_texts(void)
{
    wchar_t buf[128];
    char bytes[128];
    /* The size passed is sizeof buf, a count of bytes: 512 where wchar_t takes 4. */
    check(zilt_format_error_wchar(ZILT_ERR_UNKNOWN_MODEL, ZILT_LANG_ENGLISH, buf, 0, sizeof buf) == ZILT_SUCCESS &&
              wcscmp(buf, L"Unable to identify the printer model. Please correct the printer model") == 0,
          "English wide text of -8");
    check(zilt_format_error_wchar(ZILT_ERR_UNKNOWN_MODEL, ZILT_LANG_CHINESE, buf, 0, sizeof buf) == ZILT_SUCCESS &&
              wcscmp(buf, L"无法识别的打印机型号。请使用正确的打印机型号！") == 0,
          "Chinese wide text of -8");
    /* buf still holds the Chinese text of the call before, so a zero in front shows that the
       failing call emptied it. */
    check(zilt_format_error_wchar(ZILT_ERR_UNKNOWN_MODEL, ZILT_LANG_CHINESE, buf, 0, 8) == ZILT_ERR_BUFFER && buf[0] == 0,
          "Chinese wide text in too small a buffer");
    check(zilt_format_error_wchar(ZILT_ERR_UNKNOWN_MODEL, ZILT_LANG_CHINESE, NULL, 0, 64) == ZILT_ERR_BUFFER,
          "wide text without buffer");
    check(zilt_format_error_ansi(ZILT_ERR_UNKNOWN_MODEL, ZILT_LANG_ENGLISH, bytes, 0, sizeof bytes) == ZILT_SUCCESS &&
              strcmp(bytes, "Unable to identify the printer model. Please correct the printer model") == 0,
          "English byte text of -8");
    check(zilt_set_last_error(ZILT_ERR_MODEL_TYPE) == ZILT_ERR_MODEL_TYPE && zilt_get_last_error() == ZILT_ERR_MODEL_TYPE,
          "last error");
}

int main(void)
{
    split_cases();
    a2w_capacity();
    wide_error_texts();
    /* Returns 1 rather than the count, since an exit status keeps 8 bits and 256 failures would
       read as 0. */
    return failures == 0 ? 0 : 1;
}
