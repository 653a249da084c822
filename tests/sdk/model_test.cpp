// The model catalogue through the public header: lookups, records, refills.
#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Checks the printer model catalogue from two sides: the rows that the find calls return, and the
// zilt_printer_model records that the creators build from them. A created record goes back through
// zilt_printer_model_destroy, so create() hands it to a Model, whose deleter makes that call even
// when an assertion leaves the test early. One id can belong to several rows, so the tests pin
// down whether a call takes the first or the last. The last test refills an existing record in
// place, which needs the tag that creation put there.
struct ModelDeleter {
    void operator()(zilt_printer_model *m) const { zilt_printer_model_destroy(m); }
};
using Model = std::unique_ptr<zilt_printer_model, ModelDeleter>;

// The check is an EXPECT, so a failed creation is reported with its id and the test goes on;
// callers that must stop then use ASSERT_NE on the Model. unique_ptr makes no destroy call for a
// null pointer.
Model create(int32_t id)
{
    zilt_printer_model *m = nullptr;
    EXPECT_EQ(zilt_printer_model_creator(id, &m), ZILT_SUCCESS) << id;
    return Model(m);
}

// Several rows can share a name or an id, and these lookups must return the earliest. Id 4097
// gives RK310 here, while zilt_printer_model_brief_find_by_id2 gives VMA-417 for the same id in a
// later test.
TEST(ModelLookup, FirstRowWinsForIdentityNameAndId)
{
    const zilt_printer_model_brief *r = zilt_printer_model_brief_find_by_identity("ZILT RK310");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, 4097);
    EXPECT_STREQ(r->name, "RK310");
    EXPECT_STREQ(r->description, "ZILT RK310 Receipt Printer");
    EXPECT_EQ(r->printer_class, 0x0201);
    EXPECT_EQ(r->vid, 0x3C6E);
    EXPECT_EQ(r->pid, 0x7008);

    // Row 21 repeats the model name RK360 under the maker Orbalt.
    r = zilt_printer_model_brief_find_by_name("RK360");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->manufacture, "ZILT");
    EXPECT_STREQ(zilt_printer_model_brief_find_by_identity("Orbalt RK360")->manufacture, "Orbalt");

    EXPECT_STREQ(zilt_printer_model_brief_find_by_id(4097)->name, "RK310");
    EXPECT_STREQ(zilt_printer_model_brief_find_by_id(4103)->name, "k4");
    // The repeated row DOVREK Y-2: the first of the two is found.
    r = zilt_printer_model_brief_find_by_identity("DOVREK Y-2");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r, zilt_printer_model_brief_find_by_name("Y-2"));
    EXPECT_EQ(r->id, 4433);
}

TEST(ModelLookup, ExactMatchesOnlyAndOddMakerWords)
{
    // GX12 and GX19 are filed under ZILT but answer to DOVREK.
    EXPECT_EQ(zilt_printer_model_brief_find_by_identity("ZILT GX12"), nullptr);
    // The maker word in an identity need not match the manufacture field, so an identity must not
    // be built by joining manufacture and name: ZILT GX12 above finds nothing.
    const zilt_printer_model_brief *r = zilt_printer_model_brief_find_by_identity("DOVREK GX19");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->manufacture, "ZILT");
    EXPECT_EQ(r->id, 6486);
    EXPECT_STREQ(zilt_printer_model_brief_find_by_identity("Joltane QJB29")->description, "YASTRO QJB29 Receipt Printer");
    EXPECT_EQ(zilt_printer_model_brief_find_by_identity("Talvor OKR5")->pid, 0xA2101);

    for (const char *miss : {"zilt rk310", "ZILT RK310 ", "ZILT  RK310", "RK310"})
        EXPECT_EQ(zilt_printer_model_brief_find_by_identity(miss), nullptr) << miss;
    EXPECT_EQ(zilt_printer_model_brief_find_by_name("rk360"), nullptr);
    EXPECT_EQ(zilt_printer_model_brief_find_by_id(4100), nullptr);
    EXPECT_EQ(zilt_printer_model_brief_find_by_identity(nullptr), nullptr);
    EXPECT_EQ(zilt_printer_model_brief_find_by_name(nullptr), nullptr);
}

TEST(ModelLookup, SentinelIsFoundButBuildsNoRecord)
{
    const zilt_printer_model_brief *s = zilt_printer_model_brief_find_by_identity("");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, zilt_printer_model_brief_find_by_name("unknown"));
    EXPECT_EQ(s, zilt_printer_model_brief_find_by_id(-1));
    EXPECT_EQ(s->id, -1);
    EXPECT_STREQ(s->manufacture, "Unknown");
    EXPECT_STREQ(s->description, "");
    EXPECT_EQ(s->printer_class, -1);
    EXPECT_EQ(s->width, 0);

    zilt_printer_model dummy{};
    // The output starts at a real address so that null afterwards proves the creator cleared it.
    // It is set again before the next call, since a pointer that is already null would let the
    // check pass by itself.
    zilt_printer_model *m = &dummy;
    EXPECT_EQ(zilt_printer_model_creator_by_identity("", &m), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(m, nullptr);
    m = &dummy;
    EXPECT_EQ(zilt_printer_model_creator2("unknown", &m), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(m, nullptr);
    m = &dummy;
    EXPECT_EQ(zilt_printer_model_creator(-1, &m), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(m, nullptr);
}

TEST(ModelLookup, FindById2CopiesTheLastRowOfTheId)
{
    // The row is filled beforehand to show what the call writes: id, name, description and width
    // change, while manufacture, identity and vid keep their old values and must come from another
    // lookup.
    zilt_printer_model_brief row{};
    row.manufacture = "untouched";
    row.vid = 7;
    EXPECT_EQ(zilt_printer_model_brief_find_by_id2(4097, &row), ZILT_SUCCESS);
    EXPECT_EQ(row.id, 4097);
    EXPECT_STREQ(row.name, "VMA-417");
    EXPECT_STREQ(row.description, "ULMARA VMA-417 Receipt Printer");
    EXPECT_EQ(row.width, 576);
    EXPECT_STREQ(row.manufacture, "untouched");
    EXPECT_EQ(row.identity, nullptr);
    EXPECT_EQ(row.vid, 7);

    // No row: nothing copied, still success.
    EXPECT_EQ(zilt_printer_model_brief_find_by_id2(4100, &row), ZILT_SUCCESS);
    EXPECT_STREQ(row.name, "VMA-417");
    EXPECT_EQ(zilt_printer_model_brief_find_by_id2(4097, nullptr), ZILT_ERR_PARAM);
}

TEST(ModelRecord, EveryModelIdBuildsItsRecord)
{
    for (int32_t id : {4097, 4098, 4099, 4102, 4103, 4113, 4114, 4115, 4129, 4353, 4354, 4355, 4356, 4401, 4433,
                       4497, 5441, 5474, 5921, 6146, 6485, 6486, 37121, 37122, 38401, 4610}) {
        // The call returns success even when no row matches, so the copied id is what proves that
        // the row exists; without a match it would stay 0.
        zilt_printer_model_brief last{};
        zilt_printer_model_brief_find_by_id2(id, &last);
        ASSERT_EQ(last.id, id);
        Model m = create(id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->cb, ZILT_PRINTER_MODEL_CB);
        EXPECT_EQ(m->dpi, 203u);
        EXPECT_STREQ(m->barcodeset, "UPC-A,UPC-E,EAN8,EAN13,CODE39,ITF,CODEBAR,CODE128,CODE93,QRCODE");
        EXPECT_EQ(m->bitmapmode, nullptr);
        EXPECT_EQ(m->bold, 1);
        EXPECT_EQ(m->max_font_scale_size, 8);
        EXPECT_FLOAT_EQ(m->motion_h, 0.125f);
        // The high half of the class is the id, the low half comes from the first row of that id.
        // For 4097 these are 0x1001 and 0x0201, together 0x10010201. The shift is done unsigned
        // because ids from 32768 up, such as 37121, would not fit a signed int.
        const zilt_printer_model_brief *row = zilt_printer_model_brief_find_by_id(id);
        EXPECT_EQ(m->printer_class, static_cast<int32_t>((static_cast<uint32_t>(id) << 16) | static_cast<uint32_t>(row->printer_class)));
        EXPECT_EQ(m->name, row->name); // borrowed from the catalogue
    }
}

struct Profile {
    int32_t id;
    uint8_t cut;
    float cut_spacing;
    uint8_t tear, drawer, beep, pagemode;
    const char *area;
    float motion_v;
    uint8_t compress;
};

TEST(ModelRecord, PerIdAdjustments)
{
    // The features vary independently, so none can be derived from another: 4355 has page mode but
    // no cutter, 4113 has a drawer but no cutter, and 37122 cuts with a spacing of 0 and keeps
    // motion_v at 0.125 although it has page mode.
    const Profile cases[] = {
        {4097, 1, 23.0f, 2, 3, 1, 1, "576,936", 0.0625f, 1},
        {4098, 1, 22.0f, 2, 3, 1, 1, "576,936", 0.0625f, 1},
        {4102, 1, 22.0f, 2, 3, 1, 1, "576,936", 0.0625f, 1},
        {4099, 1, 24.0f, 2, 3, 1, 1, "576,936", 0.0625f, 1},
        {4103, 1, 16.5f, 2, 3, 1, 1, "576,936", 0.0625f, 1},
        {4113, 0, 0.0f, 2, 3, 0, 0, "", 0.125f, 0},
        {4353, 0, 0.0f, 2, 0, 0, 0, "", 0.125f, 1},
        {4355, 0, 0.0f, 2, 0, 0, 1, "", 0.125f, 0},
        {4401, 0, 0.0f, 2, 0, 0, 0, "", 0.125f, 0},
        {5474, 0, 0.0f, 5, 0, 0, 0, "", 0.125f, 0},
        {6486, 1, 9.0f, 5, 3, 0, 0, "", 0.125f, 0},
        {37122, 1, 0.0f, 2, 3, 1, 1, "576,936", 0.125f, 1},
    };
    for (const Profile &c : cases) {
        SCOPED_TRACE(c.id);
        Model m = create(c.id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->cut, c.cut);
        EXPECT_FLOAT_EQ(m->cut_spacing, c.cut_spacing);
        EXPECT_EQ(m->tear_spacing, c.tear);
        EXPECT_EQ(m->drawer, c.drawer);
        EXPECT_EQ(m->beep, c.beep);
        EXPECT_EQ(m->pagemode, c.pagemode);
        EXPECT_STREQ(m->pagemode_area, c.area);
        EXPECT_FLOAT_EQ(m->motion_v, c.motion_v);
        EXPECT_EQ(m->compress_mode, c.compress);
    }
}

TEST(ModelRecord, ClassWordCarriesTheIdAndMayBeNegative)
{
    EXPECT_EQ(create(6485)->printer_class, (6485 << 16) | 0x0001);
    Model qav = create(38401);
    // 38401 is 0x9601, so shifting it by 16 sets the sign bit: the class is 0x96010001, negative
    // as an int32_t. Both sides are therefore compared unsigned; 6485 above stays below the sign
    // bit and needs no cast.
    EXPECT_EQ(static_cast<uint32_t>(qav->printer_class), (38401u << 16) | 0x0001u);
    EXPECT_LT(qav->printer_class, 0);
    EXPECT_EQ(ZILT_CLASS_MODEL_ID(qav->printer_class), 38401u);
    EXPECT_EQ(create(37121)->printer_class & 0xFFFF, 0x0002);
    EXPECT_EQ(create(5441)->printer_class & 0xFFFF, 0x1101);

    EXPECT_EQ(create(4497)->width, 1680);
    EXPECT_EQ(create(37121)->width, 848);
    EXPECT_EQ(create(37122)->width, 848);
}

TEST(ModelRecord, CreatorsRefuseUnknownKeysAndAbsentOutputs)
{
    zilt_printer_model dummy{};
    zilt_printer_model *m = &dummy;
    EXPECT_EQ(zilt_printer_model_creator(4100, &m), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(m, nullptr);
    m = &dummy;
    EXPECT_EQ(zilt_printer_model_creator2(nullptr, &m), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(m, nullptr);
    m = &dummy;
    EXPECT_EQ(zilt_printer_model_creator_by_identity("ZILT GX12", &m), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(m, nullptr);
    // A known key does not help when there is nowhere to put the record: a null output is
    // ZILT_ERR_PARAM, whereas the null name above counts as an unknown model.
    EXPECT_EQ(zilt_printer_model_creator(4097, nullptr), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_printer_model_creator_by_identity("ZILT RK310", nullptr), ZILT_ERR_PARAM);

    ASSERT_EQ(zilt_printer_model_creator2("RK360", &m), ZILT_SUCCESS);
    // Takes ownership before m is reused for the next creator, which overwrites the pointer;
    // otherwise the first record would be lost.
    Model rk360(m);
    EXPECT_STREQ(rk360->identity, "ZILT RK360");
    ASSERT_EQ(zilt_printer_model_creator_by_identity("DOVREK GX12", &m), ZILT_SUCCESS);
    Model gx12(m);
    EXPECT_EQ(gx12->id, 6485);
    EXPECT_EQ(zilt_printer_model_destroy(nullptr), ZILT_ERR_HANDLE);
}

TEST(ModelRecord, RefillKeepsTagAndBitmapMode)
{
    Model m = create(4113);
    m->bitmapmode = "kept";
    EXPECT_EQ(zilt_printer_model_get_by_id(4098, m.get()), ZILT_SUCCESS);
    EXPECT_EQ(m->cb, ZILT_PRINTER_MODEL_CB);
    EXPECT_STREQ(m->bitmapmode, "kept");
    EXPECT_STREQ(m->name, "RK350");
    EXPECT_EQ(m->cut, 1);
    EXPECT_STREQ(m->pagemode_area, "576,936");

    // Back to a model without a cutter: the step resets what 4098 set.
    EXPECT_EQ(zilt_printer_model_get_by_name("GLEVV-E", m.get()), ZILT_SUCCESS);
    EXPECT_EQ(m->id, 4113);
    EXPECT_EQ(m->cut, 0);
    EXPECT_FLOAT_EQ(m->cut_spacing, 0.0f);
    EXPECT_STREQ(m->pagemode_area, "");

    // A key without a row leaves the record as it was, so 4113 stays in place. The sentinel below
    // returns the same error but does change the record.
    EXPECT_EQ(zilt_printer_model_get_by_id(4100, m.get()), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(zilt_printer_model_get_by_name(nullptr, m.get()), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(m->id, 4113);
    // The sentinel has a row but no profile: the row is copied, -8 returned.
    EXPECT_EQ(zilt_printer_model_get_by_name("unknown", m.get()), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(m->id, -1);

    // Its cb is 0, so the refill refuses it and the id stays 0: zeroed memory does not pass for a
    // record.
    zilt_printer_model untagged{};
    EXPECT_EQ(zilt_printer_model_get_by_id(4097, &untagged), ZILT_ERR_PARAM);
    EXPECT_EQ(untagged.id, 0);
    EXPECT_EQ(zilt_printer_model_get_by_id(4097, nullptr), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_printer_model_get_by_name("RK310", nullptr), ZILT_ERR_PARAM);
}

} // namespace
