// The printers the app drives: one driver per catalogue identity, with what
// the web pages, media lists and job callbacks need to know about it.
#pragma once

#include <string>
#include <vector>

#include <zilt/model.h>

namespace zilt::app {

// One roll or label stock the printer takes, as a PWG media name.
struct media_size {
    std::string pwg;   // "oe_80mm-roll_72x3000mm"
    int width_mm100;   // hundredths of millimetres
    int length_mm100;
};

struct model {
    std::string driver;        // "zilt-rk310": the identity in lower case, blanks as dashes
    std::string description;   // "ZILT RK310 Receipt Printer"
    std::string identity;      // "ZILT RK310", what the engine looks the profile up by
    std::string maker;         // first word of the identity
    std::string name;          // catalogue model name, "RK310"
    std::string device_id;     // IEEE-1284 device ID offered for matching
    int32_t printer_class = 0; // class word (id << 16 | capability bits)
    int width_dots = 0;        // print head width
    bool label = false;        // takes TSPL only
    bool cutter = false;
    bool drawer = false;
    bool beeper = false;
    int darkness_levels = 0;   // density steps the printer knows (8 receipt, 16 label)
    std::vector<media_size> media;
    int default_media = 0;     // index into media
};

// Every driver, in catalogue order; built once.
const std::vector<model> &models();
// The driver of a name, or nullptr.
const model *find_model(const std::string &driver);
// The driver for an IEEE-1284 device ID (MFG and MDL or MODEL), or nullptr:
// the identity "MFG MDL" first, then the model name alone.
const model *match_device_id(const char *device_id);

} // namespace zilt::app
