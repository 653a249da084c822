// zilt_bench_limit: the least work a receipt job needs.
//
//   zilt_bench_limit STREAM [TRACE_TEXT TRACE_PATH]
//
// Reads the CUPS raster stream on standard input with libcupsimage in large
// reads (64 KiB of whole rows) and writes STREAM, the printer stream the
// filter made for that raster, to standard output in 64 KiB blocks as the
// pages come in. With TRACE_TEXT it also writes the trace the filter made
// into TRACE_PATH, the file that held the previous job's trace (truncated
// when opened), in 64 KiB blocks alongside the printer stream. Nothing is
// computed: the bytes come from files mapped at start. The filter is timed
// against it.
#include <cups/raster.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr size_t kBlock = 64 << 10;

// A file mapped whole, read-only, its pages loaded at once.
struct mapped {
    const unsigned char *data = nullptr;
    size_t size = 0;
    size_t sent = 0;
};

bool map_file(const char *path, mapped *m)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return false;
    m->size = static_cast<size_t>(st.st_size);
    if (m->size > 0) {
        void *p = mmap(nullptr, m->size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (p == MAP_FAILED)
            return false;
        m->data = static_cast<const unsigned char *>(p);
    }
    close(fd);
    return true;
}

// Send the mapped bytes up to `until` in blocks of kBlock.
bool send_up_to(int fd, mapped *m, size_t until)
{
    until = std::min(until, m->size);
    while (m->sent < until) {
        size_t n = std::min(kBlock, until - m->sent);
        ssize_t w = write(fd, m->data + m->sent, n);
        if (w <= 0)
            return false;
        m->sent += static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc != 2 && argc != 4) {
        fprintf(stderr, "usage: %s STREAM [TRACE_TEXT TRACE_PATH]\n", argv[0]);
        return 2;
    }
    mapped stream, trace;
    int trace_fd = -1;
    if (!map_file(argv[1], &stream) || (argc == 4 && !map_file(argv[2], &trace)))
        return 2;
    if (argc == 4 && (trace_fd = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600)) < 0)
        return 2;

    cups_raster_t *ras = cupsRasterOpen(0, CUPS_RASTER_READ);
    if (ras == nullptr)
        return 1;
    cups_page_header2_t h;
    std::vector<unsigned char> chunk(kBlock);
    while (cupsRasterReadHeader2(ras, &h)) {
        if (h.cupsBytesPerLine == 0 || h.cupsBytesPerLine > kBlock)
            return 1;
        const unsigned rows_per_read = static_cast<unsigned>(kBlock / h.cupsBytesPerLine);
        for (unsigned y = 0; y < h.cupsHeight; y += rows_per_read) {
            unsigned n = std::min(rows_per_read, h.cupsHeight - y) * h.cupsBytesPerLine;
            if (cupsRasterReadPixels(ras, chunk.data(), n) != n)
                return 1;
            // One block of the printer stream per block read, and the trace in step with it.
            if (!send_up_to(1, &stream, stream.sent + kBlock))
                return 1;
            if (trace_fd >= 0 && stream.size > 0) {
                size_t due = static_cast<size_t>(static_cast<double>(stream.sent) / static_cast<double>(stream.size) *
                                                 static_cast<double>(trace.size));
                if (!send_up_to(trace_fd, &trace, due - due % kBlock))
                    return 1;
            }
        }
    }
    cupsRasterClose(ras);
    if (!send_up_to(1, &stream, stream.size) || (trace_fd >= 0 && !send_up_to(trace_fd, &trace, trace.size)))
        return 1;
    if (trace_fd >= 0)
        close(trace_fd);
    return 0;
}
