/* The checks of the C tests: a failed one is reported with its place and
   counted, and the test's status says whether any failed. */
#ifndef ZILT_TEST_CHECK_H
#define ZILT_TEST_CHECK_H

#include <stdio.h>

static int failures;

#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                              \
        }                                                                            \
    } while (0)

/* The exit status of a test: 0 when every check held. */
static int check_status(void)
{
    if (failures)
        fprintf(stderr, "%d check(s) failed\n", failures);
    return failures != 0;
}

#endif
