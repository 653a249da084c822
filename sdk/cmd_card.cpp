// Magnetic card reader, smart card and encrypted magnetic head commands.
#include "emit.hpp"

#include <cstring>

using namespace zilt;

namespace {

// ESC M S frame of the encrypting head: 00, n, STX, head bytes and data,
// ETX and the XOR of STX through ETX; `copies` identical frames in a row.
int eh_frame(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, bytes head, const uint8_t *data = nullptr,
             uint64_t k = 0, bool valid = true, uint64_t copies = 1)
{
    // body counts the head bytes plus the k data bytes, and the frame adds eight more: six in
    // front (ESC M S 00 n STX), then ETX and the check byte. The reset command has a one-byte
    // head, so its frame is 9 bytes long: 1B 4D 53 00 04 02 38 03 39.
    const uint64_t body = head.size() + k;
    const uint64_t frame = body + 8;
    // Null data is accepted when k is 0, which is how the commands made of head bytes alone come
    // through here. The length asked for covers all copies, so the repeated frames belong to one
    // command.
    return emit(flags, buf, size, pos, copies * frame, valid && (data != nullptr || k == 0), [&](uint8_t *p) {
        *put(put(put(p, {ESC, 'M', 'S', 0x00, lo(body + 3), STX}), head), data, k) = ETX;
        uint8_t check = 0;
        // Index 5 is STX and index 6 + body is ETX, so the first five bytes stay out of the check.
        // For reset that is 02 ^ 38 ^ 03 = 39.
        for (uint64_t i = 5; i <= 6 + body; ++i)
            check ^= p[i];
        p[7 + body] = check;
        // The first frame is already in place, so copying starts at 1 and does nothing for a
        // single copy. It has to come after the check byte is stored, or the copies would lack it.
        for (uint64_t c = 1; c < copies; ++c)
            std::memcpy(p + c * frame, p, frame);
    });
}

} // namespace

extern "C" {

// The five track modes differ in their last letter, C to G. None takes a parameter, so there is no
// value to validate.
ZILT_API int zilt_cmd_set_1track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'M', 'C'});
}

ZILT_API int zilt_cmd_set_2track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'M', 'D'});
}

ZILT_API int zilt_cmd_set_1_2track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'M', 'E'});
}

ZILT_API int zilt_cmd_set_123track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'M', 'F'});
}

ZILT_API int zilt_cmd_set_3track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'M', 'G'});
}

ZILT_API int zilt_cmd_cancel_track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // A single EOT byte with no ESC M in front.
    return emit(flags, buf, size, pos, {EOT});
}

ZILT_API int zilt_cmd_selecting_mode_of_reading_smart_card(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'N'});
}

ZILT_API int zilt_cmd_selecting_mode_of_operate_smart_card(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The same ESC N prefix as above plus one operation byte; n is passed on without a range test.
    return emit(flags, buf, size, pos, {ESC, 'N', n});
}

ZILT_API int zilt_cmd_cancel_the_mode_of_read_smart_card(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x7E, 0x04, 0x7E});
}

ZILT_API int zilt_cmd_get_random_data_from_smart_card(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The 05 is the length of the APDU behind it: 00 84 00 00 08, the ISO 7816 GET CHALLENGE
    // command asking for 8 bytes.
    return emit(flags, buf, size, pos, {ESC, 'N', 0x13, 0x00, 0x00, 0x05, 0x00, 0x84, 0x00, 0x00, 0x08});
}

ZILT_API int zilt_cmd_smart_card_select_file(uint32_t flags, const uint8_t *name, int k, uint8_t *buf, uint32_t size,
                                             uint32_t *pos)
{
    // The APDU length (k + 6) travels in one byte, so a name is at most 249 bytes.
    const uint64_t n = count_of(k);
    // An empty name may come with a null pointer. The range test also refuses a negative k,
    // whatever count n was derived from it.
    bool valid = in_range(k, 0, 249) && (name != nullptr || k == 0);
    // Six bytes lead up to and include the length, then come 00 A4 04 00, the name length, the
    // name and a closing zero: k + 12 in all. A 7-byte name gives the length 0D, the name length
    // 07 and a 19-byte command.
    return emit(flags, buf, size, pos, n + 12, valid, [&](uint8_t *p) {
        *put(put(p, {ESC, 'N', 0x15, 0x00, 0x00, lo(k + 6), 0x00, 0xA4, 0x04, 0x00, lo(k)}), name, n) = 0x00;
    });
}

ZILT_API int zilt_cmd_smart_card_get_response(uint32_t flags, uint8_t le, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The fixed length 06 counts 00 C0 00 00 00 and le, the ISO 7816 GET RESPONSE command; change
    // it if the APDU grows.
    return emit(flags, buf, size, pos, {ESC, 'N', 0x15, 0x00, 0x00, 0x06, 0x00, 0xC0, 0x00, 0x00, 0x00, le});
}

ZILT_API int zilt_cmd_smart_card_read_record(uint32_t flags, uint8_t p1, uint8_t p2, uint8_t le, uint8_t *buf, uint32_t size,
                                             uint32_t *pos)
{
    // READ RECORD (B2) with p1 and p2 passed on unchecked; the length is again the six bytes from
    // 00 to le.
    return emit(flags, buf, size, pos, {ESC, 'N', 0x15, 0x00, 0x00, 0x06, 0x00, 0xB2, p1, p2, 0x00, le});
}

ZILT_API int zilt_cmd_eh_reset(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x38});
}

ZILT_API int zilt_cmd_eh_set_default_configuration(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x18});
}

ZILT_API int zilt_cmd_eh_request_attestation_data(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x52, 0x74});
}

ZILT_API int zilt_cmd_eh_set_encryption_type(uint32_t flags, uint8_t t, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The 01 equals the number of value bytes after it. t must be the character '0' or '1'; the
    // numbers 0 and 1 are refused. The null pointer and 0 fill the data parameters so that the
    // validity test can be passed.
    return eh_frame(flags, buf, size, pos, {0x53, 0x58, 0x01, t}, nullptr, 0, one_of(t, {'0', '1'}));
}

ZILT_API int zilt_cmd_eh_enable(uint32_t flags, uint8_t e, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x1A, 0x01, e}, nullptr, 0, one_of(e, {'0', '1'}));
}

ZILT_API int zilt_cmd_eh_set_encryption_mode(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // This one accepts a third character, '2'.
    return eh_frame(flags, buf, size, pos, {0x53, 0x4C, 0x01, m}, nullptr, 0, one_of(m, {'0', '1', '2'}));
}

ZILT_API int zilt_cmd_eh_return_all_track_data(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x85, 0x01, 0x31});
}

ZILT_API int zilt_cmd_eh_set_encryption_all_track(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x84, 0x01, 0x0F});
}

ZILT_API int zilt_cmd_eh_send_attestation_data(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size,
                                               uint32_t *pos)
{
    // The 08 in the head is fixed, so k has to be exactly 8. Each frame is 3 + 8 + 8 = 19 bytes
    // with n = 0E, and the two copies make 38 bytes.
    return eh_frame(flags, buf, size, pos, {0x53, 0x74, 0x08}, data, k, k == 8, 2);
}

} // extern "C"
