// Receipt job settings and actions: speed, density, line spacing, beeper,
// cash drawers and the logo stored in the printer with its alignment.
#include "print.h"

#include <cstdint>

#include <zilt/cmd.h>

#include "job_state.h"
#include "printer_class.h"
#include "util.h"

// Set the print speed level.
int printer_set_speed(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    trace("+printer_set_speed(printer_class:%d) start.\n", o->printer_class);
    return send_one(prt, "printer_set_speed", [o](uint8_t *b, uint32_t s, uint32_t *p) {
        return zilt_cmd_select_the_print_speed(class_flags(o), low_byte(o->speed), b, s, p);
    });
}

// Set the print density level.
int printer_set_density(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    trace("+printer_set_density(printer_class:%d) start.\n", o->printer_class);
    return send_one(prt, "printer_set_density", [o](uint8_t *b, uint32_t s, uint32_t *p) {
        return zilt_cmd_select_the_print_density(class_flags(o), low_byte(o->density), b, s, p);
    });
}

// Set the line spacing.
int printer_set_linespacing(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    trace("+printer_set_linespacing(printer_class:%d) start.\n", o->printer_class);
    return send_one(prt, "printer_set_linespacing", [o](uint8_t *b, uint32_t s, uint32_t *p) {
        return zilt_cmd_set_line_spacing(class_flags(o), low_byte(o->linespacing), b, s, p);
    });
}

// Sound the beeper: beeptimes beeps of beepduration, beepinterval apart.
int print_beep(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    return send_one(prt, "print_beep", [o](uint8_t *b, uint32_t s, uint32_t *p) {
        return zilt_cmd_beep_integrated_beeper(class_flags(o), low_byte(o->beeptimes), low_byte(o->beepduration),
                                               low_byte(o->beepinterval), b, s, p);
    });
}

// Kick the cash drawer on pin 0 (drawer 1) or pin 1 (drawer 2).
int print_open_drawer(zilt_dev_t *prt, int pinNumber)
{
    // Pulse on and off time of the drawer kick.
    constexpr uint8_t PULSE = 80;
    const zilt_printer_option_t *o = prt->devoptions;
    return send_one(prt, "print_open_drawer", [o, pinNumber](uint8_t *b, uint32_t s, uint32_t *p) {
        return zilt_cmd_generate_pulse(class_flags(o), low_byte(pinNumber), PULSE, PULSE, b, s, p);
    });
}

// Print the logo stored in the printer under the key "0" + logo digit, at normal size.
int print_logo(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    prt->job->fed_since_ink = 0;  // the logo is printed ink
    return send_one(prt, "print_logo", [o](uint8_t *b, uint32_t s, uint32_t *p) {
        uint8_t key2 = static_cast<uint8_t>(low_byte(o->logoindex) + '0');
        return zilt_cmd_print_the_specified_NV_graphics_data_gmode(class_flags(o), '0', key2, 1, 1, b, s, p);
    });
}

// Justify the following output at the left edge again.
int printer_reset_align(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    return send_one(prt, "print_reset_align", [o](uint8_t *b, uint32_t s, uint32_t *p) {
        return zilt_cmd_select_justification(class_flags(o), 0, b, s, p);
    });
}

// Justify the stored logo: logoalign 1 left, 2 centred, 3 right.
int printer_set_align(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    return send_one(prt, "print_set_logo_align", [o](uint8_t *b, uint32_t s, uint32_t *p) {
        uint8_t n = static_cast<uint8_t>(low_byte(o->logoalign) - 1);
        return zilt_cmd_select_justification(class_flags(o), n, b, s, p);
    });
}
