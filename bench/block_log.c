/* Loaded into a benchmark that bench/cold_lines --data traces: it tells the
   trace where each heap block and each mapping the program makes lies, and
   who made it, so the data lines an operation touches can be put to the
   block, stack or file they belong to.

   Every malloc, free, mmap, munmap and mremap writes one line to stderr
   (where valgrind writes the trace too, line by line, so they arrive in the
   program's order):
     @B ptr size caller pc...   a block made (pc: return addresses into the
                                program found just above the call, innermost
                                first, for who asked for it)
     @F ptr                     a block freed
     @P addr length prot flags fd caller pc... [path]   a mapping made
     @U addr length             a mapping removed
     @R old oldlength new newlength
     @S sp lo hi                at start: an address on the main stack, and
                                this library's code (whose lines the trace
                                leaves out)
   The work of logging is done by this library's own code and by the kernel
   (raw system calls), so the trace can leave all of it out and count only
   what the program does; the real allocator is called unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/uio.h>

extern void* __libc_malloc(size_t);
extern void __libc_free(void*);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void* __libc_valloc(size_t);
extern void* __libc_pvalloc(size_t);

static int logging;
static uintptr_t programLo, programHi, selfLo, selfHi;
static long pid;
static void* (*realMmap)(void*, size_t, int, int, int, long);
static int (*realMunmap)(void*, size_t);
static void* (*realMremap)(void*, size_t, size_t, int, ...);

enum { Callers = 3, ScanBytes = 2048 };

static long sys3(long n, long a, long b, long c) {
  long r;
  __asm__ volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
  return r;
}

static long sys6(long n, long a, long b, long c, long d, long e, long f) {
  long r;
  register long r10 __asm__("r10") = d;
  register long r8 __asm__("r8") = e;
  register long r9 __asm__("r9") = f;
  __asm__ volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                   : "rcx", "r11", "memory");
  return r;
}

struct Line {
  char text[512];
  int used;
};

static void put(struct Line* l, const char* s) {
  while (*s && l->used < (int)sizeof l->text - 2) l->text[l->used++] = *s++;
}

static void hex(struct Line* l, uintptr_t v) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[v & 15];
    v >>= 4;
  } while (v);
  if (l->used < (int)sizeof l->text - 2) l->text[l->used++] = ' ';
  while (n && l->used < (int)sizeof l->text - 2) l->text[l->used++] = digits[--n];
}

static void send(struct Line* l) {
  l->text[l->used++] = '\n';
  sys3(SYS_write, 2, (long)l->text, l->used);
}

/* The return addresses into the program just above `from`, read through the
   kernel so that the end of a stack stops the reading instead of faulting. */
__attribute__((noinline)) static void callers(struct Line* l, const void* from) {
  uintptr_t words[ScanBytes / sizeof(uintptr_t)];
  struct iovec here = {words, sizeof words}, there = {(void*)from, sizeof words};
  long got = sys6(SYS_process_vm_readv, pid, (long)&here, 1, (long)&there, 1, 0);
  int found = 0;
  for (long i = 0; got > 0 && i < got / (long)sizeof(uintptr_t) && found < Callers; ++i)
    if (words[i] >= programLo && words[i] < programHi) {
      hex(l, words[i]);
      ++found;
    }
}

__attribute__((noinline)) static void made(void* p, size_t size, const void* caller, const void* frame) {
  struct Line l = {.used = 0};
  put(&l, "@B");
  hex(&l, (uintptr_t)p);
  hex(&l, size);
  hex(&l, (uintptr_t)caller);
  callers(&l, frame);
  send(&l);
}

__attribute__((noinline)) static void freed(void* p) {
  struct Line l = {.used = 0};
  put(&l, "@F");
  hex(&l, (uintptr_t)p);
  send(&l);
}

#define MADE(p, size)                                                                  \
  do {                                                                                 \
    if (logging && (p)) made((p), (size), __builtin_return_address(0), __builtin_frame_address(0)); \
  } while (0)

void* malloc(size_t n) {
  void* p = __libc_malloc(n);
  MADE(p, n);
  return p;
}

void free(void* p) {
  if (logging && p) freed(p);
  __libc_free(p);
}

void* calloc(size_t n, size_t size) {
  void* p = __libc_calloc(n, size);
  MADE(p, n * size);
  return p;
}

void* realloc(void* old, size_t n) {
  if (logging && old) freed(old);
  void* p = __libc_realloc(old, n);
  if (!p && old && n) {
    MADE(old, n);   /* it failed: the old block stays */
    return p;
  }
  MADE(p, n);
  return p;
}

void* memalign(size_t alignment, size_t n) {
  void* p = __libc_memalign(alignment, n);
  MADE(p, n);
  return p;
}

void* aligned_alloc(size_t alignment, size_t n) {
  void* p = __libc_memalign(alignment, n);
  MADE(p, n);
  return p;
}

void* valloc(size_t n) {
  void* p = __libc_valloc(n);
  MADE(p, n);
  return p;
}

void* pvalloc(size_t n) {
  void* p = __libc_pvalloc(n);
  MADE(p, n);
  return p;
}

int posix_memalign(void** into, size_t alignment, size_t n) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22; /* EINVAL */
  void* p = __libc_memalign(alignment, n);
  if (!p) return 12; /* ENOMEM */
  *into = p;
  MADE(p, n);
  return 0;
}

__attribute__((noinline)) static void mapped(void* p, size_t length, int prot, int flags, int fd, const void* caller,
                                             const void* frame) {
  struct Line l = {.used = 0};
  put(&l, "@P");
  hex(&l, (uintptr_t)p);
  hex(&l, length);
  hex(&l, (uintptr_t)prot);
  hex(&l, (uintptr_t)flags);
  hex(&l, (uintptr_t)(fd < 0 ? 0xffff : fd));
  hex(&l, (uintptr_t)caller);
  callers(&l, frame);
  if (fd >= 0) {
    char link[32] = "/proc/self/fd/", path[256];
    int at = 14, n = 0, digits = fd;
    do ++n; while (digits /= 10);
    for (int i = n - 1, v = fd; i >= 0; --i, v /= 10) link[at + i] = (char)('0' + v % 10);
    link[at + n] = 0;
    long got = sys3(SYS_readlink, (long)link, (long)path, sizeof path - 1);
    if (got > 0) {
      path[got] = 0;
      put(&l, " ");
      put(&l, path);
    }
  }
  send(&l);
}

void* mmap(void* at, size_t length, int prot, int flags, int fd, long offset) {
  void* p = realMmap ? realMmap(at, length, prot, flags, fd, offset)
                     : (void*)sys6(SYS_mmap, (long)at, (long)length, prot, flags, fd, offset);
  if (logging && p != (void*)-1)
    mapped(p, length, prot, flags, fd, __builtin_return_address(0), __builtin_frame_address(0));
  return p;
}
void* mmap64(void* at, size_t length, int prot, int flags, int fd, long offset) __attribute__((alias("mmap")));

__attribute__((noinline)) static void unmapped(void* p, size_t length) {
  struct Line l = {.used = 0};
  put(&l, "@U");
  hex(&l, (uintptr_t)p);
  hex(&l, length);
  send(&l);
}

int munmap(void* p, size_t length) {
  int rc = realMunmap ? realMunmap(p, length) : (int)sys3(SYS_munmap, (long)p, (long)length, 0);
  if (logging && rc == 0) unmapped(p, length);
  return rc;
}

__attribute__((noinline)) static void remapped(void* old, size_t oldLength, void* p, size_t length) {
  struct Line l = {.used = 0};
  put(&l, "@R");
  hex(&l, (uintptr_t)old);
  hex(&l, oldLength);
  hex(&l, (uintptr_t)p);
  hex(&l, length);
  send(&l);
}

void* mremap(void* old, size_t oldLength, size_t length, int flags, ...) {
  __builtin_va_list rest;
  __builtin_va_start(rest, flags);
  void* newAt = __builtin_va_arg(rest, void*);
  __builtin_va_end(rest);
  if (!realMremap) realMremap = (void* (*)(void*, size_t, size_t, int, ...))dlsym(RTLD_NEXT, "mremap");
  void* p = realMremap(old, oldLength, length, flags, newAt);
  if (logging && p != (void*)-1) remapped(old, oldLength, p, length);
  return p;
}

static int findCode(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  (void)data;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)* ph = &info->dlpi_phdr[i];
    if (ph->p_type != PT_LOAD || !(ph->p_flags & PF_X)) continue;
    uintptr_t lo = info->dlpi_addr + ph->p_vaddr, hi = lo + ph->p_memsz;
    if (!programHi && info->dlpi_name[0] == 0) {   /* the first object is the program */
      programLo = lo;
      programHi = hi;
    }
    if ((uintptr_t)&findCode >= lo && (uintptr_t)&findCode < hi) {
      selfLo = lo;
      selfHi = hi;
    }
  }
  return 0;
}

__attribute__((constructor)) static void start(void) {
  /* Only the process traced logs, not the programs it starts. */
  const char* traced = getenv("ZENTIL_BLOCK_LOG");
  pid = sys3(SYS_getpid, 0, 0, 0);
  if (!traced || strtol(traced, NULL, 10) != pid) return;
  realMmap = (void* (*)(void*, size_t, int, int, int, long))dlsym(RTLD_NEXT, "mmap");
  realMunmap = (int (*)(void*, size_t))dlsym(RTLD_NEXT, "munmap");
  realMremap = (void* (*)(void*, size_t, size_t, int, ...))dlsym(RTLD_NEXT, "mremap");
  dl_iterate_phdr(findCode, NULL);
  struct Line l = {.used = 0};
  int here = 0;
  put(&l, "@S");
  hex(&l, (uintptr_t)&here);
  hex(&l, selfLo);
  hex(&l, selfHi);
  send(&l);
  logging = 1;
}
