/* libzilt: printer commands, model catalogue, error texts and text helpers
   for zilt thermal printers. Including this header gives the whole API. */
#ifndef ZILT_H
#define ZILT_H

#include <zilt/types.h>
#include <zilt/error.h>
#include <zilt/text.h>
#include <zilt/model.h>
#include <zilt/cmd.h>
#include <zilt/cmd_print.h>
#include <zilt/cmd_text.h>
#include <zilt/cmd_position.h>
#include <zilt/cmd_image.h>
#include <zilt/cmd_status.h>
#include <zilt/cmd_barcode.h>
#include <zilt/cmd_mechanism.h>
#include <zilt/cmd_card.h>
#include <zilt/trace.h>

#endif
