// The one-off commands of a receipt job: speed, density, beeper, cash
// drawers and the stored logo with its alignment, at the start or the end of
// the document. Jobs without pages and with Formfeed=0, so standard output
// holds these commands alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "receipt_output.h"

namespace {

using namespace zt;

struct setting_case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> ppd_defaults;  // on a ZILT RK310 queue
    std::string options;
    std::string expect_hex;  // standard output
    std::string trace_line;  // a line the trace must hold, when given
};

void PrintTo(const setting_case &c, std::ostream *os) { *os << c.name; }

class ReceiptSettings : public ::testing::TestWithParam<setting_case> {};

TEST_P(ReceiptSettings, CommandsSent)
{
    const setting_case &c = GetParam();
    std::string ppd = write_ppd(temp_dir(), "ZILT RK310", c.ppd_defaults);
    result r = run_filter(receipt_job_on(ppd, "Formfeed=0 " + c.options, {}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(to_hex(r.out), to_hex(hex_bytes(c.expect_hex)));
    if (!c.trace_line.empty()) {
        EXPECT_NE(r.trace.find(c.trace_line), std::string::npos) << r.trace;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Receipt, ReceiptSettings,
    ::testing::Values(
        // Nothing asked for: start_doc sends nothing and calls no command routine.
        setting_case{"Defaults", {}, "", "", "+start_doc start.\n-start_doc finished.\n"},
        setting_case{"Speed3", {{"speed", "3"}}, "", "1d 28 4b 02 00 32 03",
                     "+printer_set_speed(printer_class:268501505) start.\n"},
        setting_case{"Speed10Refused", {{"speed", "10"}}, "", "", "-printer_set_speed finished(-1) fail!\n"},
        setting_case{"Speed265IsItsLowByte", {{"speed", "265"}}, "", "1d 28 4b 02 00 32 09",
                     "-printer_set_speed finished(0) success.\n"},
        setting_case{"Density200", {{"density", "200"}}, "", "1d 28 4b 02 00 31 c8", ""},
        setting_case{"SpeedBeforeDensity", {{"density", "4"}, {"speed", "2"}}, "",
                     "1d 28 4b 02 00 32 02  1d 28 4b 02 00 31 04", ""},
        setting_case{"Beep", {}, "BeepControl=1 BeepRepeat=3 BeepDuration=5 Beepinterval=2",
                     "1b 28 41 05 00 61 64 03 05 02", "-print_beep finished(0) success.\n"},
        setting_case{"Beep64TimesRefused", {}, "BeepControl=1 BeepRepeat=64", "", "-print_beep finished(-1) fail!\n"},
        setting_case{"Drawer1", {}, "drawer1=1", "1b 70 00 50 50", "-print_open_drawer finished(0) success.\n"},
        setting_case{"Drawer2", {}, "drawer2=1", "1b 70 01 50 50", ""},
        setting_case{"LogoAfterItsAlignment", {}, "PrintLogo=1 Logo=0 LogoAlign=2",
                     "1b 61 01  1d 28 4c 06 00 30 45 30 30 01 01  1b 61 00", "-print_set_logo_align finished(0) success.\n"},
        setting_case{"Logo1", {}, "PrintLogo=1 Logo=1 LogoAlign=1", "1b 61 00  1d 28 4c 06 00 30 45 30 31 01 01", ""},
        setting_case{"LogoRightAsDigit", {}, "PrintLogo=1 LogoAlign=51", "1b 61 32  1d 28 4c 06 00 30 45 30 30 01 01  1b 61 00",
                     ""},
        setting_case{"Logo79Refused", {}, "PrintLogo=1 Logo=79 LogoAlign=3", "1b 61 02  1b 61 00",
                     "-print_logo finished(-1) fail!\n"},
        // A centred or right logo leaves the printer justified at the left again
        // (above); without an alignment the printer keeps its own justification.
        setting_case{"LogoAlign0Refused", {}, "PrintLogo=1", "1d 28 4c 06 00 30 45 30 30 01 01",
                     "-print_set_logo_align finished(-1) fail!\n"},
        setting_case{"LogoAlign4Refused", {}, "PrintLogo=1 LogoAlign=4", "1d 28 4c 06 00 30 45 30 30 01 01",
                     "-print_set_logo_align finished(-1) fail!\n"},
        // Start of the document: settings, then beep, drawers, logo.
        setting_case{"StartOrder",
                     {{"speed", "1"}, {"density", "7"}},
                     "PrintLogo=1 LogoAlign=3 drawer2=1 drawer1=1 BeepControl=1 BeepRepeat=2",
                     "1d 28 4b 02 00 32 01  1d 28 4b 02 00 31 07  1b 28 41 05 00 61 64 02 00 00"
                     "  1b 70 00 50 50  1b 70 01 50 50  1b 61 02  1d 28 4c 06 00 30 45 30 30 01 01  1b 61 00",
                     ""},
        // End of the document, in the same order; settings are never repeated.
        setting_case{"EndOrder", {{"speed", "1"}}, "PrintLogo=2 LogoAlign=1 drawer2=2 drawer1=2 BeepControl=2",
                     "1d 28 4b 02 00 32 01  1b 28 41 05 00 61 64 01 00 00  1b 70 00 50 50  1b 70 01 50 50"
                     "  1b 61 00  1d 28 4c 06 00 30 45 30 30 01 01",
                     ""},
        // Values other than 1 and 2 ask for no action.
        setting_case{"OtherActionValuesDoNothing", {}, "PrintLogo=3 drawer1=7 BeepControl=-1", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
