/* Card reader, smart card and encrypted head commands.
 *
 * The builders only write commands for the magnetic card reader, the smart
 * card reader and the encrypting magnetic head; reading card data and
 * replies from the printer is the caller's business.
 *
 * Smart card commands travel as ESC N fn 00 00 L and an ISO/IEC 7816-4
 * command APDU of L bytes. Encrypted head commands travel in the frame
 * ESC M S 00 n STX body ETX check, where n counts STX through the check byte
 * and check is the XOR of STX through ETX.
 */
#ifndef ZILT_CMD_CARD_H
#define ZILT_CMD_CARD_H

#include <zilt/types.h>
#include <zilt/error.h>

ZILT_BEGIN_DECLS

/* Magnetic card reader. */

/* Read track 1 of the next card swiped (ESC M C). */
ZILT_API int zilt_cmd_set_1track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Read track 2 of the next card swiped (ESC M D). */
ZILT_API int zilt_cmd_set_2track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Read tracks 1 and 2 of the next card swiped (ESC M E). */
ZILT_API int zilt_cmd_set_1_2track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Read tracks 1, 2 and 3 of the next card swiped (ESC M F). */
ZILT_API int zilt_cmd_set_123track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Read track 3 of the next card swiped (ESC M G). */
ZILT_API int zilt_cmd_set_3track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Leave the card reader mode (EOT). */
ZILT_API int zilt_cmd_cancel_track_card_reader_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);

/* Smart card. */

/* Enter the smart card reading mode (ESC N). */
ZILT_API int zilt_cmd_selecting_mode_of_reading_smart_card(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select smart card operating mode n (ESC N n). */
ZILT_API int zilt_cmd_selecting_mode_of_operate_smart_card(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Leave the smart card reading mode (~ EOT ~). */
ZILT_API int zilt_cmd_cancel_the_mode_of_read_smart_card(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Ask the card for 8 random bytes (GET CHALLENGE). */
ZILT_API int zilt_cmd_get_random_data_from_smart_card(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select the card file by its name of k bytes, 0 to 249 (SELECT). */
ZILT_API int zilt_cmd_smart_card_select_file(uint32_t flags, const uint8_t *name, int k, uint8_t *buf, uint32_t size,
                                             uint32_t *pos);
/* Fetch le bytes of the card's pending response (GET RESPONSE). */
ZILT_API int zilt_cmd_smart_card_get_response(uint32_t flags, uint8_t le, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Read record p1 of the file referenced by p2, le bytes expected (READ RECORD). */
ZILT_API int zilt_cmd_smart_card_read_record(uint32_t flags, uint8_t p1, uint8_t p2, uint8_t le, uint8_t *buf, uint32_t size,
                                             uint32_t *pos);

/* Encrypted magnetic head. */

/* Reset the encrypted head. */
ZILT_API int zilt_cmd_eh_reset(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Restore the head's default configuration. */
ZILT_API int zilt_cmd_eh_set_default_configuration(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Ask the head for its attestation challenge. */
ZILT_API int zilt_cmd_eh_request_attestation_data(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select the encryption type, t '0' or '1'. */
ZILT_API int zilt_cmd_eh_set_encryption_type(uint32_t flags, uint8_t t, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Disable ('0') or enable ('1') encryption. */
ZILT_API int zilt_cmd_eh_enable(uint32_t flags, uint8_t e, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Select the encryption mode, m '0' to '2'. */
ZILT_API int zilt_cmd_eh_set_encryption_mode(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Ask the head to return the data of all tracks. */
ZILT_API int zilt_cmd_eh_return_all_track_data(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Encrypt the data of all tracks. */
ZILT_API int zilt_cmd_eh_set_encryption_all_track(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos);
/* Answer the attestation challenge with k = 8 data bytes; the frame is sent twice. */
ZILT_API int zilt_cmd_eh_send_attestation_data(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size,
                                               uint32_t *pos);

ZILT_END_DECLS

#endif
