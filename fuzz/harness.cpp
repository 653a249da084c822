// The filter in-process: error() unwinds to the run instead of ending the
// process, and the raster stream and device object it held are released.
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

#include <cups/raster.h>

#include "devmode.h"

int zilt_filter_main(int argc, char *argv[]);

namespace {

// Thrown by the fuzzing build's error() in place of exit().
struct filter_exit {
    int status;
};

std::set<cups_raster_t *> live_rasters;
std::set<zilt_dev_t *> live_devices;

// Release what a run that ended in error() left open.
void release_leftovers()
{
    for (cups_raster_t *r : live_rasters)
        cupsRasterClose(r);
    live_rasters.clear();
    for (zilt_dev_t *d : live_devices)
        zilt_printer_dev_destroy(d);
    live_devices.clear();
}

std::string dir_path;
std::set<std::string> dir_files;

// Remove the process's files and directory when it ends.
void remove_work_dir()
{
    for (const std::string &f : dir_files)
        unlink(f.c_str());
    rmdir(dir_path.c_str());
}

// Private directory of the process's files.
const std::string &work_dir()
{
    if (dir_path.empty()) {
        char tmpl[] = "/tmp/zilt-fuzz-XXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        dir_path = tmpl;
        atexit(remove_work_dir);
    }
    return dir_path;
}

// A PPD text for a model of the catalogue, with two settings the job can read.
std::string ppd_text(const char *model)
{
    std::string m = model;
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"ZILTFUZZ.PPD\"\n"
           "*Manufacturer: \"ZILT\"\n*Product: \"(" + m + ")\"\n*ModelName: \"" + m + "\"\n"
           "*ShortNickName: \"" + m + "\"\n*NickName: \"" + m + "\"\n*PSVersion: \"(3010.000) 0\"\n"
           "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
           "*cupsFilter: \"application/vnd.cups-raster 0 rastertozilt\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: X80MMY210MM\n"
           "*PageSize X80MMY210MM/80mm x 210mm: \"<</PageSize[227 595]>>setpagedevice\"\n"
           "*CloseUI: *PageSize\n"
           "*OpenUI *PageCutType/PageCutType: PickOne\n*DefaultPageCutType: 2\n"
           "*PageCutType 2/Full: \"\"\n*CloseUI: *PageCutType\n"
           "*OpenUI *CashDrawer1Setting/CashDrawer1Setting: PickOne\n*DefaultCashDrawer1Setting: 1\n"
           "*CashDrawer1Setting 1/Start: \"\"\n*CloseUI: *CashDrawer1Setting\n";
}

// Standard input of the run: a memory file rewound for every input.
int input_fd()
{
    static const int fd = [] {
        int f = memfd_create("zilt-fuzz-input", 0);
        if (f < 0 || dup2(f, 0) < 0)
            throw std::runtime_error("memfd_create failed");
        return f;
    }();
    return fd;
}

// Put the input on standard input from its first byte.
void set_input(const uint8_t *data, size_t size)
{
    int fd = input_fd();
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("input rewind failed");
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            throw std::runtime_error("input write failed");
        done += static_cast<size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
}

}  // namespace

// The fuzzing build of the filter ends a job here instead of in exit().
[[noreturn]] void zilt_fuzz_exit(int status) { throw filter_exit{status}; }

// The page stream and device object, noted while a run holds them.
extern "C" {
cups_raster_t *__real_cupsRasterOpen(int fd, cups_mode_t mode);
void __real_cupsRasterClose(cups_raster_t *r);

cups_raster_t *__wrap_cupsRasterOpen(int fd, cups_mode_t mode)
{
    cups_raster_t *r = __real_cupsRasterOpen(fd, mode);
    if (r != nullptr)
        live_rasters.insert(r);
    return r;
}

void __wrap_cupsRasterClose(cups_raster_t *r)
{
    live_rasters.erase(r);
    __real_cupsRasterClose(r);
}
}

// zilt_printer_dev_creator and zilt_printer_dev_destroy by their linker names.
extern "C" int __real__Z24zilt_printer_dev_creatorPcPP10zilt_dev_s(char *opt, zilt_dev_t **dev);
extern "C" int __real__Z24zilt_printer_dev_destroyP10zilt_dev_s(zilt_dev_t *dev);

extern "C" int __wrap__Z24zilt_printer_dev_creatorPcPP10zilt_dev_s(char *opt, zilt_dev_t **dev)
{
    int r = __real__Z24zilt_printer_dev_creatorPcPP10zilt_dev_s(opt, dev);
    if (r == 0 && *dev != nullptr)
        live_devices.insert(*dev);
    return r;
}

// get_options(zilt_dev_t *, char *): a job that ends while the options are
// read leaves the half-built device object to the harness.
extern "C" void __real__Z11get_optionsP10zilt_dev_sPc(zilt_dev_t *prt, char *opt);

extern "C" void __wrap__Z11get_optionsP10zilt_dev_sPc(zilt_dev_t *prt, char *opt)
{
    try {
        __real__Z11get_optionsP10zilt_dev_sPc(prt, opt);
    } catch (const filter_exit &) {
        __real__Z24zilt_printer_dev_destroyP10zilt_dev_s(prt);
        throw;
    }
}

extern "C" int __wrap__Z24zilt_printer_dev_destroyP10zilt_dev_s(zilt_dev_t *dev)
{
    live_devices.erase(dev);
    return __real__Z24zilt_printer_dev_destroyP10zilt_dev_s(dev);
}

namespace zf {

// Path of a small PPD for the queue, written once per process.
const std::string &ppd_path(queue q)
{
    static const std::string paths[3] = {
        write_temp("receipt.ppd", ppd_text("ZILT RK310")),
        write_temp("gx12.ppd", ppd_text("DOVREK GX12")),
        write_temp("label.ppd", ppd_text("ZILT KN239E")),
    };
    return paths[static_cast<int>(q)];
}

// Outcome of one filter run: its exit status (0 or 1 from error()).
int run_filter(queue q, const uint8_t *raster, size_t size, const char *options)
{
    setenv("PPD", ppd_path(q).c_str(), 1);
    set_input(raster, size);
    std::string opt = options;
    char a0[] = "rastertozilt", a1[] = "1", a2[] = "user", a3[] = "title", a4[] = "1";
    char *argv[] = {a0, a1, a2, a3, a4, opt.data(), nullptr};
    int status;
    try {
        status = zilt_filter_main(6, argv);
    } catch (const filter_exit &e) {
        status = e.status;
    }
    release_leftovers();
    return status;
}

// Build the device object for the job options with PPD set to `ppd` and
// release it again; returns 1 when the filter ended the job with error().
int build_device(const char *ppd, const char *options)
{
    setenv("PPD", ppd, 1);
    std::string opt = options;
    int status = 0;
    try {
        zilt_dev_t *dev = nullptr;
        if (zilt_printer_dev_creator(opt.data(), &dev) == 0)
            zilt_printer_dev_destroy(dev);
    } catch (const filter_exit &e) {
        status = e.status;
    }
    release_leftovers();
    return status;
}

// A fresh file in the process's directory holding the bytes; its path.
std::string write_temp(const std::string &name, const uint8_t *data, size_t size)
{
    std::string path = work_dir() + "/" + name;
    dir_files.insert(path);
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        throw std::runtime_error("cannot write " + path);
    if (size > 0)
        fwrite(data, 1, size, f);
    fclose(f);
    return path;
}

// A fresh file holding a text.
std::string write_temp(const std::string &name, const std::string &text)
{
    return write_temp(name, reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

// Send the filter's standard output to /dev/null for the whole process.
void quiet_stdout()
{
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}

}  // namespace zf
