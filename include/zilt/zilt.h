/* libzilt: printer commands, model catalogue, error texts and text helpers
   for zilt thermal printers. Including this header gives the whole API.

   Threads: every function may be called from any number of threads at
   once, except the trace functions of trace.h, which belong to one thread.
   The command builders, parsers and creators touch only what the caller
   hands them; the catalogue, the by-id query cache and the message texts
   are shared and never change once built; the last error is kept per
   thread; a2w and w2a convert in the calling thread's locale and never
   change the locale of the process. A record or buffer shared between
   threads is the caller's to guard. */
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
