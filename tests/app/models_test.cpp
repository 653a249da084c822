// The app's driver table: one driver per catalogue identity, named and
// described as the PPDs are, with the media its head takes, and the match of
// an IEEE-1284 device ID to its driver.
#include "models.h"

#include <gtest/gtest.h>

#include <set>

using zilt::app::find_model;
using zilt::app::match_device_id;
using zilt::app::models;

namespace {

TEST(models, one_driver_per_catalogue_identity)
{
    std::set<std::string> names, identities;
    for (const auto &m : models()) {
        EXPECT_TRUE(names.insert(m.driver).second) << m.driver;
        EXPECT_TRUE(identities.insert(m.identity).second) << m.identity;
        EXPECT_FALSE(m.media.empty()) << m.driver;
    }
    EXPECT_EQ(models().size(), 68u) << "69 rows, one of them repeated";

    struct row {
        const char *driver, *description;
        const char *default_media;
        bool label, cutter, drawer;
    };
    for (const row &r : {
             row{"zilt-rk310", "ZILT RK310 80 mm receipt printer", "om_roll-80mm_72.08x3000mm", false, true, true},
             row{"zilt-glevv-e", "ZILT GLEVV-E 58 mm receipt printer", "om_roll-58mm_48.05x3000mm", false, false, true},
             row{"dovrek-gx12", "DOVREK GX12 80 mm receipt control board", "om_roll-80mm_72.08x3000mm", false, true, true},
             row{"zilt-kn239e", "ZILT KN239E 106 mm label printer", "om_100x150mm_100x150mm", true, false, false},
             row{"zilt-qav447", "ZILT QAV447 72 mm label printer", "om_60x40mm_60x40mm", true, false, false},
         }) {
        const zilt::app::model *m = find_model(r.driver);
        ASSERT_NE(m, nullptr) << r.driver;
        EXPECT_EQ(m->description, r.description);
        EXPECT_EQ(m->media.at(static_cast<size_t>(m->default_media)).pwg, r.default_media) << r.driver;
        EXPECT_EQ(m->label, r.label) << r.driver;
        EXPECT_EQ(m->cutter, r.cutter) << r.driver;
        EXPECT_EQ(m->drawer, r.drawer) << r.driver;
    }
}

TEST(models, device_ids_find_their_driver)
{
    struct row {
        const char *device_id;
        const char *driver; // nullptr: none
    };
    for (const row &r : {
             row{"MFG:ZILT;MDL:RK310;CMD:ESC/POS;", "zilt-rk310"},
             row{"MANUFACTURER:ZILT;MODEL:RK350;", "zilt-rk350"},
             row{"MFG:DOVREK;MDL:GX12;", "dovrek-gx12"},         // catalogued under ZILT, sold as DOVREK
             row{"MFG:Orbalt;MDL:RK360;", "orbalt-rk360"},        // the same model name as ZILT RK360
             row{"MFG:Someone;MDL:KN239F;", "zilt-kn239f"},       // a model name alone
             row{" MFG:ZILT; MDL:WL947;", "zilt-wl947"},
             row{"MFG:ZILT;MDL:RK999;", nullptr},
             row{"MFG:ZILT;", nullptr},
             row{"", nullptr},
         }) {
        const zilt::app::model *m = match_device_id(r.device_id);
        EXPECT_EQ(m != nullptr ? m->driver : "(none)", r.driver != nullptr ? r.driver : "(none)") << r.device_id;
    }
    EXPECT_EQ(match_device_id(nullptr), nullptr);
}

} // namespace
