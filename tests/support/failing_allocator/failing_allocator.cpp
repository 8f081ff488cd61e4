// A preload (LD_PRELOAD) that makes one allocation fail, counted from the program's main():
//
//   TESSARINE_FAIL_ALLOCATION=K        the K-th allocation fails (K >= 1), the others succeed
//   TESSARINE_FAIL_ALLOCATION=K+       the K-th and every one after it fail
//   TESSARINE_FAIL_ALLOCATION_NOTE=F   the file F is made when the first failure is handed out,
//                                      so that a sweep over K knows when K was never reached
//   TESSARINE_FAIL_ALLOCATION_SKIP=W   allocations made while a library whose path holds one of
//                                      the comma-separated words W is on the stack are neither
//                                      counted nor failed (the GL driver and its compiler, which
//                                      are not ours to make robust: LLVM aborts by design)
//
// malloc, calloc, realloc, reallocarray and the aligned kinds count; operator new and everything
// else in the C and C++ libraries allocates through them. What the dynamic loader and the
// constructors allocate before main() is not counted: a failure there cannot be caught. A failed
// allocation returns null with errno ENOMEM, as the real one does.
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>
#include <unwind.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<bool> armed{false};
std::atomic<unsigned long long> counted{0};
unsigned long long failingFrom = 0; // 0: none
bool failingOnward = false;
const char* note = nullptr;
std::atomic<bool> noted{false};

// The code of every loaded object, each marked whether it is skipped; found again whenever a
// frame lies in none of them (a library loaded since).
struct Code {
    std::uintptr_t from, to;
    bool skipped;
};
Code objects[512];
int objectCount = 0;
const char* skipWords = nullptr;
std::atomic_flag objectsLock = ATOMIC_FLAG_INIT;
thread_local bool inside = false; // this thread is already in here (the unwinder allocating)

bool nameHoldsAWord(const char* name, const char* words) {
    while (*words != '\0') {
        const char* end = std::strchr(words, ',');
        const std::size_t length = end != nullptr ? std::size_t(end - words) : std::strlen(words);
        for (const char* at = name; length > 0 && *at != '\0'; ++at) {
            if (std::strncmp(at, words, length) == 0) {
                return true;
            }
        }
        words += length + (end != nullptr ? 1 : 0);
    }
    return false;
}

int keepObject(dl_phdr_info* info, std::size_t, void*) {
    const bool skipped = info->dlpi_name != nullptr && nameHoldsAWord(info->dlpi_name, skipWords);
    for (int i = 0; i < info->dlpi_phnum && objectCount < 512; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0) {
            const std::uintptr_t from = info->dlpi_addr + segment.p_vaddr;
            objects[objectCount++] = {from, from + segment.p_memsz, skipped};
        }
    }
    return 0;
}

// 1 skipped, 0 not, -1 in no object known.
int classify(std::uintptr_t address) {
    for (int i = 0; i < objectCount; ++i) {
        if (address >= objects[i].from && address < objects[i].to) {
            return objects[i].skipped ? 1 : 0;
        }
    }
    return -1;
}

bool frameIsSkipped(std::uintptr_t address) {
    while (objectsLock.test_and_set(std::memory_order_acquire)) {
    }
    int found = classify(address);
    if (found < 0) {
        objectCount = 0;
        dl_iterate_phdr(keepObject, nullptr);
        found = classify(address);
    }
    objectsLock.clear(std::memory_order_release);
    return found == 1; // code in no object (a JIT's) is not skipped
}

_Unwind_Reason_Code lookAtFrame(_Unwind_Context* context, void* skipped) {
    if (frameIsSkipped(_Unwind_GetIP(context))) {
        *static_cast<bool*>(skipped) = true;
        return _URC_END_OF_STACK;
    }
    return _URC_NO_REASON;
}

bool madeForASkippedLibrary() {
    if (skipWords == nullptr) {
        return false;
    }
    bool skipped = false;
    _Unwind_Backtrace(lookAtFrame, &skipped);
    return skipped;
}

void readSettings() {
    const char* text = std::getenv("TESSARINE_FAIL_ALLOCATION");
    if (text == nullptr) {
        return;
    }
    unsigned long long k = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        k = k * 10 + static_cast<unsigned long long>(*text - '0');
    }
    failingOnward = *text == '+';
    failingFrom = k;
    note = std::getenv("TESSARINE_FAIL_ALLOCATION_NOTE");
    skipWords = std::getenv("TESSARINE_FAIL_ALLOCATION_SKIP");
    if (skipWords != nullptr) {
        bool skipped = false;
        _Unwind_Backtrace(lookAtFrame, &skipped); // the unwinder's own first allocations, now
    }
}

// True when this allocation is to fail.
bool failsNow() {
    if (!armed.load(std::memory_order_relaxed) || failingFrom == 0 || inside) {
        return false;
    }
    inside = true;
    const bool skipped = madeForASkippedLibrary();
    inside = false;
    if (skipped) {
        return false;
    }
    const unsigned long long n = counted.fetch_add(1) + 1;
    if (n != failingFrom && !(failingOnward && n > failingFrom)) {
        return false;
    }
    if (note != nullptr && !noted.exchange(true)) {
        const int descriptor = open(note, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    errno = ENOMEM;
    return true;
}

} // namespace

extern "C" {

void* malloc(std::size_t size) {
    return failsNow() ? nullptr : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    return failsNow() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* old, std::size_t size) {
    return failsNow() ? nullptr : __libc_realloc(old, size);
}

void* reallocarray(void* old, std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return failsNow() ? nullptr : __libc_realloc(old, count * size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    return failsNow() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return failsNow() ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* block = failsNow() ? nullptr : __libc_memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

void* valloc(std::size_t size) {
    return failsNow() ? nullptr : __libc_memalign(std::size_t(sysconf(_SC_PAGESIZE)), size);
}

// main() is reached through __libc_start_main: the count starts there.
using MainFunction = int (*)(int, char**, char**);
using StartMain = int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(), void*);
static MainFunction realMain;

static int countingMain(int argc, char** argv, char** environment) {
    readSettings();
    armed.store(true);
    return realMain(argc, argv, environment);
}

int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*loaderFini)(), void* stackEnd) {
    const auto real = reinterpret_cast<StartMain>(dlsym(RTLD_NEXT, "__libc_start_main"));
    realMain = main;
    return real(countingMain, argc, argv, init, fini, loaderFini, stackEnd);
}

} // extern "C"
