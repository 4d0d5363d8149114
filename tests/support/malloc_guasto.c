/* SPDX-License-Identifier: MIT */
/* An allocation that fails, for tests: loaded into ftes-charts with LD_PRELOAD, it counts the
 * calls of malloc, calloc, realloc and their kin, and makes the one numbered in FTES_MALLOC_N
 * return NULL (with ENOMEM), once; with FTES_MALLOC_CONTA=FILE it writes the count of calls
 * into FILE at the end of the process. The C library's own allocator does the rest. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t n);
extern void* __libc_calloc(size_t n, size_t s);
extern void* __libc_realloc(void* p, size_t n);
extern void* __libc_memalign(size_t a, size_t n);

static long contati = 0;
static long quale = -1;

static int fallisce(void) {
    if (quale < 0) {
        const char* n = getenv("FTES_MALLOC_N");
        quale = n == NULL ? 0 : atol(n);
    }
    return ++contati == quale;
}

void* malloc(size_t n) {
    if (fallisce()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_malloc(n);
}

void* calloc(size_t n, size_t s) {
    if (fallisce()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_calloc(n, s);
}

void* realloc(void* p, size_t n) {
    if (fallisce()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_realloc(p, n);
}

void* aligned_alloc(size_t a, size_t n) {
    if (fallisce()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_memalign(a, n);
}

int posix_memalign(void** p, size_t a, size_t n) {
    if (fallisce()) return ENOMEM;
    void* q = __libc_memalign(a, n);
    if (q == NULL) return ENOMEM;
    *p = q;
    return 0;
}

__attribute__((destructor)) static void conta(void) {
    const char* file = getenv("FTES_MALLOC_CONTA");
    if (file == NULL) return;
    char testo[32];
    const int n = snprintf(testo, sizeof testo, "%ld\n", contati);
    const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    if (write(fd, testo, (size_t)n) < 0) {
        /* nothing to be done */
    }
    close(fd);
}
