/* Result codes of libzilt and their texts.

   Every library operation returns a signed 32-bit code: 0 for success, a
   negative library code for a failure. Positive codes are system error
   numbers (errno values) and get the system's own text. */
#ifndef ZILT_ERROR_H
#define ZILT_ERROR_H

#include <zilt/types.h>

#define ZILT_SUCCESS 0
#define ZILT_ERR_PARAM (-1)
#define ZILT_ERR_BUFFER (-2)
#define ZILT_ERR_MODEL_TYPE (-3)
#define ZILT_ERR_NOT_SUPPORTED (-4)
#define ZILT_ERR_HANDLE (-6)
#define ZILT_ERR_NOT_IMPLEMENTED (-7)
#define ZILT_ERR_UNKNOWN_MODEL (-8)
#define ZILT_ERR_NO_MEMORY (-9)
#define ZILT_ERR_NOT_TARGET (-10)
#define ZILT_ERR_ENVIRONMENT (-11)
#define ZILT_ERR_IMAGE_LOAD (-21)
#define ZILT_ERR_IMAGE_SIZE (-25)
#define ZILT_ERR_VERSION_REPLY (-30)   /* bad version reply; has no text of its own */
#define ZILT_ERR_PRINT (-100)
#define ZILT_ERR_DRIVER_DATA (-101)
#define ZILT_ERR_DRIVER_STATE (-102)

/* Ports: serial, parallel, network and USB. */
#define ZILT_ERR_IO (-300)
#define ZILT_ERR_IO_SETTING (-301)
#define ZILT_ERR_IO_NAME_TOO_LONG (-302)
#define ZILT_ERR_OS_VERSION (-304)
#define ZILT_ERR_IO_HANDLE (-308)
#define ZILT_ERR_IO_NOT_OPEN (-309)
#define ZILT_ERR_IO_ALREADY_OPEN (-310)
#define ZILT_ERR_IO_OPEN (-311)
#define ZILT_ERR_IO_GET_ATTR (-312)
#define ZILT_ERR_IO_SET_ATTR (-313)
#define ZILT_ERR_IO_WRITE (-321)
#define ZILT_ERR_IO_WRITE_TIMEOUT (-322)
#define ZILT_ERR_IO_READ (-331)
#define ZILT_ERR_IO_READ_TIMEOUT (-332)
#define ZILT_ERR_IO_FLUSH (-341)
#define ZILT_ERR_SERIAL_BAUDRATE (-351)
#define ZILT_ERR_NET_CONNECT (-352)
#define ZILT_ERR_SERIAL_HANDSHAKE (-361)
#define ZILT_ERR_USB_PATH (-371)
#define ZILT_ERR_USB_NOT_FOUND (-372)
#define ZILT_ERR_USB_BUSY (-373)

/* Magnetic card reader, smart card and encrypted head. */
#define ZILT_ERR_MSR_NOT_READY (-401)
#define ZILT_ERR_SCR_NOT_READY (-411)
#define ZILT_ERR_HEAD_ENCRYPT_SET (-501)
#define ZILT_ERR_HEAD_DECRYPT (-511)

/* The USB library's own results: -1101 - n carries its result -n
   (0 success to -12 not supported), -1200 its catch-all. */
#define ZILT_ERR_LIBUSB (-1100)
#define ZILT_LIBUSB_SUCCESS (-1101)
#define ZILT_ERR_LIBUSB_IO (-1102)
#define ZILT_ERR_LIBUSB_PARAM (-1103)
#define ZILT_ERR_LIBUSB_ACCESS (-1104)
#define ZILT_ERR_LIBUSB_NO_DEVICE (-1105)
#define ZILT_ERR_LIBUSB_NOT_FOUND (-1106)
#define ZILT_ERR_LIBUSB_BUSY (-1107)
#define ZILT_ERR_LIBUSB_TIMEOUT (-1108)
#define ZILT_ERR_LIBUSB_OVERFLOW (-1109)
#define ZILT_ERR_LIBUSB_PIPE (-1110)
#define ZILT_ERR_LIBUSB_INTERRUPTED (-1111)
#define ZILT_ERR_LIBUSB_NO_MEMORY (-1112)
#define ZILT_ERR_LIBUSB_NOT_SUPPORTED (-1113)
#define ZILT_ERR_LIBUSB_UNKNOWN (-1199)
#define ZILT_ERR_LIBUSB_OTHER (-1200)

/* Language selector of the message texts: 4 selects Chinese, any other
   value English. */
#define ZILT_LANG_ENGLISH 0
#define ZILT_LANG_CHINESE 4

ZILT_BEGIN_DECLS

/* The calling thread's last error: 0 when the thread starts, changed only
   by zilt_set_last_error in the same thread (no library operation sets
   it). */
ZILT_API int zilt_get_last_error(void);
/* Stores code as the last error and returns it. */
ZILT_API int zilt_set_last_error(int code);

/* Text of a result code as zero-terminated bytes at buffer + offset, in a
   room of size - offset bytes that is first cleared. Library texts are
   GBK-encoded (the English ones are ASCII but for a full-width colon in
   -1104 and -1105); codes without a text of their own get "Printer Unknown
   Error!". Positive codes get the system's text.
   Result: 0; ZILT_ERR_BUFFER when the text with its terminator does not fit
   (the room stays all zero), the buffer is absent or offset >= size;
   ZILT_ERR_PARAM for a negative offset; for a positive code whose system
   lookup fails, the error number the lookup reports. */
ZILT_API int zilt_format_error_ansi(int code, int language, char *buffer, int offset, int size);

/* Text of a result code as zero-terminated wide characters at
   buffer + offset. offset counts wide characters and size the bytes of the
   whole buffer, so the room is size / sizeof(wchar_t) - offset wide
   characters, first cleared. The texts read the same whatever the process
   locale; the locale is never changed.
   Result: 0; ZILT_ERR_BUFFER when the text with its terminator does not fit
   (the room stays all zero), the buffer is absent or there is no room;
   ZILT_ERR_PARAM for a negative offset or a text that cannot be converted;
   for a positive code whose system lookup fails, its error number. */
ZILT_API int zilt_format_error_wchar(int code, int language, wchar_t *buffer, int offset, int size);

ZILT_END_DECLS

#endif
