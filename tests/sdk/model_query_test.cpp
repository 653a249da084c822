// Model queries through the public header: row data, a maker's model names
// and typed properties by record and by id.
#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ModelInfo, RowDataByIdAndName)
{
    const char *name = nullptr;
    int32_t bits = 0, width = 0;
    EXPECT_EQ(zilt_printer_model_get_info_by_id(4097, &name, &bits, &width), ZILT_SUCCESS);
    EXPECT_STREQ(name, "RK310");
    EXPECT_EQ(bits, 0x0201); // the row's bits, not a class word
    EXPECT_EQ(width, 576);
    EXPECT_EQ(zilt_printer_model_get_info_by_name("QAV447", &bits, &width), ZILT_SUCCESS);
    EXPECT_EQ(bits, 0x0002);
    EXPECT_EQ(zilt_printer_model_get_info_by_name("unknown", &bits, &width), ZILT_SUCCESS);
    EXPECT_EQ(bits, -1);
    EXPECT_EQ(width, 0);

    name = "kept";
    EXPECT_EQ(zilt_printer_model_get_info_by_id(4100, &name, &bits, &width), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_STREQ(name, "kept");
    EXPECT_EQ(zilt_printer_model_get_info_by_name("rk310", &bits, &width), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(zilt_printer_model_get_info_by_name(nullptr, &bits, &width), ZILT_ERR_UNKNOWN_MODEL);
    // Absent outputs are skipped.
    EXPECT_EQ(zilt_printer_model_get_info_by_id(4097, nullptr, nullptr, nullptr), ZILT_SUCCESS);
    EXPECT_EQ(zilt_printer_model_get_info_by_name("RK310", nullptr, nullptr), ZILT_SUCCESS);
}

struct NamesCase {
    const char *maker;
    int32_t size; // -100: no buffer
    int result;
    const char *list; // expected buffer contents (nullptr: buffer untouched)
    int32_t total;
};

TEST(ModelNames, ListsPerMaker)
{
    const NamesCase cases[] = {
        {"ULMARA", 64, 0, "VMA-417\tVMA-459\t", 14},
        {"Kavrel", -100, 0, nullptr, 2},
        {"Nobody", 64, -1, "", 0},
        {"zilt", 64, -1, "", 0},
        {nullptr, 64, -1, "", 0},
        // Room 10 > 5 + 2 takes RK310; the 4 bytes left fit no later name.
        {"ZILT", 10, 0, "RK310\t", 177},
        {"ULMARA", 10, 0, "VMA-417\t", 14},
        // A name that does not fit is skipped; a later shorter one still goes in.
        {"DOVREK", 13, 0, "VMA13E\tY-7\t", 54},
        {"DOVREK", 80, 0, "VMA13E\tVMA13F\tVMA13G\tVMA26E\tY-7\tY-9\tY-4\tY-6\tY-2\tY-2\tY-3\tY-5\tH-8\tH-1\t", 54},
        {"Orbalt", 64, 0, "RK360\t", 5},
        {"ULMARA", 2, 0, "", 14},
        // No room at all: nothing is written, not even the terminator.
        {"ULMARA", 0, 0, nullptr, 14},
        {"ULMARA", -5, 0, nullptr, 14},
    };
    for (const NamesCase &c : cases) {
        SCOPED_TRACE(std::string(c.maker ? c.maker : "(null)") + " size " + std::to_string(c.size));
        std::array<char, 80> buf;
        buf.fill('#');
        int32_t total = -7;
        char *b = c.size == -100 ? nullptr : buf.data();
        EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames(c.maker, b, c.size, &total), c.result);
        EXPECT_EQ(total, c.total);
        if (c.list != nullptr) {
            EXPECT_STREQ(buf.data(), c.list);
        } else {
            EXPECT_EQ(buf[0], '#');
        }
    }
}

TEST(ModelNames, WithoutTotalTheListIsBuiltButFails)
{
    char buf[32];
    EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames("ULMARA", buf, sizeof buf, nullptr), ZILT_ERR_PARAM);
    EXPECT_STREQ(buf, "VMA-417\tVMA-459\t");
}

constexpr int32_t NOBUF = -100;

struct Query {
    int32_t id;
    int32_t key;
    int32_t size;   // buffer bytes offered (NOBUF: no buffer)
    int result;
    int32_t type;   // -7: untouched
    Bytes value;    // bytes expected at the buffer's start
    int32_t value_size;
};

class ModelProperty : public ::testing::Test {
protected:
    void TearDown() override { zilt_printer_model_detach(); }

    // Run one case on a fresh record and on the cached record of its id.
    static void check(const Query &q)
    {
        SCOPED_TRACE("id " + std::to_string(q.id) + " key " + std::to_string(q.key) + " size " + std::to_string(q.size));
        zilt_printer_model *m = nullptr;
        ASSERT_EQ(zilt_printer_model_creator(q.id, &m), ZILT_SUCCESS);
        for (int by_id = 0; by_id < 2; ++by_id) {
            std::array<uint8_t, 80> buf;
            buf.fill(0xAA);
            int32_t type = -7, value_size = -7;
            void *b = q.size != NOBUF ? buf.data() : nullptr;
            int rc = by_id ? zilt_printer_model_id_get_property(q.id, q.key, &type, b, q.size, &value_size)
                           : zilt_printer_model_get_property(m, q.key, &type, b, q.size, &value_size);
            EXPECT_EQ(rc, q.result);
            EXPECT_EQ(type, q.type);
            EXPECT_EQ(value_size, q.result == 0 ? q.value_size : -7);
            EXPECT_EQ(Bytes(buf.begin(), buf.begin() + q.value.size()), q.value);
            // Nothing beyond the value, and never beyond the offered size.
            EXPECT_EQ(buf[std::max<size_t>(q.value.size(), std::max(q.size, 0))], 0xAA);
        }
        zilt_printer_model_destroy(m);
    }
};

TEST_F(ModelProperty, KeysAndBuffers)
{
    const Query cases[] = {
        {4098, ZILT_MODEL_PROPERTY_ID, 2, 0, ZILT_PROPERTY_TYPE_INT, {0x02, 0x10}, 4},
        // The whole buffer is cleared before the four value bytes.
        {4098, ZILT_MODEL_PROPERTY_ID, 8, 0, ZILT_PROPERTY_TYPE_INT, {0x02, 0x10, 0, 0, 0, 0, 0, 0}, 4},
        {38401, ZILT_MODEL_PROPERTY_ID, 4, 0, ZILT_PROPERTY_TYPE_INT, {0x01, 0x96, 0, 0}, 4},
        {4098, ZILT_MODEL_PROPERTY_ID, NOBUF, 0, ZILT_PROPERTY_TYPE_INT, {}, 4},
        // Texts: the bytes that fit, no terminator, the rest untouched.
        {4097, ZILT_MODEL_PROPERTY_PAGEMODE_AREA, 64, 0, ZILT_PROPERTY_TYPE_STRING, {'5', '7', '6', ',', '9', '3', '6', 0xAA}, 7},
        {4113, ZILT_MODEL_PROPERTY_PAGEMODE_AREA, 64, 0, ZILT_PROPERTY_TYPE_STRING, {0xAA}, 0},
        {4097, ZILT_MODEL_PROPERTY_NAME, 3, 0, ZILT_PROPERTY_TYPE_STRING, {'R', 'K', '3'}, 5},
        {4097, ZILT_MODEL_PROPERTY_NAME, NOBUF, 0, ZILT_PROPERTY_TYPE_STRING, {}, 5},
        {4354, ZILT_MODEL_PROPERTY_PAGEMODE, 1, 0, ZILT_PROPERTY_TYPE_BOOL, {1}, 1},
        {4113, ZILT_MODEL_PROPERTY_PAGEMODE, 4, 0, ZILT_PROPERTY_TYPE_BOOL, {0, 0xAA}, 1},
        // Unanswered keys, and buffers of no size.
        {4097, 3, 64, -1, -7, {0xAA}, 0},
        {4097, 128, 64, -1, -7, {0xAA}, 0},
        {4097, ZILT_MODEL_PROPERTY_ID, -1, -1, -7, {0xAA}, 0},
        {4097, ZILT_MODEL_PROPERTY_NAME, 0, -1, -7, {0xAA}, 0},
    };
    for (const Query &q : cases)
        check(q);
}

TEST_F(ModelProperty, RefusesBadRecordsAndArguments)
{
    uint8_t buf[8] = {};
    int32_t type = -7, vs = -7;
    zilt_printer_model untagged{};
    untagged.name = "x";
    EXPECT_EQ(zilt_printer_model_get_property(&untagged, ZILT_MODEL_PROPERTY_NAME, &type, buf, 8, &vs), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_printer_model_get_property(nullptr, ZILT_MODEL_PROPERTY_NAME, &type, buf, 8, &vs), ZILT_ERR_PARAM);

    zilt_printer_model *m = nullptr;
    ASSERT_EQ(zilt_printer_model_creator(4097, &m), ZILT_SUCCESS);
    EXPECT_EQ(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_NAME, nullptr, buf, 8, &vs), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_NAME, &type, nullptr, 8, nullptr), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_NAME, &type, buf, 0, &vs), ZILT_ERR_PARAM);
    EXPECT_EQ(type, -7);
    EXPECT_EQ(vs, -7);
    // A buffer without a value size argument is enough.
    EXPECT_EQ(zilt_printer_model_get_property(m, ZILT_MODEL_PROPERTY_NAME, &type, buf, 8, nullptr), ZILT_SUCCESS);
    EXPECT_EQ(std::memcmp(buf, "RK310", 5), 0);
    // A hand-filled record without texts answers with an empty text.
    untagged.cb = ZILT_PRINTER_MODEL_CB;
    untagged.name = nullptr;
    EXPECT_EQ(zilt_printer_model_get_property(&untagged, ZILT_MODEL_PROPERTY_NAME, &type, buf, 8, &vs), ZILT_SUCCESS);
    EXPECT_EQ(vs, 0);
    zilt_printer_model_destroy(m);
}

TEST_F(ModelProperty, ByIdUnknownIdsAndTheCache)
{
    int32_t type = -7, vs = -7;
    uint8_t buf[8];
    for (int32_t id : {4100, 0, -1, 65535})
        EXPECT_EQ(zilt_printer_model_id_get_property(id, ZILT_MODEL_PROPERTY_ID, &type, buf, 8, &vs), ZILT_ERR_UNKNOWN_MODEL) << id;
    EXPECT_EQ(type, -7);
    // Bad arguments are seen after the model is found.
    EXPECT_EQ(zilt_printer_model_id_get_property(4097, ZILT_MODEL_PROPERTY_ID, nullptr, buf, 8, &vs), ZILT_ERR_PARAM);

    // Many models in the cache at once, then released and rebuilt.
    for (int round = 0; round < 2; ++round) {
        for (int32_t id : {4097, 4098, 4099, 4102, 4103, 4113, 4114, 4115, 4129, 4353, 4354, 4355, 4356, 4401,
                           4433, 4497, 5441, 5474, 5921, 6146, 6485, 6486, 37121, 37122, 38401, 4610, 4097}) {
            int32_t got = 0;
            ASSERT_EQ(zilt_printer_model_id_get_property(id, ZILT_MODEL_PROPERTY_ID, &type, &got, sizeof got, &vs), ZILT_SUCCESS);
            EXPECT_EQ(got, id);
        }
        zilt_printer_model_detach();
    }
    zilt_printer_model_detach();
}

} // namespace
