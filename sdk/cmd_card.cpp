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
    const uint64_t body = head.size() + k;
    const uint64_t frame = body + 8;
    return emit(flags, buf, size, pos, copies * frame, valid && (data != nullptr || k == 0), [&](uint8_t *p) {
        p[0] = 0x1B, p[1] = 0x4D, p[2] = 0x53, p[3] = 0x00, p[4] = lo(body + 3), p[5] = 0x02;
        std::memcpy(p + 6, head.begin(), head.size());
        if (k)
            std::memcpy(p + 6 + head.size(), data, k);
        p[6 + body] = 0x03;
        uint8_t check = 0;
        for (uint64_t i = 5; i <= 6 + body; ++i)
            check ^= p[i];
        p[7 + body] = check;
        for (uint64_t c = 1; c < copies; ++c)
            std::memcpy(p + c * frame, p, frame);
    });
}

} // namespace

extern "C" {

// Read track 1 of the next card swiped.
ZILT_API int zilt_cmd_set_1track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4D, 0x43});
}

// Read track 2 of the next card swiped.
ZILT_API int zilt_cmd_set_2track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4D, 0x44});
}

// Read tracks 1 and 2 of the next card swiped.
ZILT_API int zilt_cmd_set_1_2track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4D, 0x45});
}

// Read tracks 1, 2 and 3 of the next card swiped.
ZILT_API int zilt_cmd_set_123track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4D, 0x46});
}

// Read track 3 of the next card swiped.
ZILT_API int zilt_cmd_set_3track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4D, 0x47});
}

// Leave the card reader mode.
ZILT_API int zilt_cmd_cancel_track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x04});
}

// Enter the smart card reading mode.
ZILT_API int zilt_cmd_selecting_mode_of_reading_smart_card(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4E});
}

// Select a smart card operating mode.
ZILT_API int zilt_cmd_selecting_mode_of_operate_smart_card(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4E, n});
}

// Leave the smart card reading mode.
ZILT_API int zilt_cmd_cancel_the_mode_of_read_smart_card(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x7E, 0x04, 0x7E});
}

// Ask the smart card for 8 random bytes.
ZILT_API int zilt_cmd_get_random_data_from_smart_card(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4E, 0x13, 0x00, 0x00, 0x05, 0x00, 0x84, 0x00, 0x00, 0x08});
}

// Select a file on the smart card by its name.
ZILT_API int zilt_cmd_smart_card_select_file(uint32_t flags, const uint8_t *name, int k, uint8_t *buf, uint32_t size,
                                             uint32_t *pos)
{
    // The APDU length (k + 6) travels in one byte, so a name is at most 249 bytes.
    const uint64_t n = count_of(k);
    bool valid = in_range(k, 0, 249) && (name != nullptr || k == 0);
    return emit(flags, buf, size, pos, n + 12, valid, [&](uint8_t *p) {
        const uint8_t head[] = {0x1B, 0x4E, 0x15, 0x00, 0x00, lo(k + 6), 0x00, 0xA4, 0x04, 0x00, lo(k)};
        std::memcpy(p, head, sizeof head);
        if (n)
            std::memcpy(p + sizeof head, name, n);
        p[sizeof head + n] = 0x00;
    });
}

// Fetch the smart card's pending response.
ZILT_API int zilt_cmd_smart_card_get_response(uint32_t flags, uint8_t le, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xC0, 0x00, 0x00, 0x00, le});
}

// Read a record of a smart card file.
ZILT_API int zilt_cmd_smart_card_read_record(uint32_t flags, uint8_t p1, uint8_t p2, uint8_t le, uint8_t *buf, uint32_t size,
                                             uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4E, 0x15, 0x00, 0x00, 0x06, 0x00, 0xB2, p1, p2, 0x00, le});
}

// Reset the encrypted head.
ZILT_API int zilt_cmd_eh_reset(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x38});
}

// Restore the encrypted head's default configuration.
ZILT_API int zilt_cmd_eh_set_default_configuration(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x18});
}

// Ask the encrypted head for its attestation challenge.
ZILT_API int zilt_cmd_eh_request_attestation_data(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x52, 0x74});
}

// Select the encryption type of the head.
ZILT_API int zilt_cmd_eh_set_encryption_type(uint32_t flags, uint8_t t, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x58, 0x01, t}, nullptr, 0, one_of(t, {'0', '1'}));
}

// Turn the head's encryption off or on.
ZILT_API int zilt_cmd_eh_enable(uint32_t flags, uint8_t e, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x1A, 0x01, e}, nullptr, 0, one_of(e, {'0', '1'}));
}

// Select the encryption mode of the head.
ZILT_API int zilt_cmd_eh_set_encryption_mode(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x4C, 0x01, m}, nullptr, 0, one_of(m, {'0', '1', '2'}));
}

// Ask the head to return the data of all tracks.
ZILT_API int zilt_cmd_eh_return_all_track_data(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x85, 0x01, 0x31});
}

// Have the head encrypt the data of all tracks.
ZILT_API int zilt_cmd_eh_set_encryption_all_track(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x84, 0x01, 0x0F});
}

// Answer the head's attestation challenge; the frame goes out twice.
ZILT_API int zilt_cmd_eh_send_attestation_data(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size,
                                               uint32_t *pos)
{
    return eh_frame(flags, buf, size, pos, {0x53, 0x74, 0x08}, data, k, k == 8, 2);
}

} // extern "C"
