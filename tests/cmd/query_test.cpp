// zilt-cmd on a device: the status and version queries against a fake
// printer on a pseudo-terminal, and commands written to the device node.
#include "run_cmd.hpp"

#include <gtest/gtest.h>

namespace cmdtest {
namespace {

const std::string DLE_EOT_1 = zt::hex_bytes("10 04 01");
const std::string DLE_EOT_2 = zt::hex_bytes("10 04 02");
const std::string DLE_EOT_4 = zt::hex_bytes("10 04 04");
const std::string GS_R_1 = zt::hex_bytes("1D 72 01");
const std::string GS_I_A = zt::hex_bytes("1D 49 41");

// A printer's four status replies: printer, offline cause, paper sensor
// (real-time) and paper status (GS r 1).
reply_map status_replies(const char *hex)
{
    std::string b = zt::hex_bytes(hex);
    return {{DLE_EOT_1, b.substr(0, 1)}, {DLE_EOT_2, b.substr(1, 1)}, {DLE_EOT_4, b.substr(2, 1)}, {GS_R_1, b.substr(3, 1)}};
}

struct status_case {
    const char *name;
    const char *replies;  // the four reply bytes in hexadecimal
    int status;
    const char *words;
    const char *json;
};

// Name a row in failure messages.
void PrintTo(const status_case &c, std::ostream *os) { *os << c.name; }

class Status : public ::testing::TestWithParam<status_case> {};

TEST_P(Status, WordsAndJson)
{
    const status_case &c = GetParam();
    for (bool json : {false, true}) {
        fake_printer printer(status_replies(c.replies));
        std::vector<std::string> args{"status", "--device", printer.path, "--timeout", "2000"};
        if (json)
            args.push_back("--json");
        run_result r = run_cmd(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, json ? c.json : c.words);
        // The four requests, in order, and nothing else.
        EXPECT_EQ(zt::to_hex(printer.received()), zt::to_hex(DLE_EOT_1 + DLE_EOT_2 + DLE_EOT_4 + GS_R_1));
        if (c.status == 0) {
            EXPECT_EQ(r.err, "");
        }
    }
}

const status_case STATUS_CASES[] = {
    {"online", "12 12 12 00", 0, "printer: online\ncover: closed\npaper: ok\n",
     "{\"online\":true,\"cover_open\":false,\"paper_near_end\":false,\"paper_end\":false}\n"},
    {"cover_open", "1A 16 12 00", 0, "printer: offline\ncover: open\npaper: ok\n",
     "{\"online\":false,\"cover_open\":true,\"paper_near_end\":false,\"paper_end\":false}\n"},
    {"paper_near_end", "12 12 1E 03", 0, "printer: online\ncover: closed\npaper: near end\n",
     "{\"online\":true,\"cover_open\":false,\"paper_near_end\":true,\"paper_end\":false}\n"},
    {"paper_end", "1A 32 7E 0F", 0, "printer: offline\ncover: closed\npaper: end\n",
     "{\"online\":false,\"cover_open\":false,\"paper_near_end\":true,\"paper_end\":true}\n"},
    // Either paper reply is enough to report the paper's state.
    {"near_end_from_gs_r_only", "12 12 12 03", 0, "printer: online\ncover: closed\npaper: near end\n",
     "{\"online\":true,\"cover_open\":false,\"paper_near_end\":true,\"paper_end\":false}\n"},
    // Replies with wrong fixed bits are not status: what they would tell is unknown.
    {"garbage", "FF FF FF FF", 4, "printer: unknown\ncover: unknown\npaper: unknown\n",
     "{\"online\":null,\"cover_open\":null,\"paper_near_end\":null,\"paper_end\":null}\n"},
    {"one_garbled_reply", "12 93 12 00", 4, "printer: online\ncover: unknown\npaper: ok\n",
     "{\"online\":true,\"cover_open\":null,\"paper_near_end\":false,\"paper_end\":false}\n"},
};

INSTANTIATE_TEST_SUITE_P(Replies, Status, ::testing::ValuesIn(STATUS_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

// A garbled reply is named on standard error.
TEST(StatusErrors, GarbageIsReported)
{
    fake_printer printer(status_replies("12 93 12 00"));
    run_result r = run_cmd({"status", "--device", printer.path});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "zilt-cmd: status: the reply 0x93 to the offline cause (DLE EOT 2) request is not a status reply\n");
}

// A silent printer: exit status 3 once the timeout has passed, not later,
// and no further request after the unanswered one.
TEST(StatusErrors, SilentPrinter)
{
    fake_printer printer(reply_map{});
    run_result r = run_cmd({"status", "--device", printer.path, "--timeout", "300", "--json"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zilt-cmd: status: the printer did not answer the printer status (DLE EOT 1) request within 300 ms\n");
    EXPECT_GE(r.ms, 300);
    EXPECT_LT(r.ms, 2300);
    EXPECT_EQ(zt::to_hex(printer.received()), zt::to_hex(DLE_EOT_1));
}

// A printer that stops answering half-way.
TEST(StatusErrors, SilentAfterTheFirstReply)
{
    fake_printer printer(reply_map{{DLE_EOT_1, "\x12"}});
    run_result r = run_cmd({"status", "--device", printer.path, "--timeout", "200"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("offline cause (DLE EOT 2) request within 200 ms"), std::string::npos) << r.err;
}

// Bytes the printer sent before it was asked are not taken for the answer.
TEST(StatusErrors, StaleInputIsDiscarded)
{
    fake_printer printer(status_replies("12 12 12 00"));
    printer.send_unasked("\xff\x1a");
    run_result r = run_cmd({"status", "--device", printer.path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "printer: online\ncover: closed\npaper: ok\n");
}

TEST(StatusErrors, OptionsAndModels)
{
    fake_printer printer(status_replies("12 12 12 00"));
    // Label printers have no ESC/POS status requests: nothing is sent.
    run_result r = run_cmd({"--model", "ZILT KN239E", "status", "--device", printer.path});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zilt-cmd: status: Printer model type is error. Please use the printer with expected type.\n");
    EXPECT_EQ(printer.received(), "");
    for (const char *t : {"0", "-5", "abc", ""}) {
        r = run_cmd({"status", "--device", printer.path, "--timeout", t});
        EXPECT_EQ(r.status, 2) << t;
        EXPECT_NE(r.err.find("--timeout '" + std::string(t) + "': Parameter is error."), std::string::npos) << r.err;
    }
    r = run_cmd({"status", "--device", "/tmp/zilt-cmd-no-such-device"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos);
}

struct version_case {
    const char *name;
    const char *model;
    std::string request;
    std::string reply;
    int status;
    const char *out;
};

// Name a row in failure messages.
void PrintTo(const version_case &c, std::ostream *os) { *os << c.name; }

class Version : public ::testing::TestWithParam<version_case> {};

TEST_P(Version, Reply)
{
    const version_case &c = GetParam();
    fake_printer printer(reply_map{{c.request, c.reply}});
    run_result r = run_cmd({"--model", c.model, "version", "--device", printer.path, "--timeout", "500"});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(zt::to_hex(printer.received()), zt::to_hex(c.request));
}

const version_case VERSION_CASES[] = {
    {"receipt", "ZILT RK310", GS_I_A, std::string("_1.20.3 X\0", 10), 0, "1.20.3\n"},
    // Without the trailing text the build number is read all the same.
    {"receipt_bare", "ZILT RK310", GS_I_A, std::string("_3.1.15\0", 8), 0, "3.1.15\n"},
    // A reply without the terminator ends at the timeout.
    {"receipt_unterminated", "ZILT RK310", GS_I_A, "_2.0.7 B", 0, "2.0.7\n"},
    {"label", "ZILT KN239E", "ZZZGETVERSION", "\x01\x02\x03", 0, "1.2.3\n"},
    {"not_a_version", "ZILT RK310", GS_I_A, std::string("ABC\0", 4), 4, ""},
    {"numbers_too_big", "ZILT RK310", GS_I_A, std::string("_300.1.2 X\0", 11), 4, ""},
    {"label_short", "ZILT KN239E", "ZZZGETVERSION", "\x01\x02", 4, ""},
    {"silent", "ZILT RK310", GS_I_A, "", 3, ""},
};

INSTANTIATE_TEST_SUITE_P(Replies, Version, ::testing::ValuesIn(VERSION_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(VersionJson, Fields)
{
    fake_printer printer(reply_map{{GS_I_A, std::string("_1.20.3 X\0", 10)}});
    run_result r = run_cmd({"version", "--device", printer.path, "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"version\":\"1.20.3\",\"major\":1,\"minor\":20,\"build\":3}\n");
}

// Commands written to a serial device arrive unchanged: the line feed is
// not turned into CR LF, nothing waits for a line end.
TEST(Device, CommandsArriveUnchanged)
{
    fake_printer printer(reply_map{});
    run_result r = run_cmd({"--device", printer.path, "text", "hi", "drawer", "0", "raw", "0A 0D 0A 11 13 7F 03"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::string want = zt::hex_bytes("68 69 0A 1B 70 00 50 50 0A 0D 0A 11 13 7F 03");
    EXPECT_EQ(zt::to_hex(printer.received(want.size(), 2000)), zt::to_hex(want));
}

}  // namespace
}  // namespace cmdtest
