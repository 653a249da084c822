// Wide-character model queries through the public header.
#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Asks for model names and properties as wide text, with each buffer size given in bytes rather
// than characters. The buffers are filled with L'#' before many of the calls, so an untouched
// element shows where writing stopped. Text that does not fit together with its terminator leaves
// zeros instead of a shortened string, while integers and flags arrive as plain bytes.
TEST(ModelNamesWide, ListsAsWideText)
{
    std::array<wchar_t, 32> buf;
    buf.fill(L'#');
    int32_t total = -7;
    // Only 20 of the 32 elements are offered, so buf[20] must survive. The list needs 17: two
    // names of 7 characters, a tab after each, and the terminator. total counts the names alone, 7
    // + 7 = 14, so it is too small to size the buffer with.
    EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames_wchar("ULMARA", buf.data(), 20 * sizeof(wchar_t), &total), 1);
    EXPECT_EQ(std::wstring(buf.data()), L"VMA-417\tVMA-459\t");
    EXPECT_EQ(total, 14); // bytes of the names, as in the byte list
    EXPECT_EQ(buf[20], L'#');

    // 17 wide characters with the terminator do not fit in 16: all zero.
    buf.fill(L'#');
    EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames_wchar("ULMARA", buf.data(), 16 * sizeof(wchar_t), &total), 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(buf[i], L'\0') << i;
    EXPECT_EQ(buf[16], L'#');

    total = -7;
    EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames_wchar("Kavrel", nullptr, 0, &total), 1);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames_wchar("Nobody", buf.data(), sizeof buf, &total), 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames_wchar("ULMARA", buf.data(), sizeof buf, nullptr), 0);

    // No room: untouched.
    buf.fill(L'#');
    EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames_wchar("ULMARA", buf.data(), 0, &total), 1);
    EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames_wchar("ULMARA", buf.data(), -8, &total), 1);
    EXPECT_EQ(buf[0], L'#');
}

TEST(ModelPropertyWide, TextsAsWideTextOthersAsBytes)
{
    zilt_printer_model *m = nullptr;
    ASSERT_EQ(zilt_printer_model_creator(4097, &m), ZILT_SUCCESS);
    std::array<wchar_t, 16> buf;
    int32_t type = -7, vs = -7;

    buf.fill(L'#');
    EXPECT_EQ(zilt_printer_model_get_property_wchar(m, ZILT_MODEL_PROPERTY_NAME, &type, buf.data(), sizeof buf, &vs), ZILT_SUCCESS);
    EXPECT_EQ(type, ZILT_PROPERTY_TYPE_STRING);
    EXPECT_EQ(std::wstring(buf.data()), L"RK310");
    EXPECT_EQ(buf[6], L'#') << "wrote past the wide text and its terminator";
    // The bytes the wide text needs, its terminator included.
    EXPECT_EQ(vs, static_cast<int32_t>(6 * sizeof(wchar_t)));

    // Sized by a first query, the second delivers the text.
    vs = 0;
    // With a null buffer and size 0 the call reports the size needed: 7 characters and a
    // terminator make 8 elements, so vs is 8 * sizeof(wchar_t). The division below turns those
    // bytes back into elements.
    EXPECT_EQ(zilt_printer_model_get_property_wchar(m, ZILT_MODEL_PROPERTY_PAGEMODE_AREA, &type, nullptr, 0, &vs), ZILT_SUCCESS);
    std::vector<wchar_t> area(static_cast<size_t>(vs) / sizeof(wchar_t), L'#');
    EXPECT_EQ(zilt_printer_model_get_property_wchar(m, ZILT_MODEL_PROPERTY_PAGEMODE_AREA, &type, area.data(), vs, nullptr), ZILT_SUCCESS);
    EXPECT_EQ(std::wstring(area.data()), L"576,936");

    // Too small for the wide text: no bytes of the text are left behind.
    buf.fill(L'#');
    // Five elements hold the letters of RK310 but not the terminator. The result is still
    // ZILT_SUCCESS, so a caller cannot learn from it that the text is missing.
    EXPECT_EQ(zilt_printer_model_get_property_wchar(m, ZILT_MODEL_PROPERTY_NAME, &type, buf.data(), 5 * sizeof(wchar_t), &vs), ZILT_SUCCESS);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(buf[i], L'\0') << i;
    EXPECT_EQ(buf[5], L'#');

    // Integers and flags come as in the byte query.
    int32_t id = 0;
    EXPECT_EQ(zilt_printer_model_get_property_wchar(m, ZILT_MODEL_PROPERTY_ID, &type, &id, sizeof id, &vs), ZILT_SUCCESS);
    EXPECT_EQ(type, ZILT_PROPERTY_TYPE_INT);
    EXPECT_EQ(id, 4097);
    EXPECT_EQ(vs, 4);
    uint8_t flag = 0;
    EXPECT_EQ(zilt_printer_model_get_property_wchar(m, ZILT_MODEL_PROPERTY_PAGEMODE, &type, &flag, 1, &vs), ZILT_SUCCESS);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(vs, 1);

    // Reset so that the check after the refused calls shows that none of them wrote the type.
    type = -7;
    EXPECT_EQ(zilt_printer_model_get_property_wchar(m, 3, &type, buf.data(), sizeof buf, &vs), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_printer_model_get_property_wchar(m, ZILT_MODEL_PROPERTY_NAME, nullptr, buf.data(), sizeof buf, &vs), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_printer_model_get_property_wchar(nullptr, ZILT_MODEL_PROPERTY_NAME, &type, buf.data(), sizeof buf, &vs), ZILT_ERR_PARAM);
    // A real buffer with size 0 is an error, unlike the null buffer with size 0 that served as a
    // size query above.
    EXPECT_EQ(zilt_printer_model_get_property_wchar(m, ZILT_MODEL_PROPERTY_NAME, &type, buf.data(), 0, &vs), ZILT_ERR_PARAM);
    EXPECT_EQ(type, -7);
    zilt_printer_model_destroy(m);
}

TEST(ModelPropertyWide, ById)
{
    std::array<wchar_t, 16> buf{};
    int32_t type = -7, vs = -7;
    EXPECT_EQ(zilt_printer_model_id_get_property_wchar(4098, ZILT_MODEL_PROPERTY_NAME, &type, buf.data(), sizeof buf, &vs), ZILT_SUCCESS);
    EXPECT_EQ(std::wstring(buf.data()), L"RK350");
    EXPECT_EQ(zilt_printer_model_id_get_property_wchar(4100, ZILT_MODEL_PROPERTY_NAME, &type, buf.data(), sizeof buf, &vs), ZILT_ERR_UNKNOWN_MODEL);
    // The row for -1 exists in the catalogue but builds no record, so it fails just like an id
    // without a row.
    EXPECT_EQ(zilt_printer_model_id_get_property_wchar(-1, ZILT_MODEL_PROPERTY_NAME, &type, buf.data(), sizeof buf, &vs), ZILT_ERR_UNKNOWN_MODEL);
    zilt_printer_model_detach();
}

} // namespace
