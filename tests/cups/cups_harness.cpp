// The system's CUPS around our filter: folders, child processes, documents.
#include "cups_harness.h"

#include "printer_lookup.h"

#include <cups/ppd.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Prepares what a CUPS test needs, starts its programs and measures the printed result. The driver
// is chosen once, and the PPD lookup and the server folder both follow that choice. The PDF and
// PNG writers produce the same two-block drawing, so one set of checks fits either document. A
// printer stream captured from a child process is decoded with the queue's PPD into pictures, and
// the row helpers count ink in those. The drawing's measures appear in the writers and in the
// checks, and have to change together.
extern char **environ;

namespace zc {

namespace fs = std::filesystem;

namespace {

// Serves both as the server folder for an installed driver and as the source of the links for a
// private one.
constexpr const char *kSystemServerBin = "/usr/lib/cups";

// Environment value, or the fallback when unset or empty.
std::string env_or(const char *name, const std::string &fallback)
{
    const char *v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : fallback;
}

// *ModelName of a PPD file, read as text.
std::string model_name_of(const std::string &path)
{
    std::string text = zt::read_file(path);
    size_t at = text.find("*ModelName: \"");
    if (at == std::string::npos)
        return "";
    // Skips the 13 characters of the search text, up to and including the opening quote. Without a
    // closing quote, the rest of the file is returned.
    at += 13;
    return text.substr(at, text.find('"', at) - at);
}

// A PNG or PDF page drawing: true where the document has ink.
bool drawn(double x_pt, double y_pt_from_top, page_size page)
{
    (void)x_pt;
    // Bands are in points from the top, with the lower end excluded. They repeat write_pdf's
    // rectangles, and expect_drawing probes at 20, 40, 65 and 90 points.
    if (y_pt_from_top >= 10 && y_pt_from_top < 30)
        return true;
    return y_pt_from_top >= 50 && y_pt_from_top < 80 && x_pt < page.width / 2;
}

}  // namespace

const driver &under_test()
{
    // The environment is read on the first call only; later changes have no effect. In installed
    // mode ZILT_CUPS_FILTER is ignored.
    static const driver d = [] {
        if (env_or("ZILT_CUPS_INSTALLED", "0") == "1")
            return driver{std::string(kSystemServerBin) + "/filter/rastertozilt", "/usr/share/ppd/zilt", true};
        return driver{env_or("ZILT_CUPS_FILTER", ZILT_FILTER), ZILT_PPD_DIR, false};
    }();
    return d;
}

std::vector<std::string> shipped_ppds()
{
    std::vector<std::string> names;
    for (const fs::directory_entry &e : fs::directory_iterator(under_test().ppd_dir))
        if (e.path().extension() == ".ppd")
            names.push_back(e.path().filename().string());
    // Directory order is unspecified. Sorting keeps the list stable and decides which file ppd_for
    // returns if two carry the same model name.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ppd_for(const std::string &model)
{
    for (const std::string &name : shipped_ppds()) {
        std::string path = under_test().ppd_dir + "/" + name;
        if (model_name_of(path) == model)
            return path;
    }
    return "";
}

page_size default_page(const std::string &path)
{
    ppd_file_t *ppd = ppdOpenFile(path.c_str());
    if (ppd == nullptr)
        return {};
    // Defaults have to be marked first, because ppdPageSize without a name returns the marked
    // size. That size belongs to the PPD, so its values are copied before ppdClose.
    ppdMarkDefaults(ppd);
    ppd_size_t *size = ppdPageSize(ppd, nullptr);
    page_size s;
    if (size != nullptr)
        s = {size->width, size->length};
    ppdClose(ppd);
    return s;
}

ran run(const std::vector<std::string> &argv, const std::vector<std::string> &env, int timeout_s)
{
    ran r;
    // Output goes to files, not pipes, so a child that writes a lot cannot block while this
    // process only waits for it to end.
    char out_path[] = "/tmp/zilt-cups-out-XXXXXX", err_path[] = "/tmp/zilt-cups-err-XXXXXX";
    int out_fd = mkstemp(out_path), err_fd = mkstemp(err_path);
    std::vector<std::string> envs;
    for (char **e = environ; *e != nullptr; ++e)
        envs.emplace_back(*e);
    envs.insert(envs.end(), env.begin(), env.end());
    // These arrays point into the strings of argv and envs. envs must be complete by now, since
    // growing it could move the strings.
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : envs)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
    posix_spawn_file_actions_adddup2(&fa, err_fd, 2);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, so the failure text is made from rc and not
    // from errno.
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc == 0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
        int ws = 0;
        while (waitpid(pid, &ws, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                // After the kill, a blocking wait reaps the child. It ended by a signal, so
                // r.status keeps its initial value.
                kill(pid, SIGKILL);
                waitpid(pid, &ws, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (WIFEXITED(ws))
            r.status = WEXITSTATUS(ws);
    } else {
        r.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    }
    close(out_fd);
    close(err_fd);
    // Reading by path starts at the beginning of each file. The error text is appended so that a
    // start failure message is kept.
    r.out = zt::read_file(out_path);
    r.err += zt::read_file(err_path);
    unlink(out_path);
    unlink(err_path);
    return r;
}

temp_folder::temp_folder()
{
    char templ[] = "/tmp/zilt-cups-XXXXXX";
    if (mkdtemp(templ) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = templ;
    // mkdtemp makes the folder private to its owner; other users, such as the scheduler's lp, must
    // be able to enter it.
    chmod(path.c_str(), 0755);
}

temp_folder::~temp_folder()
{
    // The error code overload keeps a failed removal from throwing out of the destructor. Symbolic
    // links are removed without touching their targets.
    std::error_code ec;
    fs::remove_all(path, ec);
}

// Builds a private server folder of links around the filter under test. Creating a link or copy
// throws if the name exists, so dir must not hold an earlier result.
std::string make_server_bin(const std::string &dir)
{
    if (under_test().installed)
        return kSystemServerBin;
    fs::path bin = fs::path(dir) / "bin";
    fs::create_directories(bin / "filter");
    for (const fs::directory_entry &e : fs::directory_iterator(kSystemServerBin)) {
        // The filter folder is made for real instead of linked, so that one entry in it can differ
        // from the system's.
        if (e.path().filename() != "filter")
            fs::create_symlink(e.path(), bin / e.path().filename());
    }
    // The system's filters, but never an installed rastertozilt: ours takes its place.
    fs::path ours = bin / "filter" / "rastertozilt";
    for (const fs::directory_entry &e : fs::directory_iterator(fs::path(kSystemServerBin) / "filter"))
        if (e.path().filename() != ours.filename())
            fs::create_symlink(e.path(), bin / "filter" / e.path().filename());
    // CUPS runs only filters that nobody but their owner (root) may change.
    // The filter carries its own library, so the copy runs as it stands
    // (the scheduler runs it as lp, which may not reach into the build tree).
    fs::copy_file(under_test().filter, ours);
    chmod(ours.c_str(), 0755);
    chmod((bin / "filter").c_str(), 0755);
    chmod(bin.c_str(), 0755);
    return bin.string();
}

// Converts points to dots at 203 dpi, rounding down: 10 points are 28.19, so 28 dots.
int dots(double points) { return static_cast<int>(points * 203.0 / 72.0); }

void write_pdf(const std::string &path, page_size page)
{
    // PDF y runs upwards from the bottom edge.
    char content[256];
    // Each rectangle is placed by its lower edge: the bar from 10 to 30 points below the top
    // starts at length - 30 and is 20 high.
    std::snprintf(content, sizeof content, "0 g\n0 %.2f %.2f 20 re f\n0 %.2f %.2f 30 re f\n", page.length - 30,
                  page.width, page.length - 80, page.width / 2);
    char media[64];
    std::snprintf(media, sizeof media, "[0 0 %.2f %.2f]", page.width, page.length);
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + media + " /Contents 4 0 R /Resources << >> >>",
        "<< /Length " + std::to_string(std::strlen(content)) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The cross-reference table needs the byte offset where each object begins, so it is noted
        // before the object is appended. Object numbers follow the list order, on which the
        // references inside the objects rely.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char line[24];
        // A cross-reference entry has to be exactly 20 bytes, which is why a space stands before
        // the line feed.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << pdf;
}

void write_png(const std::string &path, page_size page)
{
    zilt::render::Picture pic;
    pic.width = dots(page.width);
    pic.height = dots(page.length);
    pic.ink.assign(static_cast<size_t>(pic.width) * pic.height, 0);
    // Each dot is turned back into points, so row 40 is tested at about 14.2 points, inside the
    // bar.
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            pic.ink[static_cast<size_t>(y) * pic.width + x] = drawn(x * 72.0 / 203, y * 72.0 / 203, page) ? 1 : 0;
    std::string why;
    if (!zilt::render::write_png(pic, path, &why))
        throw std::runtime_error(why);
}

void write_text(const std::string &path)
{
    std::ofstream(path) << "ZILT CAFE\nCoffee      2.50\nCake        3.20\nTotal       5.70\n";
}

zilt::render::Result decode_for(const std::string &ppd, const std::string &stream)
{
    zilt::render::Printer printer;
    std::string why;
    // A failed printer lookup is returned as a Result that is not ok, so callers check it the same
    // way as a failed decode.
    if (!zilt::render::printer_from_model("", ppd, printer, &why)) {
        zilt::render::Result r;
        r.ok = false;
        r.error = why;
        return r;
    }
    return zilt::render::decode(reinterpret_cast<const uint8_t *>(stream.data()), stream.size(), printer);
}

int ink_in_row(const zilt::render::Picture &pic, int y, int x0, int x1)
{
    // Rows outside the picture count as blank, so a check for no ink also passes below its end.
    // Columns run from x0 up to but not including x1, cut to the picture.
    if (y < 0 || y >= pic.height)
        return 0;
    int n = 0;
    for (int x = std::max(x0, 0); x < std::min(x1, pic.width); ++x)
        n += pic.at(x, y) != 0;
    return n;
}

const zilt::render::Picture *paper(const zilt::render::Result &r)
{
    // The pointer refers into r and is valid only while r lives and its pictures stay unchanged;
    // it is null when there are none.
    return r.pictures.empty() ? nullptr : &r.pictures.front();
}

std::vector<zilt::render::Mark> marks(const zilt::render::Picture &pic, const std::string &prefix)
{
    std::vector<zilt::render::Mark> found;
    for (const zilt::render::Mark &m : pic.marks)
        if (m.label.compare(0, prefix.size(), prefix) == 0)
            found.push_back(m);
    return found;
}

int last_inked_row(const zilt::render::Picture &pic)
{
    for (int y = pic.height - 1; y >= 0; --y)
        if (ink_in_row(pic, y, 0, pic.width) > 0)
            return y;
    return -1;
}

// Runs of consecutive inked rows: lines of text, bars of a drawing.
int ink_bands(const zilt::render::Picture &pic)
{
    int bands = 0;
    bool in_band = false;
    for (int y = 0; y < pic.height; ++y) {
        bool inked = zc::ink_in_row(pic, y, 0, pic.width) > 0;
        // Counts only the step from blank to inked, so rows blank, ink, ink, blank, ink give 2.
        // Ink in row 0 starts a band too.
        bands += inked && !in_band;
        in_band = inked;
    }
    return bands;
}

// The drawing of write_pdf / write_png: a full-width bar, then a left-half
// block. The page's blank paper above the bar is skipped on the shipped
// queues, so rows count from the bar's top edge.
void expect_drawing(const zilt::render::Picture &pic)
{
    int w = pic.width;
    int first = 0;
    while (first < pic.height && zc::ink_in_row(pic, first, 0, w) == 0)
        ++first;
    // Turns a page position into a picture row: 20 points give first + 56 - 28, which is 28 rows
    // below the bar's top.
    auto row = [&](double points_below_the_top) { return first + zc::dots(points_below_the_top) - zc::dots(10); };
    EXPECT_LE(first, zc::dots(10)) << "at most the page's white above the bar";
    // The share leaves room for scaling at the edges: of 576 dots, 547 must be inked.
    EXPECT_GE(zc::ink_in_row(pic, row(20), 0, w), w * 95 / 100) << "the bar spans the paper";
    EXPECT_GT(zc::ink_in_row(pic, row(20), 0, 8), 0) << "the bar reaches the left edge";
    EXPECT_GT(zc::ink_in_row(pic, row(20), w - 8, w), 0) << "the bar reaches the right edge";
    EXPECT_EQ(zc::ink_in_row(pic, row(40), 0, w), 0) << "white between bar and block";
    EXPECT_GE(zc::ink_in_row(pic, row(65), 0, w / 2), w / 2 * 90 / 100) << "block on the left half";
    // Eight columns past the middle are left unchecked, so a slightly shifted block edge does not
    // fail.
    EXPECT_EQ(zc::ink_in_row(pic, row(65), w / 2 + 8, w), 0) << "nothing on the right half";
    EXPECT_EQ(zc::ink_in_row(pic, row(90), 0, w), 0) << "white below the block";
    // The probes look at single rows; the band count also rules out stray ink in rows they skip.
    EXPECT_EQ(ink_bands(pic), 2);
}

}  // namespace zc
