// Test support: runs a program as on a file system without hard links (FAT, exFAT): a seccomp
// filter makes link() and linkat() fail with EPERM, renameat2() with RENAME_NOREPLACE with
// EINVAL (exFAT's answer to any rename flag) and an open with O_TMPFILE with EOPNOTSUPP, as those
// file systems do. Usage: no_hard_links PROGRAM [ARG...]. Exits 77 where the filter cannot be
// installed (another architecture, no seccomp), so that a test can skip.

#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kCannotRun = 77 };

#if defined(__x86_64__)
#define FILTER_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define FILTER_ARCH AUDIT_ARCH_AARCH64
#endif

// The low 32 bits of a call's argument, where the flags are.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define LOW_WORD_OF_ARGUMENT(n) ((unsigned)offsetof(struct seccomp_data, args[n]))
#else
#define LOW_WORD_OF_ARGUMENT(n) ((unsigned)offsetof(struct seccomp_data, args[n]) + 4)
#endif

// The bit of O_TMPFILE that O_DIRECTORY does not have.
#define TMPFILE_BIT (O_TMPFILE & ~O_DIRECTORY)

#define ALLOW BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)
#define KILL BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS)
#define FAIL_WITH(error) BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ((error) & SECCOMP_RET_DATA))
// The call fails with `error` (two instructions; the number is in the accumulator).
#define CALL_FAILS(number, error) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (number), 0, 1), FAIL_WITH(error)
// The call fails with `error` where its argument `argument` has `flag` set, and is allowed
// otherwise (five instructions).
#define CALL_WITH_FLAG_FAILS(number, argument, flag, error)                    \
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (number), 0, 4),                       \
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, LOW_WORD_OF_ARGUMENT(argument)),    \
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, (flag), 0, 1), FAIL_WITH(error), ALLOW

#ifdef FILTER_ARCH
static int installFilter(void) {
    struct sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, (unsigned)offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, FILTER_ARCH, 1, 0),
        KILL,
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, (unsigned)offsetof(struct seccomp_data, nr)),
#ifdef __x86_64__
        // The x32 calls share the architecture with numbers of their own.
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1),
        KILL,
#endif
#ifdef __NR_link
        CALL_FAILS(__NR_link, EPERM),
#endif
        CALL_FAILS(__NR_linkat, EPERM),
        // openat2 carries its flags in a structure the filter cannot read: callers fall back.
#ifdef __NR_openat2
        CALL_FAILS(__NR_openat2, ENOSYS),
#endif
        CALL_WITH_FLAG_FAILS(__NR_renameat2, 4, RENAME_NOREPLACE, EINVAL),
#ifdef __NR_open
        CALL_WITH_FLAG_FAILS(__NR_open, 1, TMPFILE_BIT, EOPNOTSUPP),
#endif
        CALL_WITH_FLAG_FAILS(__NR_openat, 2, TMPFILE_BIT, EOPNOTSUPP),
        ALLOW,
    };
    const struct sock_fprog filter = {(unsigned short)(sizeof program / sizeof program[0]), program};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return 0;
    if (syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0) return 0;
    // The filter answers: a link of a folder to itself fails with its error, not with EEXIST.
    return link(".", ".") != 0 && errno == EPERM;
}
#else
static int installFilter(void) { return 0; }
#endif

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: no_hard_links PROGRAM [ARG...]\n");
        return 2;
    }
    if (!installFilter()) {
        fprintf(stderr, "no_hard_links: the filter cannot be installed here\n");
        return kCannotRun;
    }
    execv(argv[1], argv + 1);
    perror("no_hard_links: exec");
    return 127;
}
