// Byte-exact tests of the status, real-time and version commands, and of
// the decoders of the printer's status and version replies.
#include "cmd_table.hpp"

#include <array>
#include <string>

namespace {

using namespace cmdtest;

// Ranks between the other two when several bits are set: the ESC/POS request wins over it, and it
// wins over the label request.
constexpr uint32_t THIRD = 0x0004;  // the third command set of the version request
// The USB control command needs both bits. Rows below drop one at a time, and each then expects
// ZILT_ERR_MODEL_TYPE.
constexpr uint32_t USB = ZILT_CLASS_ESCPOS | ZILT_CLASS_USBCTRL;
// Four bytes, so that rows can pass a k of 2 or 4 and show that k decides how many are copied.
const uint8_t rt_data[] = {0x01, 0x02, 0x03, 0x04};

// Pulse times have two accepted ranges: 1 to 8 are sent as they are, and 101 to 899 are divided by
// 100 with the remainder dropped, so 250 gives 2 and 899 gives 8. Values between them, such as 9
// and 100, are refused. For the real-time enable command the count fills only the length field,
// while k sets the bytes copied and the room, 6 + k. Status 257 must be refused, not cut to its
// low byte 1, which would look valid.
const Case cases[] = {
    {"version ESC/POS", ESC, CMD(zilt_cmd_transmit_printer_version), 3, 0, {0x1D, 0x49, 0x41}},
    {"version all sets prefers ESC/POS", 0x7, CMD(zilt_cmd_transmit_printer_version), 3, 0, {0x1D, 0x49, 0x41}},
    {"version third set", LABEL | THIRD, CMD(zilt_cmd_transmit_printer_version), 5, 0, {0x1B, 0x23, 0x2A, 0x0A, 0x00}},
    {"version third set short room", THIRD, CMD(zilt_cmd_transmit_printer_version), 4, ZILT_ERR_BUFFER, {}},
    {"version label", LABEL, CMD(zilt_cmd_transmit_printer_version), 13, 0,
     {'Z', 'Z', 'Z', 'G', 'E', 'T', 'V', 'E', 'R', 'S', 'I', 'O', 'N'}},
    {"version label short room", LABEL, CMD(zilt_cmd_transmit_printer_version), 12, ZILT_ERR_BUFFER, {}},
    {"version label no buffer", LABEL, B(zilt_cmd_transmit_printer_version(f, nullptr, s, p)), 64, ZILT_ERR_BUFFER, {}},
    {"version no command set", 0x1000, CMD(zilt_cmd_transmit_printer_version), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"usb type 1", USB, CMD(zilt_cmd_usb_ctl, 1), 3, 0, {0x1E, 0x1E, 0x1E}},
    {"usb type 2", USB, CMD(zilt_cmd_usb_ctl, 2), 3, 0, {0x1E, 0x10, 0x04}},
    {"usb type 3", USB, CMD(zilt_cmd_usb_ctl, 3), 64, ZILT_ERR_PARAM, {}},
    {"usb type 3 short room", USB, CMD(zilt_cmd_usb_ctl, 3), 2, ZILT_ERR_BUFFER, {}},
    {"usb without usb bit", ESC, CMD(zilt_cmd_usb_ctl, 2), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"usb without ESC/POS bit", ZILT_CLASS_USBCTRL, CMD(zilt_cmd_usb_ctl, 2), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"DLE EOT 7", ESC, CMD(zilt_cmd_transmit_real_time_status, 7), 3, 0, {0x10, 0x04, 0x07}},
    {"DLE EOT 1", ESC, CMD(zilt_cmd_transmit_real_time_status, 1), 3, 0, {0x10, 0x04, 0x01}},
    {"DLE EOT 0", ESC, CMD(zilt_cmd_transmit_real_time_status, 0), 64, ZILT_ERR_PARAM, {}},
    {"DLE EOT 5", ESC, CMD(zilt_cmd_transmit_real_time_status, 5), 64, ZILT_ERR_PARAM, {}},
    {"DLE EOT 5 short room", ESC, CMD(zilt_cmd_transmit_real_time_status, 5), 2, ZILT_ERR_BUFFER, {}},
    {"ESC u", ESC, CMD(zilt_cmd_transmit_peripheral_device_status), 2, 0, {0x1B, 0x75}},
    {"ESC v", ESC, CMD(zilt_cmd_transmit_paper_sensor_status), 2, 0, {0x1B, 0x76}},
    {"ESC v short room", ESC, CMD(zilt_cmd_transmit_paper_sensor_status), 1, ZILT_ERR_BUFFER, {}},
    {"GS a", ESC, CMD(zilt_cmd_enable_disable_ASB, 0xFF), 3, 0, {0x1D, 0x61, 0xFF}},
    {"GS r 49", ESC, CMD(zilt_cmd_transmit_status, 49), 3, 0, {0x1D, 0x72, 0x31}},
    {"GS r 2", ESC, CMD(zilt_cmd_transmit_status, 2), 3, 0, {0x1D, 0x72, 0x02}},
    {"GS r 257", ESC, CMD(zilt_cmd_transmit_status, 257), 64, ZILT_ERR_PARAM, {}},
    {"GS r 3", ESC, CMD(zilt_cmd_transmit_status, 3), 64, ZILT_ERR_PARAM, {}},
    {"DLE ENQ 2", ESC, CMD(zilt_cmd_send_real_time_request_to_printer, 2), 3, 0, {0x10, 0x05, 0x02}},
    {"DLE ENQ 3", ESC, CMD(zilt_cmd_send_real_time_request_to_printer, 3), 64, ZILT_ERR_PARAM, {}},
    {"pulse t 1", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 1, 1), 5, 0, {0x10, 0x14, 0x01, 0x01, 0x01}},
    {"pulse t 8", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 0, 8), 5, 0, {0x10, 0x14, 0x01, 0x00, 0x08}},
    {"pulse t 250", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 0, 250), 5, 0, {0x10, 0x14, 0x01, 0x00, 0x02}},
    {"pulse t 101", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 0, 101), 5, 0, {0x10, 0x14, 0x01, 0x00, 0x01}},
    {"pulse t 899", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 0, 899), 5, 0, {0x10, 0x14, 0x01, 0x00, 0x08}},
    {"pulse t 0", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 0, 0), 64, ZILT_ERR_PARAM, {}},
    {"pulse t 9", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 0, 9), 64, ZILT_ERR_PARAM, {}},
    {"pulse t 100", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 0, 100), 64, ZILT_ERR_PARAM, {}},
    {"pulse t 900", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 0, 900), 64, ZILT_ERR_PARAM, {}},
    {"pulse t -1", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 0, -1), 64, ZILT_ERR_PARAM, {}},
    {"pulse t 900 short room", ESC, CMD(zilt_cmd_generate_pulse_in_real_time, 0, 900), 4, ZILT_ERR_BUFFER, {}},
    {"power off", ESC, CMD(zilt_cmd_execute_power_off_sequence), 5, 0, {0x10, 0x14, 0x02, 0x01, 0x08}},
    {"DLE DC4 7 5", ESC, CMD(zilt_cmd_transmit_specified_status_in_real_time, 5), 4, 0, {0x10, 0x14, 0x07, 0x05}},
    {"DLE DC4 7 2", ESC, CMD(zilt_cmd_transmit_specified_status_in_real_time, 2), 64, ZILT_ERR_PARAM, {}},
    {"clear buffer", ESC, CMD(zilt_cmd_clear_buffer), 10, 0, {0x10, 0x14, 0x08, 0x01, 0x03, 0x14, 0x01, 0x06, 0x02, 0x08}},
    {"clear buffer short room", ESC, CMD(zilt_cmd_clear_buffer), 9, ZILT_ERR_BUFFER, {}},
    {"GS ( D count 3", ESC, CMD(zilt_cmd_enable_real_time_command, 3, rt_data, 2), 8, 0,
     {0x1D, 0x28, 0x44, 0x03, 0x00, 0x14, 0x01, 0x02}},
    {"GS ( D count 5", ESC, CMD(zilt_cmd_enable_real_time_command, 5, rt_data, 4), 10, 0,
     {0x1D, 0x28, 0x44, 0x05, 0x00, 0x14, 0x01, 0x02, 0x03, 0x04}},
    {"GS ( D k not compared with count", ESC, CMD(zilt_cmd_enable_real_time_command, 3, rt_data, 4), 10, 0,
     {0x1D, 0x28, 0x44, 0x03, 0x00, 0x14, 0x01, 0x02, 0x03, 0x04}},
    {"GS ( D count 4", ESC, CMD(zilt_cmd_enable_real_time_command, 4, rt_data, 2), 64, ZILT_ERR_PARAM, {}},
    {"GS ( D room from k before count", ESC, CMD(zilt_cmd_enable_real_time_command, 4, rt_data, 4), 9,
     ZILT_ERR_BUFFER, {}},
    {"GS ( D data absent", ESC, CMD(zilt_cmd_enable_real_time_command, 3, nullptr, 2), 64, ZILT_ERR_PARAM, {}},
    {"GS I 51", ESC, CMD(zilt_cmd_transmit_printer_id, 51), 3, 0, {0x1D, 0x49, 0x33}},
    {"GS I 1", ESC, CMD(zilt_cmd_transmit_printer_id, 1), 3, 0, {0x1D, 0x49, 0x01}},
    {"GS I 4", ESC, CMD(zilt_cmd_transmit_printer_id, 4), 64, ZILT_ERR_PARAM, {}},
    {"GS I 52", ESC, CMD(zilt_cmd_transmit_printer_id, 52), 64, ZILT_ERR_PARAM, {}},
    {"GS I no buffer", ESC, B(zilt_cmd_transmit_printer_id(f, 52, nullptr, s, p)), 64, ZILT_ERR_BUFFER, {}},
    {"DLE EOT label", LABEL, CMD(zilt_cmd_transmit_real_time_status, 1), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"GS a label", LABEL, CMD(zilt_cmd_enable_disable_ASB, 0), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"clear buffer label", LABEL, CMD(zilt_cmd_clear_buffer), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"GS ( D label", LABEL, CMD(zilt_cmd_enable_real_time_command, 3, rt_data, 2), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"pulse third set", THIRD, CMD(zilt_cmd_generate_pulse_in_real_time, 0, 1), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"GS I no command set", 0, CMD(zilt_cmd_transmit_printer_id, 1), 64, ZILT_ERR_MODEL_TYPE, {}},
};

// Covers only the commands that are sent. The reply parsers return flags or numbers instead of
// bytes, so they have tables of their own below.
COMMAND_TABLE(StatusCommand, cases);

// Status flags start at U; a parser must change only the flags it owns.
constexpr uint8_t U = 0xAA;
using Flags = std::array<uint8_t, 8>;
using Parse = std::function<int(uint8_t *status)>;

// One call of a status parser, with the result and the state of all eight flags afterwards.
struct ParseCase {
    const char *name;
    // Receives the flag array to fill. Rows that test an absent array ignore this argument and
    // pass a null pointer to the parser instead.
    Parse parse;
    int result;
    // U in a place means the parser must not have touched that flag, which is not the same as
    // having cleared it to 0.
    Flags expect;
};

// Turns a call into a function to be run later, once per row. The call must use the name st for
// the flag array; the attribute silences the unused-parameter warning in rows that pass nullptr.
// Commas in the call do no harm, since its own parentheses shield them from the preprocessor.
#define P(call) []([[maybe_unused]] uint8_t *st) { return call; }

// The first byte is the required 0x10 plus 0x08, which sets flag 4. The 0x0F in the third byte
// sets both paper flags, 6 and 7.
const uint8_t asb_ok[] = {0x18, 0x00, 0x0F, 0x00};
// Only the required bit is set, so flags 4 to 7 must be written as 0 and not left at U.
const uint8_t asb_clear[] = {0x10, 0x00, 0x00, 0x00};
// 0x10 + 0x20 sets flag 5, and 0x03 in the third byte sets flag 6 but not flag 7.
const uint8_t asb_cover[] = {0x30, 0x00, 0x03, 0x00};
// Bit 0 of the first byte must be clear, so the reply is refused.
const uint8_t asb_bad1[] = {0x11, 0x00, 0x00, 0x00};
// The first byte is good and only the last is wrong. Since no flag may change, the parser has to
// check the whole reply before it writes anything.
const uint8_t asb_bad4[] = {0x10, 0x00, 0x00, 0x80};

// The real-time replies are built on the fixed bits 0x12: 0x1A adds 0x08 for flag 4 and 0x16 adds
// 0x04 for flag 5. Paper flags need both bits of a pair, so 0x7E sets the two flags and 0x36, with
// one bit of each pair, clears them. The status2 parser stores masked values instead of 0 or 1:
// 0x1D gives 4, 1, 8 and 16 in flags 2 to 5. A missing flag array is accepted by the first two
// parsers and refused by the last two. Label flags give ZILT_ERR_PARAM here, unlike in the command
// builders.
const ParseCase parse_cases[] = {
    {"rt 1 offline", P(zilt_cmd_parse_real_time_status(ESC, 1, 0x1A, st)), 0, {U, U, U, U, 1, U, U, U}},
    {"rt 1 online", P(zilt_cmd_parse_real_time_status(ESC, 1, 0x12, st)), 0, {U, U, U, U, 0, U, U, U}},
    {"rt 2 cover", P(zilt_cmd_parse_real_time_status(ESC, 2, 0x16, st)), 0, {U, U, U, U, U, 1, U, U}},
    {"rt 3 sets nothing", P(zilt_cmd_parse_real_time_status(ESC, 3, 0x12, st)), 0, {U, U, U, U, U, U, U, U}},
    {"rt 4 near end and end", P(zilt_cmd_parse_real_time_status(ESC, 4, 0x7E, st)), 0, {U, U, U, U, U, U, 1, 1}},
    {"rt 4 one bit of each pair", P(zilt_cmd_parse_real_time_status(ESC, 4, 0x36, st)), 0, {U, U, U, U, U, U, 0, 0}},
    {"rt fixed bits wrong", P(zilt_cmd_parse_real_time_status(ESC, 1, 0x13, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"rt bit 7 set", P(zilt_cmd_parse_real_time_status(ESC, 1, 0x92, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"rt n 5", P(zilt_cmd_parse_real_time_status(ESC, 5, 0x12, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"rt n 0", P(zilt_cmd_parse_real_time_status(ESC, 0, 0x12, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"rt no flags", P(zilt_cmd_parse_real_time_status(ESC, 1, 0x1A, nullptr)), 0, {U, U, U, U, U, U, U, U}},
    {"rt label", P(zilt_cmd_parse_real_time_status(LABEL, 1, 0x1A, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"asb offline paper end", P(zilt_cmd_parse_ASB_status(ESC, asb_ok, st)), 0, {U, U, U, U, 1, 0, 1, 1}},
    {"asb all clear", P(zilt_cmd_parse_ASB_status(ESC, asb_clear, st)), 0, {U, U, U, U, 0, 0, 0, 0}},
    {"asb cover near end", P(zilt_cmd_parse_ASB_status(ESC, asb_cover, st)), 0, {U, U, U, U, 0, 1, 1, 0}},
    {"asb byte 1 fixed bits", P(zilt_cmd_parse_ASB_status(ESC, asb_bad1, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"asb byte 4 fixed bits", P(zilt_cmd_parse_ASB_status(ESC, asb_bad4, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"asb no flags", P(zilt_cmd_parse_ASB_status(ESC, asb_ok, nullptr)), 0, {U, U, U, U, U, U, U, U}},
    {"asb no reply", P(zilt_cmd_parse_ASB_status(ESC, nullptr, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"asb label", P(zilt_cmd_parse_ASB_status(LABEL, asb_ok, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"gs r 1 near end", P(zilt_cmd_parse_transmit_status(ESC, 1, 0x03, st)), 0, {U, U, U, U, U, U, 1, 0}},
    {"gs r 1 end", P(zilt_cmd_parse_transmit_status(ESC, 1, 0x0C, st)), 0, {U, U, U, U, U, U, 0, 1}},
    {"gs r 2 bit 0", P(zilt_cmd_parse_transmit_status(ESC, 2, 0x01, st)), 0, {U, U, U, U, U, U, U, 1}},
    {"gs r 2 clear", P(zilt_cmd_parse_transmit_status(ESC, 2, 0x0E, st)), 0, {U, U, U, U, U, U, U, 0}},
    {"gs r fixed bits", P(zilt_cmd_parse_transmit_status(ESC, 1, 0x10, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"gs r n 3", P(zilt_cmd_parse_transmit_status(ESC, 3, 0x00, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"gs r no flags", P(zilt_cmd_parse_transmit_status(ESC, 2, 0x01, nullptr)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"gs r label", P(zilt_cmd_parse_transmit_status(LABEL, 2, 0x01, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"status2 0x22", P(zilt_cmd_parse_status2(ESC, 0x22, st)), 0, {0, 0, 0, 0, 0, 0, U, U}},
    {"status2 0x08 keeps masked values", P(zilt_cmd_parse_status2(ESC, 0x08, st)), 0, {1, 1, 0, 0, 8, 0, U, U}},
    {"status2 0x1D", P(zilt_cmd_parse_status2(ESC, 0x1D, st)), 0, {1, 1, 4, 1, 8, 16, U, U}},
    {"status2 no flags", P(zilt_cmd_parse_status2(ESC, 0x08, nullptr)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
    {"status2 label", P(zilt_cmd_parse_status2(LABEL, 0x08, st)), ZILT_ERR_PARAM, {U, U, U, U, U, U, U, U}},
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// ParseCase. It makes a failure show the row's name instead of a dump of its bytes.
void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

// Adds nothing of its own; it only ties the row type to the parameterised test.
class StatusParser : public testing::TestWithParam<ParseCase> {};

// Checks untouched flags as strictly as changed ones, on success and on failure alike.
TEST_P(StatusParser, SetsOnlyItsFlags)
{
    const ParseCase &c = GetParam();
    Flags st;
    // 0xAA differs from each value the rows expect a parser to store (0, 1, 4, 8 and 16), so a
    // flag that was written can't be mistaken for one left alone.
    st.fill(U);
    // A non-fatal check, so the flags are still compared when the result is wrong.
    EXPECT_EQ(c.parse(st.data()), c.result);
    EXPECT_EQ(st, c.expect);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "rt 1 offline"
// becomes "rt_1_offline". Names must also be unique, so two rows may not differ in punctuation or
// spaces alone.
INSTANTIATE_TEST_SUITE_P(Table, StatusParser, testing::ValuesIn(parse_cases), [](const auto &info) {
    std::string n = info.param.name;
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// Version numbers start at K; entries the parser does not fill keep it.
constexpr int K = -77;

// One reply for the version parser, together with the numbers it should yield.
struct VersionCase {
    const char *name;
    // Selects how the reply is read: as text after an underscore for ESC/POS, as raw bytes for
    // label, and not at all for the third set.
    uint32_t flags;
    std::string reply;  // copied into a writable buffer with a terminating zero
    // The index of the last number wanted, not a count: 0 asks for one number. For receipt replies
    // a negative value acts like 0 and 9 acts like 2.
    int last;
    int result;
    // K marks an entry that must keep its starting value, either because it was not asked for or
    // because parsing stopped before it.
    std::array<int, 3> expect;
};

// In a receipt reply, numbers one and two end at a dot and the third at a space. A number lacking
// its end mark is skipped and its text stays for the next one, so "_7 8" puts 7 in the third
// place. A value of 255 or more stops the parse but still returns success: "_254.255.2 X" keeps
// 254 alone. The length limit is 64 characters: 7 + 57 passes and 7 + 58 is refused. Label bytes
// are signed, so 0xFF reads as -1.
const VersionCase version_cases[] = {
    {"receipt 3.1.15", ESC, "_3.1.15 X", 2, 0, {3, 1, 15}},
    {"receipt 1.20.3", ESC, "_1.20.3 build", 2, 0, {1, 20, 3}},
    {"receipt last 0", ESC, "_3.1.15 X", 0, 0, {3, K, K}},
    {"receipt last 1", ESC, "_3.1.15 X", 1, 0, {3, 1, K}},
    {"receipt last negative", ESC, "_3.1.15 X", -1, 0, {3, K, K}},
    {"receipt last past 2", ESC, "_3.1.15 X", 9, 0, {3, 1, 15}},
    {"receipt 300 stops", ESC, "_300.1.2", 2, 0, {K, K, K}},
    {"receipt 254 kept 255 stops", ESC, "_254.255.2 X", 2, 0, {254, K, K}},
    {"receipt no trailing space", ESC, "_1.2.3", 2, 0, {1, 2, K}},
    {"receipt missing dot keeps text", ESC, "_7 8", 2, 0, {K, K, 7}},
    {"receipt no digits is 0", ESC, "_.x. y", 2, 0, {0, 0, 0}},
    {"receipt blanks and sign", ESC, "_ 4.-1.+2 z", 2, 0, {4, -1, 2}},
    {"receipt no underscore", ESC, "3.1.15 X", 2, ZILT_ERR_VERSION_REPLY, {K, K, K}},
    {"receipt empty", ESC, "", 2, ZILT_ERR_VERSION_REPLY, {K, K, K}},
    {"receipt 64 characters", ESC, "_1.2.3 " + std::string(57, 'x'), 2, 0, {1, 2, 3}},
    {"receipt 65 characters", ESC, "_1.2.3 " + std::string(58, 'x'), 2, ZILT_ERR_VERSION_REPLY, {K, K, K}},
    {"receipt wins over label", ESC | LABEL, "_5.6.7 ", 2, 0, {5, 6, 7}},
    {"third set reads nothing", THIRD | LABEL, "\xFF\x02\x03", 2, 0, {K, K, K}},
    {"label signed bytes", LABEL, "\xFF\x02\x03", 2, 0, {-1, 2, 3}},
    {"label last 1", LABEL, "\x01\x02\x03", 1, 0, {1, 2, K}},
    {"no command set", 0x1000, "_1.2.3 ", 2, ZILT_ERR_MODEL_TYPE, {K, K, K}},
};

// Serves the same purpose as the function for ParseCase: failures name the row.
void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.name; }

class VersionParser : public testing::TestWithParam<VersionCase> {};

// Each row runs on a fresh copy of its reply, so nothing a parser does to the text can reach
// another row.
TEST_P(VersionParser, ReadsNumbers)
{
    const VersionCase &c = GetParam();
    std::vector<char> reply(c.reply.begin(), c.reply.end());
    // The copied range leaves out the string's terminator, so it is added here. An empty reply
    // thus becomes a single zero byte behind a valid pointer, a different case from the null reply
    // tested further down.
    reply.push_back('\0');
    // The filler can't be 0 or -1, since both are results that rows expect.
    std::array<int, 3> numbers{K, K, K};
    EXPECT_EQ(zilt_cmd_parse_printer_version(c.flags, reply.data(), numbers.data(), c.last), c.result);
    // All three entries are compared, including those past the last one asked for, so a number
    // stored too far along is caught.
    EXPECT_EQ(numbers, c.expect);
}

// Dots are replaced as well, so "receipt 3.1.15" runs as "receipt_3_1_15".
INSTANTIATE_TEST_SUITE_P(Table, VersionParser, testing::ValuesIn(version_cases), [](const auto &info) {
    std::string n = info.param.name;
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// The error for a missing reply depends on the command set: a version reply error for receipt, a
// parameter error for label. These plain tests run under VersionParser, while the table rows run
// under Table/VersionParser, so a test filter has to cover both.
TEST(VersionParser, AbsentPointers)
{
    int numbers[3] = {K, K, K};
    char reply[] = "_1.2.3 ";
    EXPECT_EQ(zilt_cmd_parse_printer_version(ESC, nullptr, numbers, 2), ZILT_ERR_VERSION_REPLY);
    EXPECT_EQ(zilt_cmd_parse_printer_version(ESC, reply, nullptr, 2), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_cmd_parse_printer_version(LABEL, nullptr, numbers, 2), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_cmd_parse_printer_version(LABEL, reply, nullptr, 2), ZILT_ERR_PARAM);
    // With the third set the parser reads and stores nothing, so it succeeds even though both
    // pointers are null.
    EXPECT_EQ(zilt_cmd_parse_printer_version(THIRD, nullptr, nullptr, 2), ZILT_SUCCESS);
    // The two calls that were given this array had no reply to read, and neither may have stored a
    // number.
    EXPECT_EQ(numbers[0], K);
}

// Guards the scan for the terminator, which must stop by itself when none turns up.
TEST(VersionParser, LongReplyIsNotReadPastItsLimit)
{
    // 100 characters and no terminator within them: refused after 65.
    std::vector<char> reply(100, '1');
    // Without the underscore the reply would be refused with the same error for a different
    // reason, and the length limit would go untested.
    reply[0] = '_';
    int numbers[3] = {K, K, K};
    // The vector holds exactly 100 characters, so an unbounded length search would read beyond its
    // storage, which a memory checker can report.
    EXPECT_EQ(zilt_cmd_parse_printer_version(ESC, reply.data(), numbers, 2), ZILT_ERR_VERSION_REPLY);
}

} // namespace
