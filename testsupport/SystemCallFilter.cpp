/*
 * Builds small classic BPF programs and installs them as seccomp filters, so that chosen system
 * calls return an errno instead of running. Both functions set no_new_privs first, because the
 * kernel demands it of an unprivileged process before accepting a filter. An installed filter
 * stays for the life of the process, and later ones add to it.
 */
#include "testsupport/SystemCallFilter.h"

#include <cstddef>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

namespace TestSupport {

bool refuseSystemCalls(const std::vector<unsigned>& calls, int error)
{
    std::vector<sock_filter> program;
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)));
    for (const unsigned call : calls) {
        // Jump offsets count instructions to skip: a match (0) runs the refusal just below, a
        // mismatch (1) steps over it to the next comparison. Two calls make 1 + 2 × 2 + 1 = 6
        // instructions.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
        program.push_back(
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Another call number skips 3 ahead to the final allow. For the right one JSET tests for a shared
// bit: with flags 6, an argument of 2 is refused and 1 passes.
bool refuseSystemCallFlags(unsigned call, unsigned argument, unsigned flags, int error)
{
    // The low word of the argument: the flags of the calls filtered fit in it.
    const sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                 static_cast<__u32>(offsetof(struct seccomp_data, args) + argument * sizeof(__u64))),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, flags, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]),
                            const_cast<sock_filter*>(program)};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

} // namespace TestSupport
