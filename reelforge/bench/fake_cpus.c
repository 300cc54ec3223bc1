/* Loaded with LD_PRELOAD, makes the process see REELFORGE_FAKE_CPUS processors:
 * std::thread::hardware_concurrency() asks get_nprocs() (libstdc++ on glibc), Qt's
 * idealThreadCount() asks sched_getaffinity(), other code get_nprocs_conf(). Without the
 * variable, or with a value outside 1 to CPU_SETSIZE, everything is as it was. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sysinfo.h>

static int fakeCpus(void) {
    const char* value = getenv("REELFORGE_FAKE_CPUS");
    const int cpus = value != NULL ? atoi(value) : 0;
    return cpus >= 1 && cpus <= CPU_SETSIZE ? cpus : 0;
}

/* The next definition of `name`, glibc's. A function pointer is set through its bytes, as
 * POSIX allows for dlsym, since ISO C has no conversion from an object pointer. */
static int realCount(const char* name) {
    int (*real)(void) = NULL;
    *(void**)(&real) = dlsym(RTLD_NEXT, name);
    return real != NULL ? real() : 1;
}

int get_nprocs(void) {
    const int cpus = fakeCpus();
    return cpus != 0 ? cpus : realCount("get_nprocs");
}

int get_nprocs_conf(void) {
    const int cpus = fakeCpus();
    return cpus != 0 ? cpus : realCount("get_nprocs_conf");
}

int sched_getaffinity(pid_t pid, size_t size, cpu_set_t* mask) {
    int (*real)(pid_t, size_t, cpu_set_t*) = NULL;
    *(void**)(&real) = dlsym(RTLD_NEXT, "sched_getaffinity");
    const int cpus = fakeCpus();
    if (cpus == 0 || (pid != 0 && real != NULL)) {
        return real != NULL ? real(pid, size, mask) : -1;
    }
    memset(mask, 0, size);
    for (int cpu = 0; cpu < cpus && (size_t)cpu < size * 8; ++cpu) {
        CPU_SET_S((size_t)cpu, size, mask);
    }
    return 0;
}
