// PDF jobs sent straight to the app: Ghostscript draws each page in grey at
// 203 dpi on the job's media, and the driver's raster callbacks print it
// dithered, as PAPPL does for PNG and JPEG.
#include "pdf.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zilt::app {
namespace {

// Pages of a PDF file from pdfinfo; 0 when it cannot tell.
unsigned page_count(const char *file)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return 0;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execlp("pdfinfo", "pdfinfo", "--", file, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
    size_t at = text.find("\nPages:");
    if (text.rfind("Pages:", 0) == 0)
        at = 0;
    else if (at != std::string::npos)
        ++at;
    return at == std::string::npos ? 0 : static_cast<unsigned>(std::strtoul(text.c_str() + at + 6, nullptr, 10));
}

// Read exactly n bytes; false at the end of the stream.
bool read_all(int fd, unsigned char *p, size_t n)
{
    while (n > 0) {
        ssize_t r = read(fd, p, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// The header of one PGM page from Ghostscript: "P5", a comment line, the
// width, height and maximum value, each ended by one blank.
bool read_pgm_header(int fd, unsigned *w, unsigned *h)
{
    std::string tokens[4];
    int t = 0;
    bool comment = false;
    char c;
    while (t < 4) {
        if (read(fd, &c, 1) != 1)
            return false;
        if (comment) {
            comment = c != '\n';
        } else if (c == '#') {
            comment = true;
        } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            if (!tokens[t].empty())
                ++t;
        } else if (tokens[t].size() < 16) {
            tokens[t] += c;
        } else {
            return false;
        }
    }
    if (tokens[0] != "P5" || tokens[3] != "255")
        return false;
    *w = static_cast<unsigned>(std::strtoul(tokens[1].c_str(), nullptr, 10));
    *h = static_cast<unsigned>(std::strtoul(tokens[2].c_str(), nullptr, 10));
    return *w > 0 && *h > 0 && *w <= 100000 && *h <= 100000;
}

// Print the document: every page Ghostscript draws.
bool print_pages(pappl_job_t *job, pappl_pr_options_t *o, pappl_device_t *device, const pappl_pr_driver_data_t &d,
                unsigned *page)
{
    const unsigned W = o->header.cupsWidth, H = o->header.cupsHeight, bpl = o->header.cupsBytesPerLine;
    // Turned pages are drawn on the media turned, then turned back onto it.
    const ipp_orient_t orient = o->orientation_requested;
    const bool sideways = orient == IPP_ORIENT_LANDSCAPE || orient == IPP_ORIENT_REVERSE_LANDSCAPE;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    std::string g = "-g" + std::to_string(sideways ? H : W) + "x" + std::to_string(sideways ? W : H);
    std::string r = "-r" + std::to_string(o->header.HWResolution[0]) + "x" + std::to_string(o->header.HWResolution[1]);
    std::string in = papplJobGetFilename(job);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execlp("gs", "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dNOINTERPOLATE", "-sDEVICE=pgmraw", r.c_str(), g.c_str(),
               "-dFIXEDMEDIA", "-dPDFFitPage", "-sOutputFile=-", "-f", in.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    bool ok = pid > 0;
    std::vector<unsigned char> gray, line(bpl);
    unsigned w = 0, h = 0;
    while (ok && read_pgm_header(out[0], &w, &h)) {
        gray.resize(static_cast<size_t>(w) * h);
        if (!read_all(out[0], gray.data(), gray.size()) || papplJobIsCanceled(job))
            break;
        ok = d.rstartpage_cb(job, o, device, *page);
        // The grey of the drawn page at a dot of the media, white outside it.
        auto at = [&](unsigned x, unsigned y) -> unsigned char {
            unsigned rx = x, ry = y;
            switch (orient) {
            case IPP_ORIENT_LANDSCAPE: // turned a quarter counter-clockwise
                rx = w - 1 - y;
                ry = x;
                break;
            case IPP_ORIENT_REVERSE_LANDSCAPE: // a quarter clockwise
                rx = y;
                ry = h - 1 - x;
                break;
            case IPP_ORIENT_REVERSE_PORTRAIT: // upside down
                rx = w - 1 - x;
                ry = h - 1 - y;
                break;
            default:
                break;
            }
            return rx < w && ry < h ? gray[static_cast<size_t>(ry) * w + rx] : 255;
        };
        for (unsigned y = 0; ok && y < H; ++y) {
            std::fill(line.begin(), line.end(), 0);
            for (unsigned x = 0; x < W; ++x)
                // Black always prints and white never, whatever the cell.
                if (at(x, y) <= std::min<int>(o->dither[y & 15][x & 15], 254))
                    line[x / 8] |= static_cast<unsigned char>(0x80 >> (x & 7));
            ok = d.rwriteline_cb(job, o, device, y, line.data());
        }
        ok = d.rendpage_cb(job, o, device, *page) && ok;
        papplJobSetImpressionsCompleted(job, 1);
        ++*page;
    }
    close(out[0]);
    int status = 0;
    if (pid > 0) {
        if (!ok)
            kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    if (ok && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Ghostscript could not read the PDF document.");
        ok = false;
    }
    return ok;
}

} // namespace

bool pdf_filter(pappl_job_t *job, pappl_device_t *device, void *)
{
    pappl_printer_t *printer = papplJobGetPrinter(job);
    pappl_pr_driver_data_t d;
    papplPrinterGetDriverData(printer, &d);
    unsigned pages = page_count(papplJobGetFilename(job));
    if (pages == 0) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The PDF document has no pages or cannot be read.");
        return false;
    }
    pappl_pr_options_t *o = papplJobCreatePrintOptions(job, pages, false);
    papplJobSetImpressions(job, static_cast<int>(pages));
    bool ok = d.rstartjob_cb(job, o, device);
    // The pages once; the driver has the engine print the copies.
    unsigned page = 0;
    ok = ok && print_pages(job, o, device, d, &page);
    ok = d.rendjob_cb(job, o, device) && ok;
    papplJobDeletePrintOptions(o);
    return ok;
}

} // namespace zilt::app
