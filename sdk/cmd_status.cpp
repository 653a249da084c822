// Status requests, real-time commands and the decoders of their replies.
// The library only builds requests and reads reply bytes the caller hands
// it; talking to the printer is the caller's business.
#include "emit.hpp"

#include <cstdlib>
#include <cstring>

using namespace zilt;

namespace {

// Builds the requests that ask a printer for its status, identity or version, along with a few
// real-time commands, and decodes the bytes that come back. Nothing is kept between calls, so the
// caller must remember which request, and which n, a reply belongs to and pick the decoder by it.
// The status decoders set only the entries of the caller's array that their reply covers, up to
// index 7, and leave the others as they were.
constexpr bool bit(uint8_t v, int n) { return (v >> n) & 1; }
constexpr bool both(uint8_t v, int a, int b) { return bit(v, a) && bit(v, b); }

// Receipt version replies read "_1.20.3 text"; the numbers end at '.', '.', ' '.
int parse_receipt_version(char *reply, int *numbers, int last)
{
    // strnlen() looks at no more than 65 bytes, so a reply of 64 characters passes and a longer or
    // unended one is refused without reading on.
    if (reply == nullptr || reply[0] != '_' || strnlen(reply, 65) > 64)
        return ZILT_ERR_VERSION_REPLY;
    if (numbers == nullptr)
        return ZILT_ERR_PARAM;
    char *text = reply + 1;
    for (int i = 0; i < 3; ++i) {
        char *sep = std::strchr(text, i < 2 ? '.' : ' ');
        // Ending the part at its separator changes the caller's buffer: after "_1.20.3 text" has
        // given 1, 20 and 3, a second call finds only "_1" and stores nothing.
        if (sep != nullptr) {
            *sep = '\0';
            long v = std::strtol(text, nullptr, 10);
            if (v > 254)
                return ZILT_SUCCESS;
            numbers[i] = static_cast<int>(v);
            text = sep + 1;
        }
        // Tested after the store, so last is the index of the last part wanted: 0 reads one
        // number, 2 reads all three.
        if (i >= last)
            break;
    }
    return ZILT_SUCCESS;
}

} // namespace

extern "C" {

ZILT_API int zilt_cmd_transmit_printer_version(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // ESC/POS is tested first, so it wins when flags carry more than one class.
    if (escpos(flags))
        return emit_bytes(true, buf, size, pos, {GS, 'I', 'A'});
    if (flags & ZILT_CLASS_THIRD_SET)
        return emit_bytes(true, buf, size, pos, {ESC, '#', '*', 0x0A, 0x00});
    return emit_bytes(tspl(flags), buf, size, pos, {'Z', 'Z', 'Z', 'G', 'E', 'T', 'V', 'E', 'R', 'S', 'I', 'O', 'N'});
}

ZILT_API int zilt_cmd_usb_ctl(uint32_t flags, int type, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    bool served = escpos(flags) && (flags & ZILT_CLASS_USBCTRL);
    // Type 2 sends RS DLE EOT and type 1 sends RS RS RS. Other types would build the second form
    // too, but one_of() refuses them before the write.
    return emit_bytes(served, buf, size, pos, {RS, type == 2 ? DLE : RS, type == 2 ? EOT : RS},
                      one_of(type, {1, 2}));
}

ZILT_API int zilt_cmd_transmit_real_time_status(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {DLE, EOT, n}, one_of(n, {1, 2, 3, 4, 7}));
}

ZILT_API int zilt_cmd_transmit_peripheral_device_status(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'u'});
}

ZILT_API int zilt_cmd_transmit_paper_sensor_status(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'v'});
}

ZILT_API int zilt_cmd_enable_disable_ASB(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, 'a', n});
}

ZILT_API int zilt_cmd_transmit_status(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // Accepts 1, 2, '1' and '2' (49 and 50), so lo(n) loses nothing of an accepted n.
    return emit(flags, buf, size, pos, {GS, 'r', lo(n)}, number_or_digit(n, 1, 2));
}

ZILT_API int zilt_cmd_send_real_time_request_to_printer(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {DLE, ENQ, n}, one_of(n, {1, 2}));
}

ZILT_API int zilt_cmd_generate_pulse_in_real_time(uint32_t flags, uint8_t m, int t, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The pulse time counts in 100 ms steps; callers may also give it a hundredfold.
    int steps = t > 100 ? t / 100 : t;
    // The range test sees the steps, not t: 250 becomes 2 and passes, 900 becomes 9 and is
    // refused.
    return emit(flags, buf, size, pos, {DLE, DC4, 0x01, m, lo(steps)}, in_range(steps, 1, 8));
}

ZILT_API int zilt_cmd_execute_power_off_sequence(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {DLE, DC4, 0x02, 0x01, 0x08});
}

ZILT_API int zilt_cmd_transmit_specified_status_in_real_time(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size,
                                                             uint32_t *pos)
{
    return emit(flags, buf, size, pos, {DLE, DC4, 0x07, m}, one_of(m, {1, 5}));
}

ZILT_API int zilt_cmd_clear_buffer(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {DLE, DC4, 0x08, 0x01, 0x03, 0x14, 0x01, 0x06, 0x02, 0x08});
}

// count goes into the command, while k alone decides how much data is copied, so count = 3 goes
// with k = 2.
ZILT_API int zilt_cmd_enable_real_time_command(uint32_t flags, uint8_t count, const uint8_t *data, uint8_t k, uint8_t *buf,
                                               uint32_t size, uint32_t *pos)
{
    // The function byte 20 is the first of the count parameter bytes.
    return emit_data(flags, buf, size, pos, {GS, '(', 'D', count, 0x00, 0x14}, data, k, one_of(count, {3, 5}));
}

ZILT_API int zilt_cmd_transmit_printer_id(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, 'I', n}, number_or_digit(n, 1, 3));
}

ZILT_API int zilt_cmd_parse_real_time_status(uint32_t flags, uint8_t n, uint8_t reply, uint8_t *status)
{
    // A valid reply has bits 1 and 4 set and bits 0 and 7 clear. The first byte of an ASB reply
    // must have bit 1 clear, which keeps the two apart.
    if (!escpos(flags) || !in_range(n, 1, 4) || (reply & 0x93) != 0x12)
        return ZILT_ERR_PARAM;
    if (status == nullptr)
        return ZILT_SUCCESS;
    // n = 3 passes the tests above but sets no entry.
    if (n == 1)
        status[4] = bit(reply, 3);
    else if (n == 2)
        status[5] = bit(reply, 2);
    else if (n == 4) {
        // Both bits of a pair must be set: reply 0x1E sets entry 6 to 1 and entry 7 to 0.
        status[6] = both(reply, 2, 3);
        status[7] = both(reply, 5, 6);
    }
    return ZILT_SUCCESS;
}

ZILT_API int zilt_cmd_parse_ASB_status(uint32_t flags, const uint8_t *reply, uint8_t *status)
{
    if (!escpos(flags) || reply == nullptr)
        return ZILT_ERR_PARAM;
    // Needs four readable bytes. Only the first has bit 4 set, so a reply read from its second,
    // third or fourth byte is refused here.
    if ((reply[0] & 0x93) != 0x10 || (reply[1] & 0x90) || (reply[2] & 0x90) || (reply[3] & 0x90))
        return ZILT_ERR_PARAM;
    if (status != nullptr) {
        status[4] = bit(reply[0], 3);
        status[5] = bit(reply[0], 5);
        status[6] = both(reply[2], 0, 1);
        status[7] = both(reply[2], 2, 3);
    }
    return ZILT_SUCCESS;
}

ZILT_API int zilt_cmd_parse_transmit_status(uint32_t flags, uint8_t n, uint8_t reply, uint8_t *status)
{
    // Unlike the request, n must be the plain number here: '1' (49) is refused.
    if (!escpos(flags) || !in_range(n, 1, 2) || (reply & 0x90) || status == nullptr)
        return ZILT_ERR_PARAM;
    if (n == 1) {
        status[6] = both(reply, 0, 1);
        status[7] = both(reply, 2, 3);
    } else {
        status[7] = bit(reply, 0);
    }
    return ZILT_SUCCESS;
}

ZILT_API int zilt_cmd_parse_status2(uint32_t flags, uint8_t reply, uint8_t *status)
{
    if (!escpos(flags) || status == nullptr)
        return ZILT_ERR_PARAM;
    // Flags 2 to 5 keep the masked bit values, not 1.
    status[0] = !bit(reply, 5);
    // Entries 0 and 1 are inverted, so reply 0x0C gives 1, 1, 4, 0, 8, 0 for entries 0 to 5.
    status[1] = !bit(reply, 1);
    status[2] = reply & 0x04;
    status[3] = reply & 0x01;
    status[4] = reply & 0x08;
    status[5] = reply & 0x10;
    return ZILT_SUCCESS;
}

ZILT_API int zilt_cmd_parse_printer_version(uint32_t flags, char *reply, int *numbers, int last)
{
    if (escpos(flags))
        return parse_receipt_version(reply, numbers, last);
    if (flags & ZILT_CLASS_THIRD_SET)
        return ZILT_SUCCESS;
    if (!tspl(flags))
        return ZILT_ERR_MODEL_TYPE;
    // Label printers answer the three numbers as signed bytes.
    if (reply == nullptr || numbers == nullptr)
        return ZILT_ERR_PARAM;
    for (int i = 0; i < 3; ++i) {
        // The cast makes a byte of 0xFF read as -1 whether or not plain char is signed.
        numbers[i] = static_cast<int8_t>(reply[i]);
        if (i >= last)
            break;
    }
    return ZILT_SUCCESS;
}

} // extern "C"
