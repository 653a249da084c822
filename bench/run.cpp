// zilt_bench_run: run one filter job and report what it cost.
//
//   zilt_bench_run INPUT OUTPUT PROGRAM [ARG...]
//
// Runs PROGRAM with INPUT on standard input, OUTPUT on standard output and
// standard error on /dev/null, and prints "wall_s cpu_s peak_rss_kB exit".
// A small forking runner, so the job's peak RSS is its own and not that of
// a large parent (Linux carries the parent's peak over fork and exec).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

// Seconds of a monotonic clock.
double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double seconds(const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

// Time one job of the program and print its costs.
int main(int argc, char *argv[])
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s INPUT OUTPUT PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (in < 0 || out < 0 || null < 0) {
        perror(argv[0]);
        return 2;
    }
    double start = now();
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) {
        perror("wait4");
        return 2;
    }
    double wall = now() - start;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%.6f %.6f %ld %d\n", wall, seconds(ru.ru_utime) + seconds(ru.ru_stime), ru.ru_maxrss, code);
    return 0;
}
