// Byte-exact tests of the card reader, smart card and encrypted head commands.
#include "cmd_table.hpp"

namespace {

using namespace cmdtest;

// Sample file name for the SELECT rows. Its five bytes give a count of 5 + 5 + 1 = 11 (0x0B): the
// five bytes from 00 A4 up to the name length, the name itself, and a closing zero.
const uint8_t name5[] = {0x01, 0x02, 0x03, 0x04, 0x05};
// Input of the attestation rows. 11 ^ 22 ^ 33 is 0 and 44 ^ 55 ^ 66 ^ 77 is 0, which leaves 88 as
// the XOR of the data, so the last byte of the expected frame is 2E ^ 88 = A6.
const uint8_t answer[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

// The attestation frame: check 2E XOR the data bytes (11 ^ 22 ^ ... ^ 88 = 88).
const Bytes attestation_frame = {0x1B, 0x4D, 0x53, 0x00, 0x0E, 0x02, 0x53, 0x74, 0x08, 0x11,
                                 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x03, 0xA6};

// Builds the expected output of the attestation command, which writes its 19-byte frame two times
// in a row, 38 bytes in total.
Bytes twice(const Bytes &frame)
{
    Bytes out = frame;
    // The source range belongs to the parameter and not to out, so growing out can't invalidate
    // the iterators being read.
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// A row holds a label, the flags word, the call, the buffer size, the expected return code and the
// expected bytes. Successful rows get a buffer of exactly the frame's size, and the short room
// rows one byte less, which pins the size calculation from both sides. If value and room are both
// bad, the room error wins: eh enable 50 gives ZILT_ERR_PARAM with 64 bytes but ZILT_ERR_BUFFER
// with 11. The initializer calls twice(attestation_frame), so that frame has to stay defined above
// the table.
const Case cases[] = {
    {"track 1", ESC, CMD(zilt_cmd_set_1track_card_reader_mode), 3, 0, {0x1B, 0x4D, 0x43}},
    {"track 2", ESC, CMD(zilt_cmd_set_2track_card_reader_mode), 3, 0, {0x1B, 0x4D, 0x44}},
    {"tracks 1 2", ESC, CMD(zilt_cmd_set_1_2track_card_reader_mode), 3, 0, {0x1B, 0x4D, 0x45}},
    {"tracks 1 2 3", ESC, CMD(zilt_cmd_set_123track_card_reader_mode), 3, 0, {0x1B, 0x4D, 0x46}},
    {"track 3", ESC, CMD(zilt_cmd_set_3track_card_reader_mode), 3, 0, {0x1B, 0x4D, 0x47}},
    {"track 3 short room", ESC, CMD(zilt_cmd_set_3track_card_reader_mode), 2, ZILT_ERR_BUFFER, {}},
    {"EOT in last byte", ESC, CMD(zilt_cmd_cancel_track_card_reader_mode), 1, 0, {0x04}},
    {"EOT no room", ESC, CMD(zilt_cmd_cancel_track_card_reader_mode), 0, ZILT_ERR_BUFFER, {}},
    {"ESC N", ESC, CMD(zilt_cmd_selecting_mode_of_reading_smart_card), 2, 0, {0x1B, 0x4E}},
    {"ESC N n", ESC, CMD(zilt_cmd_selecting_mode_of_operate_smart_card, 0x33), 3, 0, {0x1B, 0x4E, 0x33}},
    {"smart card cancel", ESC, CMD(zilt_cmd_cancel_the_mode_of_read_smart_card), 3, 0, {0x7E, 0x04, 0x7E}},
    {"GET CHALLENGE", ESC, CMD(zilt_cmd_get_random_data_from_smart_card), 11, 0,
     {0x1B, 0x4E, 0x13, 0x00, 0x00, 0x05, 0x00, 0x84, 0x00, 0x00, 0x08}},
    {"GET CHALLENGE short room", ESC, CMD(zilt_cmd_get_random_data_from_smart_card), 10, ZILT_ERR_BUFFER, {}},
    {"SELECT 5", ESC, CMD(zilt_cmd_smart_card_select_file, name5, 5), 17, 0,
     {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x0B, 0x00, 0xA4, 0x04, 0x00, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00}},
    {"SELECT 5 short room", ESC, CMD(zilt_cmd_smart_card_select_file, name5, 5), 16, ZILT_ERR_BUFFER, {}},
    {"SELECT empty", ESC, CMD(zilt_cmd_smart_card_select_file, nullptr, 0), 12, 0,
     {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xA4, 0x04, 0x00, 0x00, 0x00}},
    {"SELECT 249", ESC, CMD(zilt_cmd_smart_card_select_file, pattern(), 249), 261, 0, [] {
         // The longest name accepted. The count is the name length + 6, so 249 gives 255 (0xFF)
         // and a frame of 11 + 249 + 1 = 261 bytes. A name of 250 would need 256, more than a byte
         // holds, which is why the next row expects ZILT_ERR_PARAM despite its 300 bytes of room.
         Bytes e = with_pattern({0x1B, 0x4E, 0x15, 0x00, 0x00, 0xFF, 0x00, 0xA4, 0x04, 0x00, 0xF9}, 249);
         // The closing zero comes after the name, so it can't be part of the prefix handed to
         // with_pattern.
         e.push_back(0x00);
         return e;
     }()},
    {"SELECT 250 refused", ESC, CMD(zilt_cmd_smart_card_select_file, pattern(), 250), 300, ZILT_ERR_PARAM, {}},
    {"SELECT negative", ESC, CMD(zilt_cmd_smart_card_select_file, name5, -1), 64, ZILT_ERR_PARAM, {}},
    {"SELECT no name", ESC, CMD(zilt_cmd_smart_card_select_file, nullptr, 5), 64, ZILT_ERR_PARAM, {}},
    {"GET RESPONSE", ESC, CMD(zilt_cmd_smart_card_get_response, 0x20), 12, 0,
     {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x20}},
    {"READ RECORD", ESC, CMD(zilt_cmd_smart_card_read_record, 1, 0x0C, 0), 12, 0,
     {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xB2, 0x01, 0x0C, 0x00, 0x00}},
    {"READ RECORD short room", ESC, CMD(zilt_cmd_smart_card_read_record, 1, 0x0C, 0), 11, ZILT_ERR_BUFFER, {}},
    {"eh reset", ESC, CMD(zilt_cmd_eh_reset), 9, 0, {0x1B, 0x4D, 0x53, 0x00, 0x04, 0x02, 0x38, 0x03, 0x39}},
    {"eh reset short room", ESC, CMD(zilt_cmd_eh_reset), 8, ZILT_ERR_BUFFER, {}},
    {"eh default", ESC, CMD(zilt_cmd_eh_set_default_configuration), 10, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x05, 0x02, 0x53, 0x18, 0x03, 0x4A}},
    {"eh attestation request", ESC, CMD(zilt_cmd_eh_request_attestation_data), 10, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x05, 0x02, 0x52, 0x74, 0x03, 0x27}},
    {"eh type 48", ESC, CMD(zilt_cmd_eh_set_encryption_type, 48), 12, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x58, 0x01, 0x30, 0x03, 0x3B}},
    {"eh type 49", ESC, CMD(zilt_cmd_eh_set_encryption_type, 49), 12, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x58, 0x01, 0x31, 0x03, 0x3A}},
    {"eh type 0", ESC, CMD(zilt_cmd_eh_set_encryption_type, 0), 64, ZILT_ERR_PARAM, {}},
    {"eh enable 49", ESC, CMD(zilt_cmd_eh_enable, 49), 12, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x1A, 0x01, 0x31, 0x03, 0x78}},
    {"eh enable 48", ESC, CMD(zilt_cmd_eh_enable, 48), 12, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x1A, 0x01, 0x30, 0x03, 0x79}},
    {"eh enable 50", ESC, CMD(zilt_cmd_eh_enable, 50), 64, ZILT_ERR_PARAM, {}},
    {"eh enable 50 short room", ESC, CMD(zilt_cmd_eh_enable, 50), 11, ZILT_ERR_BUFFER, {}},
    {"eh mode 48", ESC, CMD(zilt_cmd_eh_set_encryption_mode, 48), 12, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x4C, 0x01, 0x30, 0x03, 0x2F}},
    {"eh mode 49", ESC, CMD(zilt_cmd_eh_set_encryption_mode, 49), 12, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x4C, 0x01, 0x31, 0x03, 0x2E}},
    {"eh mode 50", ESC, CMD(zilt_cmd_eh_set_encryption_mode, 50), 12, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x4C, 0x01, 0x32, 0x03, 0x2D}},
    {"eh mode 51", ESC, CMD(zilt_cmd_eh_set_encryption_mode, 51), 64, ZILT_ERR_PARAM, {}},
    {"eh all track data", ESC, CMD(zilt_cmd_eh_return_all_track_data), 12, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x85, 0x01, 0x31, 0x03, 0xE7}},
    {"eh encrypt all tracks", ESC, CMD(zilt_cmd_eh_set_encryption_all_track), 12, 0,
     {0x1B, 0x4D, 0x53, 0x00, 0x07, 0x02, 0x53, 0x84, 0x01, 0x0F, 0x03, 0xD8}},
    {"eh attestation", ESC, CMD(zilt_cmd_eh_send_attestation_data, answer, 8), 38, 0, twice(attestation_frame)},
    {"eh attestation short room", ESC, CMD(zilt_cmd_eh_send_attestation_data, answer, 8), 37, ZILT_ERR_BUFFER, {}},
    {"eh attestation k 7", ESC, CMD(zilt_cmd_eh_send_attestation_data, answer, 7), 64, ZILT_ERR_PARAM, {}},
    {"eh attestation k 9 room from k", ESC, CMD(zilt_cmd_eh_send_attestation_data, answer, 9), 39, ZILT_ERR_BUFFER, {}},
    {"eh attestation no data", ESC, CMD(zilt_cmd_eh_send_attestation_data, nullptr, 8), 64, ZILT_ERR_PARAM, {}},
    {"track 1 label", LABEL, CMD(zilt_cmd_set_1track_card_reader_mode), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"SELECT label", LABEL, CMD(zilt_cmd_smart_card_select_file, name5, 5), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"eh reset label", LABEL, CMD(zilt_cmd_eh_reset), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"eh attestation label", LABEL, CMD(zilt_cmd_eh_send_attestation_data, answer, 8), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"eh enable no command set", 0, CMD(zilt_cmd_eh_enable, 49), 64, ZILT_ERR_MODEL_TYPE, {}},
};

// In the rows above, label flags or a zero flags word end in ZILT_ERR_MODEL_TYPE even with valid
// arguments and ample room.
COMMAND_TABLE(CardCommand, cases);

// The check byte follows whatever data the caller gives.
TEST(CardCommand, AttestationCheckIsXorOfFrame)
{
    // For seed 0 the data is 00 25 4A 6F 94 B9 DE 03. Its XOR is F0, so the check byte has to be
    // 2E ^ F0 = DE.
    for (uint8_t seed : {0x00, 0x5A, 0xFF}) {
        uint8_t data[8];
        uint8_t x = 0;
        // The cast keeps the low byte, so the sequence wraps: with seed 0 the last value is 37 * 7
        // = 259, stored as 03.
        for (int i = 0; i < 8; ++i)
            x ^= data[i] = static_cast<uint8_t>(seed + 37 * i);
        uint8_t buf[38];
        uint32_t pos = 0;
        // An ASSERT, because the checks below read buf, which was never initialized and holds
        // nothing useful after a refused call.
        ASSERT_EQ(zilt_cmd_eh_send_attestation_data(ESC, data, 8, buf, sizeof buf, &pos), ZILT_SUCCESS);
        EXPECT_EQ(pos, 38u);
        // Index 18 is the last byte of the first frame. 2E is the XOR of the fixed bytes 02, 53,
        // 74, 08 and 03; the lead 1B 4D 53 and the two count bytes stay out of the check.
        EXPECT_EQ(buf[18], 0x2E ^ x);
        EXPECT_EQ(Bytes(buf, buf + 19), Bytes(buf + 19, buf + 38));
    }
}

} // namespace
