// The filter's step trace file: opened once per job, shared by every step.
#include <zilt/trace.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ZILT_API FILE *zilt_trace_handle = nullptr;

namespace {

// Descriptor of the open trace, readable from a signal handler.
volatile int trace_fd = -1;

// Open `path` for the trace without following a link, blocking on a FIFO,
// or writing into someone else's file; -1 when it must not be used.
int open_trace_fd(const char *path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    bool usable = fstat(fd, &st) == 0;
    // The trace holds every byte of the job: an old file of ours is emptied
    // and made owner-only like a new one.
    if (usable && S_ISREG(st.st_mode))
        usable = st.st_uid == geteuid() && fchmod(fd, 0600) == 0 && ftruncate(fd, 0) == 0;
    else if (usable)
        usable = S_ISCHR(st.st_mode);  // a serial line or console device
    int flags = usable ? fcntl(fd, F_GETFL) : -1;
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        close(fd);
        return -1;
    }
    return fd;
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
    int fd = open_trace_fd(path);
    if (fd < 0)
        return;
    zilt_trace_handle = fdopen(fd, "wb");
    if (zilt_trace_handle == nullptr) {
        close(fd);
        return;
    }
    trace_fd = fd;
}

// End the trace: flush and close it unless it is standard output.
ZILT_API void zilt_trace_exit(void)
{
    FILE *f = zilt_trace_handle;
    trace_fd = -1;
    zilt_trace_handle = nullptr;
    if (f != nullptr && f != stdout)
        fclose(f);
}

// Descriptor of the trace for writers that must not use the stream.
ZILT_API int zilt_trace_fileno(void) { return trace_fd; }
