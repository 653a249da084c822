// The filter in-process: a fatal error unwinds to the run instead of ending
// the process, and the run releases the raster stream and device object it
// held as it unwinds.
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

#include "engine.h"

namespace {

// Thrown by the fatal hook of the targets' io in place of exit().
struct filter_exit {
    int status;
};

// The filter's io, but a fatal error unwinds to the target, which releases
// whatever the job held on the way.
[[noreturn]] void unwind(void *, int status) { throw filter_exit{status}; }

const zilt_engine_io &fuzz_io()
{
    static const zilt_engine_io io = [] {
        zilt_engine_io f = zilt_filter_io;
        f.fatal = unwind;
        return f;
    }();
    return io;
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

// Every filter target sends the printer stream to /dev/null.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zf::quiet_stdout();
    return 0;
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
    return run_filter_io(ppd_path(q).c_str(), raster, size, options, &fuzz_io());
}

int run_filter_io(const char *ppd, const uint8_t *raster, size_t size, const char *options, const zilt_engine_io *io,
                  command_line form)
{
    zilt_engine_io own = *io;
    own.fatal = unwind;
    if (ppd != nullptr)
        setenv("PPD", ppd, 1);
    else
        unsetenv("PPD");
    set_input(raster, size);
    std::string opt = options;
    static const std::string raster_file = write_temp("job.ras", "");
    std::string file = raster_file, extra = "extra";
    if (form == command_line::file)
        write_temp("job.ras", raster, size);
    if (form == command_line::missing_file)
        file += ".missing";
    char a0[] = "rastertozilt", a1[] = "1", a2[] = "user", a3[] = "title", a4[] = "1";
    char *argv[] = {a0, a1, a2, a3, a4, opt.data(), file.data(), extra.data(), nullptr};
    int argc = 6;
    if (form == command_line::file || form == command_line::missing_file)
        argc = 7;
    else if (form == command_line::too_few)
        argc = 5;
    else if (form == command_line::too_many)
        argc = 8;
    argv[argc] = nullptr;
    try {
        return rastertozilt_run(argc, argv, &own);
    } catch (const filter_exit &e) {
        return e.status;
    }
}

// Build the device object for the job options with PPD set to `ppd` and
// release it again; returns 1 when the filter ended the job with error().
int build_device(const char *ppd, const char *options)
{
    setenv("PPD", ppd, 1);
    std::string opt = options;
    zilt_engine_bind scope(&fuzz_io());
    try {
        zilt_dev_t *dev = nullptr;
        if (zilt_printer_dev_creator(opt.data(), &dev) == 0)
            zilt_printer_dev_destroy(dev);
    } catch (const filter_exit &e) {
        return e.status;
    }
    return 0;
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
