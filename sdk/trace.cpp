// The filter's step trace file: opened once per job, shared by every step.
//
// The trace holds every byte sent to the printer, hundreds of thousands of
// lines for a long receipt. Each line must be in the file as soon as it is
// written, yet one write(2) per line would cost more than the conversion.
// A regular trace file is therefore mapped shared into memory, one window at
// a time: a line copied into the mapping is in the file at once, for any
// reader and even if the process dies, without a system call.
//
// Whatever happens to the file, the job must go on: each window's blocks are
// reserved before it is mapped (a full disk or the file size limit shows
// there, not as a fault), the trace stops at its size limit and before the
// file system runs out of its reserve, and a store that faults because
// another program shortened the file (a cleaner, copytruncate, `: >`) is
// caught and turns tracing off. Whenever tracing stops on its own, one
// "DEBUG: " line on standard error says why.
//
// The file is cut to its text when the trace ends. A job killed by SIGKILL
// leaves the rest of its last window as zero bytes after the text. The next
// job does not empty the old file (freeing megabytes of a long trace takes
// milliseconds): it takes the name for a new file and leaves the old one,
// unlinked, to a helper thread that closes it while the job goes on.
//
// Standard output, devices and files that cannot be mapped take the trace
// through a stream with a flush after every write.
#include <zilt/trace.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

ZILT_API FILE *zilt_trace_handle = nullptr;

namespace {

// How the open trace is written.
enum trace_mode : int { OFF, STREAM, MAPPED };

// Mode and descriptor of the open trace, readable from a signal handler.
volatile sig_atomic_t mode = OFF;
volatile sig_atomic_t trace_fd = -1;

// The mapped trace: `used` bytes of text so far; a window of the file at
// [window_at, window_at + kWindow) is mapped, and the file has been grown
// to `grown`. Only one window is mapped at a time, so the trace costs no
// memory however long the job.
char *volatile window = nullptr;
off_t window_at = 0;
off_t grown = 0;
std::atomic<uint64_t> used{0};
constexpr size_t kWindow = 256 << 10;
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the signal handler appends through an atomic offset");

// Size limit of the trace file and the free space the trace leaves on its
// file system.
constexpr uint64_t kDefaultLimit = 64ull << 20;
constexpr uint64_t kMostReserve = 256ull << 20;
uint64_t limit = kDefaultLimit;
uint64_t reserve = 0;

// Room kept below the limit for the line that says the trace was cut.
constexpr size_t kCutRoom = 160;

// The stream handed out as zilt_trace_handle for a mapped trace; its writes
// land in the mapping like zilt_trace_write's.
FILE *mapped_stream = nullptr;

// Recovery from a store into a window that another program cut off.
sigjmp_buf fault_return;
volatile sig_atomic_t copying = 0;
struct sigaction previous_bus;
bool bus_handler_set = false;

// Tell the scheduler, once, why tracing stopped; safe in any context.
void say_stopped(const char *why, const char *detail)
{
    char line[256];
    int n = snprintf(line, sizeof line, "DEBUG: trace %s%s%s\n", why, detail[0] != '\0' ? ": " : "", detail);
    if (n > 0) {
        ssize_t ignored = write(STDERR_FILENO, line, std::min(static_cast<size_t>(n), sizeof line - 1));
        (void)ignored;
    }
}

// A fault inside our window while a line is copied ends the copy; any
// other SIGBUS is handed back to the disposition that was there before.
void on_bus(int sig, siginfo_t *info, void *)
{
    const char *addr = static_cast<const char *>(info->si_addr);
    const char *w = window;
    if (copying && w != nullptr && addr >= w && addr < w + kWindow)
        siglongjmp(fault_return, 1);
    sigaction(SIGBUS, &previous_bus, nullptr);
    bus_handler_set = false;
    if (info->si_code <= 0)
        raise(sig);  // sent, not a fault: deliver it again
    // A fault recurs when the instruction runs again, now to the old handler.
}

// Catch SIGBUS while a mapped trace is open.
void set_bus_handler()
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_sigaction = on_bus;
    // SA_NODEFER: the handler leaves by siglongjmp without restoring the
    // signal mask (no system call per line), so SIGBUS must not be blocked.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    bus_handler_set = sigaction(SIGBUS, &sa, &previous_bus) == 0;
}

void restore_bus_handler()
{
    if (bus_handler_set)
        sigaction(SIGBUS, &previous_bus, nullptr);
    bus_handler_set = false;
}

// Copy into the mapped window; false when the store faulted.
__attribute__((noinline)) bool copy_to_window(size_t offset, const void *data, size_t n)
{
    if (sigsetjmp(fault_return, 0) != 0) {
        copying = 0;
        return false;
    }
    copying = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(window + offset, data, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    copying = 0;
    return true;
}

// The trace size limit: ZILT_TRACE_LIMIT in bytes, with an optional K, M or
// G suffix (powers of 1024); 0 turns tracing off.
uint64_t limit_from_environment()
{
    const char *text = getenv("ZILT_TRACE_LIMIT");
    if (text == nullptr || text[0] == '\0')
        return kDefaultLimit;
    char *end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(text, &end, 10);
    int shift = 0;
    if (end != text && end[0] != '\0' && end[1] == '\0') {
        static const char units[] = "KMG";
        const char *unit = std::strchr(units, std::toupper(static_cast<unsigned char>(end[0])));
        if (unit != nullptr) {
            shift = 10 * static_cast<int>(unit - units + 1);
            ++end;
        }
    }
    if (end == text || *end != '\0' || errno != 0 || !std::isdigit(static_cast<unsigned char>(text[0])) || n > (~0ull >> shift)) {
        say_stopped("limit ignored", "ZILT_TRACE_LIMIT is not a size such as 64M");
        return kDefaultLimit;
    }
    return static_cast<uint64_t>(n) << shift;
}

// True when `path` still names the file open at `fd`.
bool still_named(int fd, const char *path)
{
    struct stat open_file, named;
    return fstat(fd, &open_file) == 0 && lstat(path, &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

// A new trace file at `path`, owner-only and locked; -1 when the name is
// taken (by anything: a link, someone's file) or another job got its lock.
int create_trace_file(const char *path)
{
    int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // A job that opened the new file before the lock was taken may have
    // made the name its own: then this file is nobody's trace.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !still_named(fd, path) || fchmod(fd, 0600) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Close the previous trace's last descriptor on a short-lived thread of its
// own: the kernel gives the old file's blocks and pages back there while the
// job prints. The thread takes none of the process's signals.
void release_in_background(int fd)
{
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 64 << 10);
    pthread_t thread;
    auto close_it = [](void *p) -> void * {
        close(static_cast<int>(reinterpret_cast<intptr_t>(p)));
        return nullptr;
    };
    bool started = pthread_create(&thread, &attr, close_it, reinterpret_cast<void *>(static_cast<intptr_t>(fd))) == 0;
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!started)
        close(fd);
}

// Open `path` for the trace without following a link, blocking on a FIFO,
// or writing into someone else's file or into another name of a file;
// -1 when it must not be used.
int open_trace_fd(const char *path, bool *regular)
{
    *regular = false;
    int fd = open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = create_trace_file(path);
        *regular = fd >= 0;
        return fd;
    }
    if (fd < 0)
        fd = open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);  // a device we may only write
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return -1;
    }
    if (S_ISREG(st.st_mode)) {
        // The trace holds every byte of the job: an old trace of ours gives
        // its name to a new owner-only file, but a file with a second name
        // is someone's data. Jobs on other queues run at the same time: the
        // job that holds the old file's lock replaces it, the others trace
        // nothing. Once locked, the file is checked again: a job that
        // replaced it meanwhile has unlinked it.
        bool ours = st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &st) == 0 &&
                    st.st_nlink == 1 && still_named(fd, path) && unlink(path) == 0;
        if (!ours) {
            close(fd);
            return -1;
        }
        // A short job's trace is given back at once; a thread costs more.
        if (st.st_size >= static_cast<off_t>(kWindow))
            release_in_background(fd);
        else
            close(fd);
        fd = create_trace_file(path);
        *regular = fd >= 0;
        return fd;
    }
    // A serial line or console device.
    int flags = S_ISCHR(st.st_mode) ? fcntl(fd, F_GETFL) : -1;
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Free space on the trace's file system beyond its reserve, in bytes.
uint64_t room_on_disk(int fd)
{
    struct statvfs fs;
    if (fstatvfs(fd, &fs) != 0)
        return ~0ull;  // no figures: the blocks reservation still tells
    uint64_t avail = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
    return avail > reserve ? avail - reserve : 0;
}

// Cut the file to its text (unless someone shortened it further), drop the
// mapping and close the descriptor; tracing is off afterwards.
void close_mapped()
{
    mode = OFF;  // from here on the signal handler writes nothing
    int fd = trace_fd;
    trace_fd = -1;
    if (window != nullptr)
        munmap(window, kWindow);
    window = nullptr;
    struct stat st;
    uint64_t end = used.load();
    if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > end && ftruncate(fd, static_cast<off_t>(end)) != 0) {
        // The text is in place; only zero padding stays behind.
    }
    close(fd);
    restore_bus_handler();
}

// Tracing stops on its own: the stream handed out stays valid (its writes
// go nowhere) until zilt_trace_exit, as its users may hold it.
void stop_mapped(const char *why, const char *detail)
{
    close_mapped();
    if (zilt_trace_handle == mapped_stream)
        zilt_trace_handle = nullptr;
    say_stopped(why, detail);
}

// End the text with a line that says the trace was cut, then stop.
void cut(const char *why, uint64_t at)
{
    char line[kCutRoom];
    int n = snprintf(line, sizeof line, "*** trace cut at %llu bytes: %s; the job goes on untraced ***\n",
                     static_cast<unsigned long long>(at), why);
    used = at;
    if (n > 0 && at + static_cast<uint64_t>(n) <= limit && pwrite(trace_fd, line, static_cast<size_t>(n), static_cast<off_t>(at)) == n)
        used = at + static_cast<uint64_t>(n);
    stop_mapped("cut", why);
}

// Write zeros over [from, to) of the file; false with errno set on failure.
bool write_zeros(off_t from, off_t to)
{
    static const char zeros[4096] = {};
    iovec iov[64];
    while (from < to) {
        int n = 0;
        for (off_t left = to - from; left > 0 && n < 64; ++n, left -= static_cast<off_t>(sizeof zeros))
            iov[n] = {const_cast<char *>(zeros), static_cast<size_t>(std::min<off_t>(left, sizeof zeros))};
        ssize_t w = pwritev(trace_fd, iov, n, from);
        if (w <= 0) {
            if (w == 0)
                errno = ENOSPC;
            return false;
        }
        from += w;
    }
    return true;
}

// Give the file blocks and page-cache pages up to past the end of the
// piece of text [piece, piece_end) about to be copied, by writing zeros
// where nobody has written yet: a full disk or the file size limit shows
// here, not as a fault on the copy, and the copies find their pages ready
// (blocks only reserved, as fallocate does, are read in as zeros page by
// page at the first copy into each, which costs more). The file grows in
// steps of its own size, from 16 KiB up to a window, so a short job writes
// few zeros. The zeros go over the piece and the space after everything
// reserved so far, never over a line a signal handler has appended in
// between; signals wait meanwhile, so none appends during it.
bool fill_for(uint64_t piece, uint64_t piece_end)
{
    if (static_cast<off_t>(piece_end) <= grown)
        return true;
    const off_t page = 4096;
    off_t end = std::max(static_cast<off_t>(piece_end), grown + std::clamp<off_t>(grown, 16 << 10, kWindow));
    end = (end + page - 1) / page * page;
    sigset_t all, old;
    sigfillset(&all);
    for (int sync : {SIGBUS, SIGSEGV, SIGFPE, SIGILL})
        sigdelset(&all, sync);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    off_t own_from = std::max(grown, static_cast<off_t>(piece));
    off_t own_to = std::min(end, static_cast<off_t>(piece_end));
    off_t free_from = std::max(grown, static_cast<off_t>(used.load()));
    bool ok = (own_from >= own_to || write_zeros(own_from, own_to)) && (free_from >= end || write_zeros(free_from, end));
    int err = errno;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    if (ok)
        grown = end;
    return ok;
}

// Map the window of the file that holds offset `at`. False when tracing
// had to stop.
bool map_window(uint64_t at)
{
    if (window != nullptr)
        munmap(window, kWindow);
    window = nullptr;
    off_t start = static_cast<off_t>(at - at % kWindow);
    struct stat st;
    if (fstat(trace_fd, &st) != 0 || st.st_size < grown) {
        stop_mapped("stopped", "another program shortened the trace file");
        return false;
    }
    if (room_on_disk(trace_fd) < kWindow) {
        cut("the file system keeps its reserve of free space", at);
        return false;
    }
    void *p = mmap(nullptr, kWindow, PROT_READ | PROT_WRITE, MAP_SHARED, trace_fd, start);
    if (p == MAP_FAILED) {
        stop_mapped("stopped", strerror(errno));
        return false;
    }
    window = static_cast<char *>(p);
    window_at = start;
    return true;
}

// Append text to the mapped trace, within its limit.
void append_mapped(const void *data, size_t size)
{
    if (mode != MAPPED || size == 0)
        return;
    uint64_t at = used.load(std::memory_order_relaxed);
    if (at + size > limit - std::min<uint64_t>(limit, kCutRoom)) {
        cut("the limit ZILT_TRACE_LIMIT was reached", at);
        return;
    }
    // Reserve the place first: a signal handler that appends meanwhile
    // takes the place after it.
    at = used.fetch_add(size, std::memory_order_relaxed);
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        if (window == nullptr || at < static_cast<uint64_t>(window_at) || at >= static_cast<uint64_t>(window_at) + kWindow) {
            if (!map_window(at))
                return;
        }
        if (!fill_for(at, at + size)) {
            used = at;
            stop_mapped("stopped", strerror(errno));
            return;
        }
        size_t offset = static_cast<size_t>(at - static_cast<uint64_t>(window_at));
        size_t n = std::min(size, kWindow - offset);
        if (!copy_to_window(offset, p, n)) {
            used = at;
            stop_mapped("stopped", "another program shortened the trace file");
            return;
        }
        p += n, at += n, size -= n;
    }
}

// The handle stream of a mapped trace writes into the mapping.
ssize_t mapped_stream_write(void *, const char *data, size_t size)
{
    append_mapped(data, size);
    return static_cast<ssize_t>(size);  // a stopped trace swallows text
}

}  // namespace

// Start the job's trace at `path`, or leave tracing off.
ZILT_API void zilt_trace_init(const char *path)
{
    zilt_trace_exit();
    limit = limit_from_environment();
    if (path == nullptr || limit == 0)
        return;
    if (std::strcmp(path, "stdout") == 0) {
        zilt_trace_handle = stdout;
        trace_fd = STDOUT_FILENO;
        mode = STREAM;
        return;
    }
    bool regular = false;
    int fd = open_trace_fd(path, &regular);
    if (fd < 0)
        return;
    if (!regular) {
        zilt_trace_handle = fdopen(fd, "wb");
        if (zilt_trace_handle == nullptr) {
            close(fd);
            return;
        }
        trace_fd = fd;
        mode = STREAM;
        return;
    }
    cookie_io_functions_t io{};
    io.write = mapped_stream_write;
    mapped_stream = fopencookie(nullptr, "w", io);
    if (mapped_stream == nullptr) {
        close(fd);
        return;
    }
    setvbuf(mapped_stream, nullptr, _IONBF, 0);  // in the file at once, in order with zilt_trace_write
    struct statvfs fs;
    reserve = fstatvfs(fd, &fs) == 0 ? std::min<uint64_t>(static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize / 10, kMostReserve) : 0;
    used = 0;
    grown = 0;
    trace_fd = fd;
    mode = MAPPED;
    set_bus_handler();
    zilt_trace_handle = mapped_stream;
    map_window(0);
}

// Append trace text: into the mapped file, or to the stream with a flush.
ZILT_API void zilt_trace_write(const void *data, size_t size)
{
    if (zilt_trace_handle == nullptr || size == 0)
        return;
    if (mode == MAPPED) {
        append_mapped(data, size);
        return;
    }
    fwrite(data, 1, size, zilt_trace_handle);
    fflush(zilt_trace_handle);
}

// Append trace text from a signal handler: an atomic reservation and
// pwrite(2) into the same file, never the mapping main may be moving.
ZILT_API void zilt_trace_write_signal_safe(const void *data, size_t size)
{
    int fd = trace_fd;
    int m = mode;
    if (fd < 0 || size == 0)
        return;
    ssize_t ignored = 0;
    if (m == MAPPED)
        ignored = pwrite(fd, data, size, static_cast<off_t>(used.fetch_add(size, std::memory_order_relaxed)));
    else if (m == STREAM)
        ignored = write(fd, data, size);
    (void)ignored;
}

// End the trace: flush and close it unless it is standard output.
ZILT_API void zilt_trace_exit(void)
{
    FILE *f = zilt_trace_handle;
    zilt_trace_handle = nullptr;
    if (mapped_stream != nullptr) {
        fclose(mapped_stream);  // text still in the stream goes into the mapping
        mapped_stream = nullptr;
        f = nullptr;
    }
    if (mode == MAPPED)
        close_mapped();
    mode = OFF;
    trace_fd = -1;
    if (f != nullptr && f != stdout)
        fclose(f);
}

// Descriptor of the trace for writers that must not use the stream.
ZILT_API int zilt_trace_fileno(void) { return trace_fd; }
