// The filter's step trace file: opened once per job, shared by every step.
//
// The trace holds every byte sent to the printer, hundreds of thousands of
// lines for a long receipt. Each line must be in the file as soon as it is
// written, yet one write(2) per line would cost more than the conversion.
// A regular trace file is therefore mapped shared into memory, one window at
// a time: a line copied into the mapping is in the file at once, for any
// reader and even if the process dies, without a system call. Each window's
// blocks are reserved before it is mapped (so a full disk turns tracing off
// instead of faulting), and the file is cut to its exact length when the
// trace ends. Standard output, devices and files that cannot
// be mapped take the stream with a flush after every write.
#include <zilt/trace.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

ZILT_API FILE *zilt_trace_handle = nullptr;

namespace {

// Descriptor of the open trace, readable from a signal handler.
volatile int trace_fd = -1;

// The mapped trace: `used` bytes of text so far; a window of the file at
// [window_at, window_at + kWindow) is mapped. Only one window is mapped at a
// time, so the trace costs no memory however long the job.
char *window = nullptr;
off_t window_at = 0;
std::atomic<uint64_t> used{0};
constexpr size_t kWindow = 256 << 10;
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the signal handler appends through an atomic offset");

// Open `path` for the trace without following a link, blocking on a FIFO,
// or writing into someone else's file; -1 when it must not be used.
int open_trace_fd(const char *path, bool *regular)
{
    int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        fd = open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);  // a device we may only write
    if (fd < 0)
        return -1;
    struct stat st;
    bool usable = fstat(fd, &st) == 0;
    *regular = usable && S_ISREG(st.st_mode);
    // The trace holds every byte of the job: an old file of ours is emptied
    // and made owner-only like a new one. Jobs on other queues run at the
    // same time and would empty the file under this one's mapping: the job
    // that holds the file's lock keeps its trace, the others trace nothing.
    if (*regular)
        usable = st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 && fchmod(fd, 0600) == 0 && ftruncate(fd, 0) == 0;
    else if (usable)
        usable = S_ISCHR(st.st_mode);  // a serial line or console device
    int flags = usable ? fcntl(fd, F_GETFL) : -1;
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Map the window of the file that holds offset `at`, its blocks reserved
// first so that a full disk shows here and not as a fault on a later copy.
bool map_window(uint64_t at)
{
    if (window != nullptr)
        munmap(window, kWindow);
    window = nullptr;
    off_t start = static_cast<off_t>(at - at % kWindow);
    if (posix_fallocate(trace_fd, start, kWindow) != 0)
        return false;
    void *p = mmap(nullptr, kWindow, PROT_READ | PROT_WRITE, MAP_SHARED, trace_fd, start);
    if (p == MAP_FAILED)
        return false;
    window = static_cast<char *>(p);
    window_at = start;
    return true;
}

// Cut the mapped file to its text and drop the mapping.
void unmap()
{
    if (window == nullptr)
        return;
    munmap(window, kWindow);
    window = nullptr;
    if (ftruncate(trace_fd, static_cast<off_t>(used.load())) != 0) {
        // The text is in place; only zero padding stays behind.
    }
}

}  // namespace

// Start the job's trace at `path`, or leave tracing off.
ZILT_API void zilt_trace_init(const char *path)
{
    zilt_trace_exit();
    if (path == nullptr)
        return;
    if (std::strcmp(path, "stdout") == 0) {
        zilt_trace_handle = stdout;
        trace_fd = STDOUT_FILENO;
        return;
    }
    bool regular = false;
    int fd = open_trace_fd(path, &regular);
    if (fd < 0)
        return;
    zilt_trace_handle = fdopen(fd, "wb");
    if (zilt_trace_handle == nullptr) {
        close(fd);
        return;
    }
    trace_fd = fd;
    used = 0;
    if (regular)
        map_window(0);  // otherwise the stream carries the trace
}

// Append trace text: into the mapped file, or to the stream with a flush.
ZILT_API void zilt_trace_write(const void *data, size_t size)
{
    if (zilt_trace_handle == nullptr || size == 0)
        return;
    if (window == nullptr) {
        fwrite(data, 1, size, zilt_trace_handle);
        fflush(zilt_trace_handle);
        return;
    }
    // Reserve the place first: a signal handler that appends meanwhile
    // takes the place after it.
    uint64_t at = used.fetch_add(size, std::memory_order_relaxed);
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        if (at < static_cast<uint64_t>(window_at) || at >= static_cast<uint64_t>(window_at) + kWindow) {
            if (!map_window(at)) {
                // No more room on the disk: the trace ends here.
                used = at;
                unmap();
                zilt_trace_exit();
                return;
            }
        }
        size_t offset = static_cast<size_t>(at - static_cast<uint64_t>(window_at));
        size_t n = std::min(size, kWindow - offset);
        std::memcpy(window + offset, p, n);
        p += n, at += n, size -= n;
    }
}

// Append trace text from a signal handler: an atomic reservation and
// pwrite(2) into the same file, never the mapping main may be moving.
ZILT_API void zilt_trace_write_signal_safe(const void *data, size_t size)
{
    int fd = trace_fd;
    if (fd < 0 || size == 0)
        return;
    ssize_t ignored;
    if (window != nullptr)
        ignored = pwrite(fd, data, size, static_cast<off_t>(used.fetch_add(size, std::memory_order_relaxed)));
    else
        ignored = write(fd, data, size);
    (void)ignored;
}

// End the trace: flush and close it unless it is standard output.
ZILT_API void zilt_trace_exit(void)
{
    unmap();
    FILE *f = zilt_trace_handle;
    trace_fd = -1;
    zilt_trace_handle = nullptr;
    if (f != nullptr && f != stdout)
        fclose(f);
}

// Descriptor of the trace for writers that must not use the stream.
ZILT_API int zilt_trace_fileno(void) { return trace_fd; }
