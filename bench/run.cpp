// zilt_bench_run: run one filter job and report what it cost.
//
//   zilt_bench_run [--pipe] [--pace BYTES,MICROSECONDS] INPUT OUTPUT PROGRAM [ARG...]
//
// Runs PROGRAM with standard error on /dev/null and prints
// "wall_s cpu_s peak_rss_kB exit first_byte_s longest_gap_s".
//
// By default INPUT is PROGRAM's standard input and OUTPUT its standard
// output, both files. With --pipe, as in a CUPS filter chain, a feeder
// process writes INPUT into a pipe on PROGRAM's standard input and this
// runner reads PROGRAM's standard output from a pipe into OUTPUT; it then
// also reports when the first printer byte arrived and the longest wait
// between two arrivals after it (-1 without --pipe). --pace makes the
// feeder a slow producer: BYTES at a time, MICROSECONDS apart (implies
// --pipe).
//
// A small forking runner, so the job's peak RSS is its own and not that of
// a large parent (Linux carries the parent's peak over fork and exec).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Seconds of a monotonic clock.
double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double seconds(const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Write all of a block; false when the reader has gone.
bool write_all(int fd, const char *p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w <= 0)
            return false;
        p += w, n -= static_cast<size_t>(w);
    }
    return true;
}

// The feeder: the input file into the pipe, whole or `piece` bytes every `pause_us`.
[[noreturn]] void feed(int in, int pipe_w, size_t piece, long pause_us)
{
    std::vector<char> buf(piece > 0 ? piece : 64 << 10);
    ssize_t n;
    while ((n = read(in, buf.data(), buf.size())) > 0) {
        if (!write_all(pipe_w, buf.data(), static_cast<size_t>(n)))
            break;
        if (pause_us > 0) {
            timespec t{pause_us / 1000000, (pause_us % 1000000) * 1000};
            nanosleep(&t, nullptr);
        }
    }
    _exit(0);
}

}  // namespace

// Time one job of the program and print its costs.
int main(int argc, char *argv[])
{
    bool piped = false;
    size_t piece = 0;
    long pause_us = 0;
    int a = 1;
    for (; a < argc && argv[a][0] == '-' && argv[a][1] == '-'; ++a) {
        if (std::strcmp(argv[a], "--pipe") == 0) {
            piped = true;
        } else if (std::strcmp(argv[a], "--pace") == 0 && a + 1 < argc &&
                   std::sscanf(argv[a + 1], "%zu,%ld", &piece, &pause_us) == 2 && piece > 0) {
            piped = true;
            ++a;
        } else {
            break;
        }
    }
    if (argc - a < 3) {
        fprintf(stderr, "usage: %s [--pipe] [--pace BYTES,MICROSECONDS] INPUT OUTPUT PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    int in = open(argv[a], O_RDONLY | O_CLOEXEC);
    int out = open(argv[a + 1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (in < 0 || out < 0 || null < 0) {
        perror(argv[0]);
        return 2;
    }
    int to_prog[2] = {-1, -1}, from_prog[2] = {-1, -1};
    if (piped && (pipe2(to_prog, O_CLOEXEC) != 0 || pipe2(from_prog, O_CLOEXEC) != 0)) {
        perror("pipe");
        return 2;
    }
    double start = now();
    pid_t feeder = 0;
    if (piped) {
        feeder = fork();
        if (feeder < 0) {
            perror("fork");
            return 2;
        }
        if (feeder == 0) {
            close(from_prog[0]);
            close(from_prog[1]);
            close(to_prog[0]);
            feed(in, to_prog[1], piece, pause_us);
        }
    }
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        dup2(piped ? to_prog[0] : in, STDIN_FILENO);
        dup2(piped ? from_prog[1] : out, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[a + 2], argv + a + 2);
        _exit(127);
    }
    double first = -1, gap = -1;
    if (piped) {
        close(to_prog[0]);
        close(to_prog[1]);
        close(from_prog[1]);
        std::vector<char> buf(64 << 10);
        double last = 0;
        ssize_t n;
        while ((n = read(from_prog[0], buf.data(), buf.size())) > 0) {
            double t = now() - start;
            if (first < 0)
                first = t, gap = 0;
            else
                gap = std::max(gap, t - last);
            last = t;
            if (!write_all(out, buf.data(), static_cast<size_t>(n)))
                return 2;
        }
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) {
        perror("wait4");
        return 2;
    }
    double wall = now() - start;
    if (feeder > 0)
        waitpid(feeder, nullptr, 0);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%.6f %.6f %ld %d %.6f %.6f\n", wall, seconds(ru.ru_utime) + seconds(ru.ru_stime), ru.ru_maxrss, code, first,
           gap);
    return 0;
}
