// The system's CUPS around our filter: private ServerBin folders, the
// system's own tools as child processes, documents to print, and the
// decoded printer stream.
//
// What is under test comes from the build, or from an installed driver:
//   ZILT_CUPS_INSTALLED=1  the driver as installed under /usr (the .deb): the
//                      system's ServerBin and cups-driverd's own model folders
//   ZILT_CUPS_FILTER   another rastertozilt binary to copy into a private ServerBin
#pragma once

#include "decode.h"
#include "support.h"

#include <string>
#include <vector>

namespace zc {

// Filter and PPD folder under test.
struct driver {
    std::string filter;
    std::string ppd_dir;
    bool installed = false;  // filter and PPDs where the system's CUPS looks
};
const driver &under_test();

// Path of the shipped PPD whose *ModelName is `model`; empty when none.
std::string ppd_for(const std::string &model);
// Every shipped PPD file name (not the path).
std::vector<std::string> shipped_ppds();

// Default page size of a PPD in points.
struct page_size {
    double width = 0, length = 0;
};
page_size default_page(const std::string &ppd);

// A child process run to its end.
struct ran {
    int status = -1;           // exit status, -1 when killed or not started
    std::string out, err;
};
// Run argv with the current environment (plus `env` entries "K=V"), feeding
// nothing on standard input; killed after `timeout_s` seconds.
ran run(const std::vector<std::string> &argv, const std::vector<std::string> &env = {}, int timeout_s = 60);

// A fresh folder under /tmp that everyone may read and enter (the scheduler's
// filters run as lp); removed with everything in it when the object goes.
struct temp_folder {
    std::string path;
    temp_folder();
    ~temp_folder();
    temp_folder(const temp_folder &) = delete;
    temp_folder &operator=(const temp_folder &) = delete;
};

// ServerBin under `dir`: the system's backends, drivers and filters by
// symbolic link, and our filter copied in as CUPS requires (root, 0755).
// Returns the folder; for an installed driver, the system's ServerBin.
std::string make_server_bin(const std::string &dir);

// Documents, drawn on a page of the given size in points: a black bar across
// the whole width from 10 to 30 pt below the top edge, and a block over the
// left half from 50 to 80 pt below it. Ink is nowhere else.
void write_pdf(const std::string &path, page_size page);
// The same drawing as a PNG of page / 72 * 203 pixels each way.
void write_png(const std::string &path, page_size page);
// A short plain-text receipt.
void write_text(const std::string &path);

// Dot row of a point distance below the top of the page, at 203 dpi.
int dots(double points);

// The stream decoded for the model of a PPD.
zilt::render::Result decode_for(const std::string &ppd, const std::string &stream);
// Ink on row y of a picture between x0 and x1 (exclusive); rows past the
// picture hold none.
int ink_in_row(const zilt::render::Picture &pic, int y, int x0, int x1);
// Picture of the whole paper: the receipt strip, or the first label.
const zilt::render::Picture *paper(const zilt::render::Result &r);
// Marks of a picture with this label prefix ("DRAWER 0"), in paper order.
std::vector<zilt::render::Mark> marks(const zilt::render::Picture &pic, const std::string &prefix);
// Last paper row that has ink; -1 for a blank picture.
int last_inked_row(const zilt::render::Picture &pic);

// Runs of consecutive inked rows: lines of text, bars of a drawing.
int ink_bands(const zilt::render::Picture &pic);
// Check the paper against the drawing of write_pdf / write_png.
void expect_drawing(const zilt::render::Picture &pic);

}  // namespace zc
