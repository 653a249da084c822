// Output rendering: the printer commands of receipt bands, feeds, cuts,
// job settings and the label command sequence.
#pragma once

#include <cstdint>

#include <zilt/error.h>

#include "devmode.h"
#include "util.h"

// Every output routine builds its commands at the start of a private
// command buffer of this size.
constexpr unsigned PRINT_CMD_SIZE = 255;

// Word the finished trace lines give a result code.
inline const char *print_result_text(int rc) { return rc == 0 ? "success." : "fail!"; }

// Build one command with `build(buffer, size, &pos)` into this thread's
// command buffer, send it when the builder took it, and trace
// "-<name> finished(code) success." or "fail!"; returns the builder's code.
template <class Build>
int send_one(const zilt_dev_t *prt, const char *name, Build build)
{
    thread_local uint8_t cmd[PRINT_CMD_SIZE];
    uint32_t pos = 0;
    int rc = build(cmd, PRINT_CMD_SIZE, &pos);
    if (rc == ZILT_SUCCESS)
        printer_write(prt, cmd, pos);
    trace("-%s finished(%d) %s\n", name, rc, print_result_text(rc));
    return rc;
}

// Receipt bands and paper movement.
// Print a run of dot rows as image bands narrowed to their inked width.
int print_dotline(zilt_dev_t *prt, const unsigned char *pData, int dwWidthBytes, int dwHeight);
// Feed the paper over blank dot rows.
int print_blank(zilt_dev_t *prt, int blank_counter);
// Cut the paper at the current position.
int print_cut_page(zilt_dev_t *prt);
// Move the paper to the start of the next ticket.
int print_position_next_ticket(zilt_dev_t *prt);

// Receipt job settings and actions; each sends one command and returns the
// builder's code (nothing is sent for a refused value).
// Set the print speed level.
int printer_set_speed(zilt_dev_t *prt);
// Set the print density level.
int printer_set_density(zilt_dev_t *prt);
// Set the line spacing.
int printer_set_linespacing(zilt_dev_t *prt);
// Sound the beeper.
int print_beep(zilt_dev_t *prt);
// Kick the cash drawer on pin 0 (drawer 1) or pin 1 (drawer 2).
int print_open_drawer(zilt_dev_t *prt, int pinNumber);
// Print the logo stored in the printer.
int print_logo(zilt_dev_t *prt);
// Justify the stored logo left, centred or right.
int printer_set_align(zilt_dev_t *prt);
// Justify the following output at the left edge again (after the logo).
int printer_reset_align(zilt_dev_t *prt);

// The label (TSPL) commands are declared in print_label.h.
