// zilt_peak_rss OUT PROGRAM ARGV0 [ARG...]: run PROGRAM with the argument
// vector ARGV0 ARG... and write its peak resident memory in kB to OUT; exits
// with the program's status.
//
// A process forked from a large test counts the test's memory at the fork
// in its own peak (Linux keeps the larger of the two across exec), so tests
// that compare the filter's memory start it from this small program instead.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: zilt_peak_rss OUT PROGRAM ARGV0 [ARG...]\n");
        return 2;
    }
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[2], argv + 3);
        _exit(127);
    }
    int ws = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &ws, 0, &usage) != pid)
        return 126;
    std::FILE *out = std::fopen(argv[1], "w");
    if (out == nullptr || std::fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(out) != 0)
        return 126;
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : 125;
}
