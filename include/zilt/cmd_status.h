/* Status, real-time and version commands, status parsers.
 *
 * The builders write requests and real-time commands; the library never
 * reads from the printer. The parsers decode reply bytes the caller has read
 * into eight status flags or three firmware version numbers.
 *
 * Status flags (uint8_t status[8]): a parser writes only its own flags and
 * leaves the others as they were.
 *   0 status bit 5 clear        4 offline
 *   1 status bit 1 clear        5 cover open
 *   2 status bit 2 (0 or 4)     6 paper near end
 *   3 status bit 0 (0 or 1)     7 paper end
 */
#ifndef ZILT_CMD_STATUS_H
#define ZILT_CMD_STATUS_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* Requests and real-time commands. */

/* Ask for the firmware version (GS I A; ESC # * LF NUL on the third command
   set; "ZZZGETVERSION" on label printers). */
ZILT_API int zilt_cmd_transmit_printer_version(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* USB control sequence: type 1 RS RS RS, type 2 RS DLE EOT (needs class bit 0x1000). */
ZILT_API int zilt_cmd_usb_ctl(uint32_t flags, int type, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Ask for real-time status n: 1 printer, 2 offline cause, 3 error cause, 4 paper sensor, or 7 (DLE EOT). */
ZILT_API int zilt_cmd_transmit_real_time_status(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Ask for the peripheral device status (ESC u). */
ZILT_API int zilt_cmd_transmit_peripheral_device_status(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Ask for the paper sensor status (ESC v). */
ZILT_API int zilt_cmd_transmit_paper_sensor_status(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Enable or disable automatic status back for the events in mask n (GS a). */
ZILT_API int zilt_cmd_enable_disable_ASB(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Ask for status n: 1/49 paper sensor, 2/50 drawer kick connector (GS r). */
ZILT_API int zilt_cmd_transmit_status(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Real-time request n: 1 recover and restart, 2 recover and clear buffers (DLE ENQ). */
ZILT_API int zilt_cmd_send_real_time_request_to_printer(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Pulse drawer pin m at once for t × 100 ms; t 1 to 8, or 101 to 899 in hundredths (DLE DC4 1). */
ZILT_API int zilt_cmd_generate_pulse_in_real_time(uint32_t flags, uint8_t m, int t, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Run the power-off sequence (DLE DC4 2). */
ZILT_API int zilt_cmd_execute_power_off_sequence(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Ask at once for the specified status m: 1 basic, 5 extended (DLE DC4 7). */
ZILT_API int zilt_cmd_transmit_specified_status_in_real_time(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size,
                                                             uint32_t *pos);
/* Clear the receive and print buffers (DLE DC4 8). */
ZILT_API int zilt_cmd_clear_buffer(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Enable or disable real-time commands: count 3 or 5, the k = count - 1 bytes
   of data after the function byte (GS ( D fn 20). */
ZILT_API int zilt_cmd_enable_real_time_command(uint32_t flags, uint8_t count, const uint8_t *data, uint8_t k, uint8_t *buf,
                                               uint32_t size, uint32_t *pos);
/* Ask for printer ID n: 1/49 model, 2/50 type, 3/51 version (GS I). */
ZILT_API int zilt_cmd_transmit_printer_id(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);

/* Reply parsers. Each returns ZILT_ERR_PARAM for mode flags without bit 0x1
   and for a reply whose fixed bits are wrong. */

/* Decode the reply byte to DLE EOT n (n 1 to 4) into flags 4 to 7; status may be absent. */
ZILT_API int zilt_cmd_parse_real_time_status(uint32_t flags, uint8_t n, uint8_t reply, uint8_t *status);
/* Decode the four automatic status back bytes into flags 4 to 7; status may be absent. */
ZILT_API int zilt_cmd_parse_ASB_status(uint32_t flags, const uint8_t *reply, uint8_t *status);
/* Decode the reply byte to GS r n (n 1 or 2) into flags 6 and 7. */
ZILT_API int zilt_cmd_parse_transmit_status(uint32_t flags, uint8_t n, uint8_t reply, uint8_t *status);
/* Decode a printer status byte into flags 0 to 5. */
ZILT_API int zilt_cmd_parse_status2(uint32_t flags, uint8_t reply, uint8_t *status);
/* Read up to three version numbers (indexes 0 to last) from a version reply.
   Receipt printers answer "_major.minor.build text", which is split in place;
   label printers answer three bytes. Result 0, ZILT_ERR_MODEL_TYPE, or
   ZILT_ERR_VERSION_REPLY for a receipt reply that is absent, lacks the "_"
   or is longer than 64 characters. */
ZILT_API int zilt_cmd_parse_printer_version(uint32_t flags, char *reply, int *numbers, int last);

ZILT_END_DECLS

#endif
