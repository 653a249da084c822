// Status requests, real-time commands and the decoders of their replies.
// The library only builds requests and reads reply bytes the caller hands
// it; talking to the printer is the caller's business.
#include "emit.hpp"

#include <cstdlib>
#include <cstring>

using namespace zilt;

namespace {

constexpr bool bit(uint8_t v, int n) { return (v >> n) & 1; }
constexpr bool both(uint8_t v, int a, int b) { return bit(v, a) && bit(v, b); }

// Fixed bytes for a builder that decides for itself which command sets serve it.
int emit_fixed(bool served, uint8_t *buf, uint32_t size, uint32_t *pos, bytes cmd, bool valid = true)
{
    return emit_with(served, buf, size, pos, cmd.size(), valid, [&](uint8_t *p) { std::memcpy(p, cmd.begin(), cmd.size()); });
}

// Receipt version replies read "_1.20.3 text"; the numbers end at '.', '.', ' '.
int parse_receipt_version(char *reply, int *numbers, int last)
{
    if (reply == nullptr || reply[0] != '_' || strnlen(reply, 65) > 64)
        return ZILT_ERR_VERSION_REPLY;
    if (numbers == nullptr)
        return ZILT_ERR_PARAM;
    char *text = reply + 1;
    for (int i = 0; i < 3; ++i) {
        char *sep = std::strchr(text, i < 2 ? '.' : ' ');
        if (sep != nullptr) {
            *sep = '\0';
            long v = std::strtol(text, nullptr, 10);
            if (v > 254)
                return ZILT_SUCCESS;
            numbers[i] = static_cast<int>(v);
            text = sep + 1;
        }
        if (i >= last)
            break;
    }
    return ZILT_SUCCESS;
}

} // namespace

extern "C" {

// Ask the printer for its firmware version in the command set it speaks.
ZILT_API int zilt_cmd_transmit_printer_version(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    if (escpos(flags))
        return emit_fixed(true, buf, size, pos, {0x1D, 0x49, 0x41});
    if (flags & ZILT_CLASS_THIRD_SET)
        return emit_fixed(true, buf, size, pos, {0x1B, 0x23, 0x2A, 0x0A, 0x00});
    return emit_fixed(tspl(flags), buf, size, pos, {'Z', 'Z', 'Z', 'G', 'E', 'T', 'V', 'E', 'R', 'S', 'I', 'O', 'N'});
}

// Send a USB control sequence to printers that take one.
ZILT_API int zilt_cmd_usb_ctl(uint32_t flags, int type, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    bool served = escpos(flags) && (flags & ZILT_CLASS_USBCTRL);
    return emit_fixed(served, buf, size, pos, {0x1E, uint8_t(type == 2 ? 0x10 : 0x1E), uint8_t(type == 2 ? 0x04 : 0x1E)},
                      one_of(type, {1, 2}));
}

// Ask at once for one of the real-time status bytes.
ZILT_API int zilt_cmd_transmit_real_time_status(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x10, 0x04, n}, one_of(n, {1, 2, 3, 4, 7}));
}

// Ask for the peripheral device status.
ZILT_API int zilt_cmd_transmit_peripheral_device_status(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x75});
}

// Ask for the paper sensor status.
ZILT_API int zilt_cmd_transmit_paper_sensor_status(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x76});
}

// Choose the events the printer reports by itself (automatic status back).
ZILT_API int zilt_cmd_enable_disable_ASB(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x61, n});
}

// Ask for the paper sensor or drawer connector status.
ZILT_API int zilt_cmd_transmit_status(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x72, lo(n)}, one_of(n, {1, 2, 49, 50}));
}

// Ask the printer at once to recover from an error.
ZILT_API int zilt_cmd_send_real_time_request_to_printer(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x10, 0x05, n}, one_of(n, {1, 2}));
}

// Pulse a cash drawer pin at once.
ZILT_API int zilt_cmd_generate_pulse_in_real_time(uint32_t flags, uint8_t m, int t, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The pulse time counts in 100 ms steps; callers may also give it a hundredfold.
    int steps = t > 100 ? t / 100 : t;
    return emit(flags, buf, size, pos, {0x10, 0x14, 0x01, m, lo(steps)}, in_range(steps, 1, 8));
}

// Run the printer's power-off sequence.
ZILT_API int zilt_cmd_execute_power_off_sequence(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x10, 0x14, 0x02, 0x01, 0x08});
}

// Ask at once for the basic or extended status.
ZILT_API int zilt_cmd_transmit_specified_status_in_real_time(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size,
                                                             uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x10, 0x14, 0x07, m}, one_of(m, {1, 5}));
}

// Clear the printer's receive and print buffers.
ZILT_API int zilt_cmd_clear_buffer(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x10, 0x14, 0x08, 0x01, 0x03, 0x14, 0x01, 0x06, 0x02, 0x08});
}

// Enable or disable the real-time commands.
ZILT_API int zilt_cmd_enable_real_time_command(uint32_t flags, uint8_t count, const uint8_t *data, uint8_t k, uint8_t *buf,
                                               uint32_t size, uint32_t *pos)
{
    // The function byte 20 is the first of the count parameter bytes.
    return emit_data(flags, buf, size, pos, {0x1D, 0x28, 0x44, count, 0x00, 0x14}, data, k, one_of(count, {3, 5}));
}

// Ask for the printer's model, type or version ID.
ZILT_API int zilt_cmd_transmit_printer_id(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x49, n}, one_of(n, {1, 2, 3, 49, 50, 51}));
}

// Decode a real-time status byte into the offline, cover and paper flags.
ZILT_API int zilt_cmd_parse_real_time_status(uint32_t flags, uint8_t n, uint8_t reply, uint8_t *status)
{
    if (!escpos(flags) || !in_range(n, 1, 4) || (reply & 0x93) != 0x12)
        return ZILT_ERR_PARAM;
    if (status == nullptr)
        return ZILT_SUCCESS;
    if (n == 1)
        status[4] = bit(reply, 3);
    else if (n == 2)
        status[5] = bit(reply, 2);
    else if (n == 4) {
        status[6] = both(reply, 2, 3);
        status[7] = both(reply, 5, 6);
    }
    return ZILT_SUCCESS;
}

// Decode the four automatic status back bytes.
ZILT_API int zilt_cmd_parse_ASB_status(uint32_t flags, const uint8_t *reply, uint8_t *status)
{
    if (!escpos(flags) || reply == nullptr)
        return ZILT_ERR_PARAM;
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

// Decode the paper sensor or drawer connector status byte.
ZILT_API int zilt_cmd_parse_transmit_status(uint32_t flags, uint8_t n, uint8_t reply, uint8_t *status)
{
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

// Decode a printer status byte into flags 0 to 5.
ZILT_API int zilt_cmd_parse_status2(uint32_t flags, uint8_t reply, uint8_t *status)
{
    if (!escpos(flags) || status == nullptr)
        return ZILT_ERR_PARAM;
    // Flags 2 to 5 keep the masked bit values, not 1.
    status[0] = !bit(reply, 5);
    status[1] = !bit(reply, 1);
    status[2] = reply & 0x04;
    status[3] = reply & 0x01;
    status[4] = reply & 0x08;
    status[5] = reply & 0x10;
    return ZILT_SUCCESS;
}

// Read the firmware version numbers from the printer's reply.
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
        numbers[i] = static_cast<int8_t>(reply[i]);
        if (i >= last)
            break;
    }
    return ZILT_SUCCESS;
}

} // extern "C"
