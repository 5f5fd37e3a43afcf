#pragma once

// The calls by which a program reaches its files, put in front of the C library's for a probe preloaded into it: each
// calls the probe's `beforeFileCall` first, and then the C library's own. Included by one source file of a probe,
// which defines `beforeFileCall`. The calls on a path are the ways in that the C library's own functions do not take
// on their own (`fopen` opens its file without going through `open`, `opendir` without `openat`); the calls on a
// descriptor are the reads, writes, syncs and looks at a file once open. A call that the probe itself makes from its
// `beforeFileCall` goes straight to the C library, so that the probe may look at the disk too.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Everything here is the including probe's own: two probes preloaded together each see their own hook and flag.
namespace support::preload {
namespace {

/// What a file call does, for the probe to tell the path calls from those on a descriptor, and the syncs from both.
enum class FileCall
{
    Open,
    Status,
    Access,
    OpenFolder,
    MakeFolder,
    Rename,
    Remove,
    Read,
    Write,
    Sync,
    DescriptorStatus,
};

/// Whether the call works on a path rather than on a descriptor.
constexpr bool onPath(FileCall call)
{
    return call < FileCall::Read;
}

/// Defined by the probe: called before each file call, with `name` the C library's name for it. A call on a path
/// gives its `path` as given and the `folder` descriptor that a relative one starts from (AT_FDCWD for the current
/// folder), `descriptor` -1; a call on a descriptor gives it, `path` null. It returns when the call may go on.
void beforeFileCall(FileCall call, const char* name, int folder, const char* path, int descriptor);

namespace detail {

/// True on a thread while its probe's `beforeFileCall` runs.
thread_local bool inProbe = false;

inline void before(FileCall call, const char* name, int folder, const char* path, int descriptor)
{
    if (inProbe)
        return;
    inProbe = true;
    beforeFileCall(call, name, folder, path, descriptor);
    inProbe = false;
}

template <typename Function>
Function* next(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

/// The mode that `open` and its kin take only with O_CREAT or O_TMPFILE.
inline bool takesMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace detail
} // namespace
} // namespace support::preload

#define SUPPORT_PATH_CALL(call, name, result, parameters, arguments, folder, path)                                     \
    extern "C" result name parameters                                                                                  \
    {                                                                                                                  \
        static auto* const real = support::preload::detail::next<result parameters>(#name);                            \
        support::preload::detail::before(support::preload::FileCall::call, #name, folder, path, -1);                   \
        return real arguments;                                                                                         \
    }

#define SUPPORT_DESCRIPTOR_CALL(call, name, result, parameters, arguments, descriptor)                                 \
    extern "C" result name parameters                                                                                  \
    {                                                                                                                  \
        static auto* const real = support::preload::detail::next<result parameters>(#name);                            \
        support::preload::detail::before(support::preload::FileCall::call, #name, AT_FDCWD, nullptr, descriptor);      \
        return real arguments;                                                                                         \
    }

namespace support::preload {
namespace {
namespace detail {

/// The mode that follows the flags of `open` and its kin.
inline mode_t modeOf(int flags, va_list rest)
{
    return takesMode(flags) ? va_arg(rest, mode_t) : 0;
}

} // namespace detail
} // namespace
} // namespace support::preload

extern "C" int open(const char* path, int flags, ...)
{
    static auto* const real = support::preload::detail::next<int(const char*, int, ...)>("open");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = support::preload::detail::modeOf(flags, rest);
    va_end(rest);
    support::preload::detail::before(support::preload::FileCall::Open, "open", AT_FDCWD, path, -1);
    return real(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    static auto* const real = support::preload::detail::next<int(const char*, int, ...)>("open64");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = support::preload::detail::modeOf(flags, rest);
    va_end(rest);
    support::preload::detail::before(support::preload::FileCall::Open, "open64", AT_FDCWD, path, -1);
    return real(path, flags, mode);
}

extern "C" int openat(int at, const char* path, int flags, ...)
{
    static auto* const real = support::preload::detail::next<int(int, const char*, int, ...)>("openat");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = support::preload::detail::modeOf(flags, rest);
    va_end(rest);
    support::preload::detail::before(support::preload::FileCall::Open, "openat", at, path, -1);
    return real(at, path, flags, mode);
}

extern "C" int openat64(int at, const char* path, int flags, ...)
{
    static auto* const real = support::preload::detail::next<int(int, const char*, int, ...)>("openat64");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = support::preload::detail::modeOf(flags, rest);
    va_end(rest);
    support::preload::detail::before(support::preload::FileCall::Open, "openat64", at, path, -1);
    return real(at, path, flags, mode);
}

// What a fortified build calls in place of `open` where it cannot see the flags.
SUPPORT_PATH_CALL(Open, __open_2, int, (const char* path, int flags), (path, flags), AT_FDCWD, path)
SUPPORT_PATH_CALL(Open, __open64_2, int, (const char* path, int flags), (path, flags), AT_FDCWD, path)
SUPPORT_PATH_CALL(Open, __openat_2, int, (int at, const char* path, int flags), (at, path, flags), at, path)
SUPPORT_PATH_CALL(Open, __openat64_2, int, (int at, const char* path, int flags), (at, path, flags), at, path)
SUPPORT_PATH_CALL(Open, creat, int, (const char* path, mode_t mode), (path, mode), AT_FDCWD, path)
SUPPORT_PATH_CALL(Open, creat64, int, (const char* path, mode_t mode), (path, mode), AT_FDCWD, path)
SUPPORT_PATH_CALL(Open, fopen, FILE*, (const char* path, const char* mode), (path, mode), AT_FDCWD, path)
SUPPORT_PATH_CALL(Open, fopen64, FILE*, (const char* path, const char* mode), (path, mode), AT_FDCWD, path)
SUPPORT_PATH_CALL(Open, freopen, FILE*, (const char* path, const char* mode, FILE* stream), (path, mode, stream),
                  AT_FDCWD, path)
SUPPORT_PATH_CALL(Open, freopen64, FILE*, (const char* path, const char* mode, FILE* stream), (path, mode, stream),
                  AT_FDCWD, path)

SUPPORT_PATH_CALL(Status, stat, int, (const char* path, struct stat* status), (path, status), AT_FDCWD, path)
SUPPORT_PATH_CALL(Status, stat64, int, (const char* path, struct stat64* status), (path, status), AT_FDCWD, path)
SUPPORT_PATH_CALL(Status, lstat, int, (const char* path, struct stat* status), (path, status), AT_FDCWD, path)
SUPPORT_PATH_CALL(Status, lstat64, int, (const char* path, struct stat64* status), (path, status), AT_FDCWD, path)
SUPPORT_PATH_CALL(Status, fstatat, int, (int at, const char* path, struct stat* status, int flags),
                  (at, path, status, flags), at, path)
SUPPORT_PATH_CALL(Status, fstatat64, int, (int at, const char* path, struct stat64* status, int flags),
                  (at, path, status, flags), at, path)
SUPPORT_PATH_CALL(Status, statx, int, (int at, const char* path, int flags, unsigned mask, struct statx* status),
                  (at, path, flags, mask, status), at, path)
SUPPORT_PATH_CALL(Status, readlink, ssize_t, (const char* path, char* buffer, size_t size), (path, buffer, size),
                  AT_FDCWD, path)
SUPPORT_PATH_CALL(Status, realpath, char*, (const char* path, char* resolved), (path, resolved), AT_FDCWD, path)

SUPPORT_PATH_CALL(Access, access, int, (const char* path, int mode), (path, mode), AT_FDCWD, path)
SUPPORT_PATH_CALL(Access, euidaccess, int, (const char* path, int mode), (path, mode), AT_FDCWD, path)
SUPPORT_PATH_CALL(Access, faccessat, int, (int at, const char* path, int mode, int flags), (at, path, mode, flags), at,
                  path)

SUPPORT_PATH_CALL(OpenFolder, opendir, DIR*, (const char* path), (path), AT_FDCWD, path)

SUPPORT_PATH_CALL(MakeFolder, mkdir, int, (const char* path, mode_t mode), (path, mode), AT_FDCWD, path)
SUPPORT_PATH_CALL(MakeFolder, mkdirat, int, (int at, const char* path, mode_t mode), (at, path, mode), at, path)

// A rename waits for either end: the source is named first, and the target waits in a second look.
extern "C" int rename(const char* from, const char* to)
{
    static auto* const real = support::preload::detail::next<int(const char*, const char*)>("rename");
    support::preload::detail::before(support::preload::FileCall::Rename, "rename", AT_FDCWD, from, -1);
    support::preload::detail::before(support::preload::FileCall::Rename, "rename", AT_FDCWD, to, -1);
    return real(from, to);
}

extern "C" int renameat(int fromAt, const char* from, int toAt, const char* to)
{
    static auto* const real = support::preload::detail::next<int(int, const char*, int, const char*)>("renameat");
    support::preload::detail::before(support::preload::FileCall::Rename, "renameat", fromAt, from, -1);
    support::preload::detail::before(support::preload::FileCall::Rename, "renameat", toAt, to, -1);
    return real(fromAt, from, toAt, to);
}

extern "C" int renameat2(int fromAt, const char* from, int toAt, const char* to, unsigned flags)
{
    static auto* const real =
        support::preload::detail::next<int(int, const char*, int, const char*, unsigned)>("renameat2");
    support::preload::detail::before(support::preload::FileCall::Rename, "renameat2", fromAt, from, -1);
    support::preload::detail::before(support::preload::FileCall::Rename, "renameat2", toAt, to, -1);
    return real(fromAt, from, toAt, to, flags);
}

SUPPORT_PATH_CALL(Remove, unlink, int, (const char* path), (path), AT_FDCWD, path)
SUPPORT_PATH_CALL(Remove, unlinkat, int, (int at, const char* path, int flags), (at, path, flags), at, path)
SUPPORT_PATH_CALL(Remove, rmdir, int, (const char* path), (path), AT_FDCWD, path)
SUPPORT_PATH_CALL(Remove, remove, int, (const char* path), (path), AT_FDCWD, path)

SUPPORT_DESCRIPTOR_CALL(Read, read, ssize_t, (int descriptor, void* buffer, size_t size), (descriptor, buffer, size),
                        descriptor)
SUPPORT_DESCRIPTOR_CALL(Read, __read_chk, ssize_t, (int descriptor, void* buffer, size_t size, size_t length),
                        (descriptor, buffer, size, length), descriptor)
SUPPORT_DESCRIPTOR_CALL(Read, pread, ssize_t, (int descriptor, void* buffer, size_t size, off_t offset),
                        (descriptor, buffer, size, offset), descriptor)
SUPPORT_DESCRIPTOR_CALL(Read, pread64, ssize_t, (int descriptor, void* buffer, size_t size, off64_t offset),
                        (descriptor, buffer, size, offset), descriptor)
SUPPORT_DESCRIPTOR_CALL(Read, readv, ssize_t, (int descriptor, const iovec* parts, int count),
                        (descriptor, parts, count), descriptor)
SUPPORT_DESCRIPTOR_CALL(Read, readdir, dirent*, (DIR * folder), (folder), ::dirfd(folder))
SUPPORT_DESCRIPTOR_CALL(Read, readdir64, dirent64*, (DIR * folder), (folder), ::dirfd(folder))
SUPPORT_DESCRIPTOR_CALL(Write, write, ssize_t, (int descriptor, const void* buffer, size_t size),
                        (descriptor, buffer, size), descriptor)
SUPPORT_DESCRIPTOR_CALL(Write, pwrite, ssize_t, (int descriptor, const void* buffer, size_t size, off_t offset),
                        (descriptor, buffer, size, offset), descriptor)
SUPPORT_DESCRIPTOR_CALL(Write, pwrite64, ssize_t, (int descriptor, const void* buffer, size_t size, off64_t offset),
                        (descriptor, buffer, size, offset), descriptor)
SUPPORT_DESCRIPTOR_CALL(Write, writev, ssize_t, (int descriptor, const iovec* parts, int count),
                        (descriptor, parts, count), descriptor)
SUPPORT_DESCRIPTOR_CALL(Write, ftruncate, int, (int descriptor, off_t length), (descriptor, length), descriptor)
SUPPORT_DESCRIPTOR_CALL(Write, ftruncate64, int, (int descriptor, off64_t length), (descriptor, length), descriptor)
SUPPORT_DESCRIPTOR_CALL(Sync, fsync, int, (int descriptor), (descriptor), descriptor)
SUPPORT_DESCRIPTOR_CALL(Sync, fdatasync, int, (int descriptor), (descriptor), descriptor)
SUPPORT_DESCRIPTOR_CALL(DescriptorStatus, fstat, int, (int descriptor, struct stat* status), (descriptor, status),
                        descriptor)
SUPPORT_DESCRIPTOR_CALL(DescriptorStatus, fstat64, int, (int descriptor, struct stat64* status), (descriptor, status),
                        descriptor)

#undef SUPPORT_PATH_CALL
#undef SUPPORT_DESCRIPTOR_CALL
