// SPDX-License-Identifier: GPL-2.0-or-later
// Every call that differs between systems, one branch per system; nothing else in the core calls the system.
#include "core/platform/Platform.h"

#include "core/base/ByteBuffer.h"
#include "core/base/Text.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <thread>

#if defined(_WIN32)
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillmar {

namespace {

std::atomic<bool> g_refuseUnnamed{false};
std::atomic<std::uint64_t> g_fileSizeLimit{0};
std::atomic<int> g_fileSizeError{0};

// Where the next write into `file` lands; -1 with errno set on failure.
std::int64_t WritePosition(std::FILE* file) {
#if defined(_WIN32)
    return _ftelli64(file);
#else
    return static_cast<std::int64_t>(ftello(file));
#endif
}

// False (errno set) when `size` more bytes at `position` would break the tests' size limit.
bool WithinSizeLimit(std::int64_t position, std::uint64_t size) {
    const std::uint64_t limit = g_fileSizeLimit;
    if (limit == 0 || static_cast<std::uint64_t>(position) + size <= limit)
        return true;
    errno = g_fileSizeError;
    return false;
}

// Copies `from`, from where it stands to its end, to the end of `to`.
bool BufferedAppend(std::FILE* from, std::FILE* to) {
    ByteBuffer buffer(std::size_t{1} << 20);
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), from);
        if (n > 0 && !WriteAll(to, buffer.data(), n))
            return false;
        if (n < buffer.size()) {
            if (std::ferror(from)) {
                if (errno == 0)
                    errno = EIO;
                return false;
            }
            return true;
        }
    }
}

// Wraps a descriptor in a stream, closing the descriptor when that fails.
std::FILE* StreamOf(int fd, FileUse use) {
    if (fd < 0)
        return nullptr;
#if defined(_WIN32)
    std::FILE* file = _fdopen(fd, use == FileUse::Write ? "wb" : "w+b");
#else
    std::FILE* file = fdopen(fd, use == FileUse::Write ? "wb" : "w+b");
#endif
    if (file == nullptr) {
        const int saved = errno;
#if defined(_WIN32)
        _close(fd);
#else
        close(fd);
#endif
        errno = saved;
    }
    return file;
}

#if defined(_WIN32)
// Whether the system said the disk was full at the last failed write of `file`, or its volume has less room
// than the `size` bytes that were to be written.
bool DiskFullUnder(std::FILE* file, std::size_t size) {
    const unsigned long code = _doserrno;
    if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL)
        return true;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    wchar_t path[1024];
    const DWORD length = GetFinalPathNameByHandleW(handle, path, 1024, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= 1024)
        return false;
    std::filesystem::path folder = std::filesystem::path(std::wstring(path, length)).parent_path();
    ULARGE_INTEGER free{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr))
        return false;
    return free.QuadPart < size;
}

// Windows says "not found" where POSIX says why: a path too long, or a file standing where a folder should.
// The POSIX error then, so that messages are the same on every system.
int PathError(const std::filesystem::path& path, int error) {
    if (error != ENOENT && error != EINVAL)
        return error;
    const std::wstring& native = path.native();
    if (detail::IsWindowsPathTooLong(std::u16string(native.begin(), native.end())))
        return ENAMETOOLONG;
    for (std::filesystem::path up = path.parent_path(); !up.empty() && up != up.parent_path(); up = up.parent_path()) {
        const DWORD attributes = GetFileAttributesW(up.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? error : ENOTDIR;
    }
    return error;
}

// Why a file could not be opened for reading. The C run-time calls a file that another program holds open
// without leave to share it "access denied", as it does a file one may not read: the system's own error tells
// them apart, so that the user learns that the file is in use.
int OpenError(const std::filesystem::path& path, int error) {
    const unsigned long code = _doserrno;
    if (error == EACCES && (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION))
        return EBUSY;
    return PathError(path, error);
}
#endif

} // namespace

std::FILE* OpenForReading(const std::filesystem::path& path) {
#if defined(_WIN32)
    std::FILE* file = _wfsopen(path.c_str(), L"rb", _SH_DENYWR);
    if (file == nullptr)
        errno = OpenError(path, errno);
    return file;
#else
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        const int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
#endif
}

std::FILE* OpenBrieflyForReading(const std::filesystem::path& path) {
#if defined(_WIN32)
    // The C run-time's share modes never include FILE_SHARE_DELETE: the handle is made here and given to it.
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = PathError(path, detail::ErrnoFromWindowsError(GetLastError()));
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        const int saved = errno;
        CloseHandle(handle);
        errno = saved;
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (file == nullptr) {
        const int saved = errno;
        _close(fd);
        errno = saved;
    }
    return file;
#else
    return OpenForReading(path);
#endif
}

int StandardInputDescriptor() {
    // A descriptor of its own, so that closing it leaves the process's standard input open.
#if defined(_WIN32)
    const int fd = _dup(_fileno(stdin));
    if (fd >= 0)
        _setmode(fd, _O_BINARY);
    return fd;
#else
    return fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
#endif
}

std::FILE* OpenStandardInput() {
    const int fd = StandardInputDescriptor();
    if (fd < 0)
        return nullptr;
#if defined(_WIN32)
    std::FILE* file = _fdopen(fd, "rb");
#else
    std::FILE* file = fdopen(fd, "rb");
#endif
    if (file == nullptr) {
        const int saved = errno;
        CloseReadDescriptor(fd);
        errno = saved;
    }
    return file;
}

int OpenReadDescriptor(const std::filesystem::path& path) {
#if defined(_WIN32)
    int fd = -1;
    const errno_t failed = _wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, 0);
    if (failed != 0) {
        errno = OpenError(path, failed);
        return -1;
    }
    return fd;
#else
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

void CloseReadDescriptor(int fd) {
#if defined(_WIN32)
    _close(fd);
#else
    close(fd);
#endif
}

std::optional<std::uint64_t> RegularFileSize(std::FILE* file) {
#if defined(_WIN32)
    struct _stat64 st {};
    if (_fstat64(_fileno(file), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
        return std::nullopt;
#else
    struct stat st {};
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
#endif
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<FileStamp> StampOf(int fd) {
#if defined(_WIN32)
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    stamp.written = static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                              info.ftLastWriteTime.dwLowDateTime);
    return stamp;
#else
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.written = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
#endif
}

std::FILE* OpenSecondReader(std::FILE* file, const std::filesystem::path& name) {
#if defined(_WIN32)
    (void)file;
    // Sharing both ways: the writing handle goes on writing, this one reads.
    std::FILE* reader = _wfsopen(name.c_str(), L"rb", _SH_DENYNO);
    if (reader == nullptr)
        errno = OpenError(name, errno);
    return reader;
#else
    // A file without a name has one under /proc while it is open.
    return OpenForReading(name.empty() ? std::filesystem::path("/proc/self/fd/" + std::to_string(fileno(file))) : name);
#endif
}

std::FILE* CreateNewFile(const std::filesystem::path& path, FileUse use) {
#if defined(_WIN32)
    // The C runtime's fopen ignores or refuses the "x" mode; the open flags say exclusive for certain. A
    // scratch file is removed by the system when it is closed, even when the process is ended from outside.
    const int flags = _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT | (use == FileUse::Write ? _O_WRONLY : _O_RDWR) |
                      (use == FileUse::Scratch ? _O_TEMPORARY : 0);
    int fd = -1;
    const errno_t failed = _wsopen_s(&fd, path.c_str(), flags, _SH_DENYWR, _S_IREAD | _S_IWRITE);
    if (failed != 0) {
        errno = PathError(path, failed);
        return nullptr;
    }
    return StreamOf(fd, use);
#else
    const int flags = O_CREAT | O_EXCL | O_CLOEXEC | (use == FileUse::Write ? O_WRONLY : O_RDWR);
    return StreamOf(open(path.c_str(), flags, 0666), use);
#endif
}

std::FILE* CreateUnnamedFile(const std::filesystem::path& folder, FileUse use) {
    if (g_refuseUnnamed) {
        errno = EOPNOTSUPP;
        return nullptr;
    }
#if defined(__linux__)
    // Naming the file later goes through /proc (linking a descriptor directly needs a privilege); without
    // /proc a file is never made that could not be named.
    static const bool canName = access("/proc/self/fd", X_OK) == 0;
    if (!canName) {
        errno = EOPNOTSUPP;
        return nullptr;
    }
    return StreamOf(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666), use);
#else
    (void)folder;
    (void)use;
    errno = ENOSYS;
    return nullptr;
#endif
}

bool NameUnnamedFile(std::FILE* file, const std::filesystem::path& name) {
#if defined(__linux__)
    const std::string link = "/proc/self/fd/" + std::to_string(fileno(file));
    return linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
#else
    (void)file;
    (void)name;
    errno = ENOSYS;
    return false;
#endif
}

bool MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    using namespace std::chrono_literals;
#if defined(_WIN32)
    // Windows refuses to replace a file that another program has open (a spreadsheet showing last run's
    // output, a virus scanner looking at it): that usually passes within moments.
    const int result = detail::RetryWhileInUse(
        [&] {
            if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
                return 0;
            const DWORD error = GetLastError();
            if (error != ERROR_ACCESS_DENIED)
                return PathError(to, detail::ErrnoFromWindowsError(error));
            // Access is denied to a folder, a read-only file, and a file held open without leave to delete it.
            const DWORD attributes = GetFileAttributesW(to.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return EISDIR;
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
                return EACCES;
            return EBUSY;
        },
        1000ms, 50ms);
#else
    const int result =
        detail::RetryWhileInUse([&] { return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; }, 1000ms, 50ms);
#endif
    errno = result;
    return result == 0;
}

bool KeepPermissions(std::FILE* file, const std::filesystem::path& target) {
#if defined(_WIN32)
    // The one Windows permission a file carries in its attributes is read-only, and read-only files are
    // never replaced.
    (void)file;
    (void)target;
    return true;
#else
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    if (!S_ISREG(st.st_mode))
        return true;
    return fchmod(fileno(file), st.st_mode & 0777) == 0;
#endif
}

ExistingEntry InspectEntry(const std::filesystem::path& path) {
    ExistingEntry entry;
#if defined(_WIN32)
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return entry;
    entry.exists = true;
    entry.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry.folder = !entry.link && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.readOnly = !entry.folder && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (!entry.folder && !entry.readOnly) {
        // Replacing needs leave to delete: a program that holds the file open without granting it keeps it.
        const int result = detail::RetryWhileInUse(
            [&] {
                const HANDLE handle =
                    CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
                if (handle != INVALID_HANDLE_VALUE) {
                    CloseHandle(handle);
                    return 0;
                }
                return GetLastError() == ERROR_SHARING_VIOLATION ? EBUSY : 0;
            },
            std::chrono::milliseconds(1000), std::chrono::milliseconds(50));
        entry.inUse = result == EBUSY;
    }
#else
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return entry;
    entry.exists = true;
    entry.folder = S_ISDIR(st.st_mode);
    entry.link = S_ISLNK(st.st_mode);
    entry.special = !S_ISREG(st.st_mode) && !entry.folder && !entry.link;
    if (S_ISREG(st.st_mode))
        entry.readOnly =
            (st.st_mode & 0222) == 0 || (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES);
#if defined(__linux__)
    if (S_ISREG(st.st_mode)) {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
            entry.immutable = (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
        if (fd >= 0)
            close(fd);
    }
#endif
    // Where the sticky bit is set, only the file's owner, the folder's owner and root may replace a file.
    struct stat folder {};
    const uid_t user = geteuid();
    const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (user != 0 && st.st_uid != user && stat(parent.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        folder.st_uid != user)
        entry.othersInSharedFolder = true;
#endif
    return entry;
}

std::optional<std::filesystem::path> FinalTarget(const std::filesystem::path& path, bool& throughProcesses) {
    throughProcesses = false;
#if defined(_WIN32)
    // The system follows the chain itself; a chain that ends at nothing cannot be followed here.
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = PathError(path, detail::ErrnoFromWindowsError(GetLastError()));
        return std::nullopt;
    }
    wchar_t final[2048];
    const DWORD length = GetFinalPathNameByHandleW(handle, final, 2048, FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    if (length == 0 || length >= 2048) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    // The system answers in the "\\?\" form; a path short enough for every call is given in the usual one.
    std::wstring name(final, length);
    if (name.size() < 260 + 4 && name.starts_with(L"\\\\?\\UNC\\"))
        name = L"\\\\" + name.substr(8);
    else if (name.size() < 260 + 4 && name.starts_with(L"\\\\?\\") && name.size() > 6 && name[5] == L':')
        name = name.substr(4);
    return std::filesystem::path(name);
#else
    return detail::FollowLinks(path, throughProcesses);
#endif
}

std::FILE* OpenInPlace(const std::filesystem::path& path) {
#if defined(_WIN32)
    // Only a file that is there, opened without emptying it, written at its end.
    int fd = -1;
    const errno_t failed =
        _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_APPEND | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
    if (failed != 0) {
        errno = PathError(path, failed);
        return nullptr;
    }
    return StreamOf(fd, FileUse::Write);
#else
    struct stat target {};
    if (stat(path.c_str(), &target) != 0)
        return nullptr;
    // The process's own standard output or error under another name: written through its own handle, so that
    // the bytes follow what was written there already (a second opening of a file would start at its start).
    for (const int own : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat st {};
        if (fstat(own, &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino &&
            st.st_rdev == target.st_rdev)
            return StreamOf(fcntl(own, F_DUPFD_CLOEXEC, 0), FileUse::Write);
    }
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (S_ISREG(target.st_mode) ? O_APPEND : 0);
    return StreamOf(open(path.c_str(), flags), FileUse::Write);
#endif
}

std::FILE* OpenStandardOutput() {
#if defined(_WIN32)
    const int fd = _dup(_fileno(stdout));
    if (fd < 0)
        return nullptr;
    _setmode(fd, _O_BINARY);
    return StreamOf(fd, FileUse::Write);
#else
    return StreamOf(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0), FileUse::Write);
#endif
}

bool NoFreeInodesIn(const std::filesystem::path& folder) {
#if defined(_WIN32)
    (void)folder;
    return false;
#else
    struct statvfs st {};
    if (statvfs(folder.empty() ? "." : folder.c_str(), &st) != 0)
        return false;
    // A file system that counts no inodes at all (btrfs says 0 of 0) has none to run out of.
    return st.f_files > 0 && st.f_favail == 0;
#endif
}

bool MakeSecondName(const std::filesystem::path& existing, const std::filesystem::path& name) {
#if defined(_WIN32)
    if (CreateHardLinkW(name.c_str(), existing.c_str(), nullptr))
        return true;
    errno = detail::ErrnoFromWindowsError(GetLastError());
    return false;
#else
    return link(existing.c_str(), name.c_str()) == 0;
#endif
}

std::intptr_t LockFolder(const std::filesystem::path& folder) {
    const std::filesystem::path place = folder.empty() ? std::filesystem::path(".") : folder;
#if defined(_WIN32)
    // Removed by the system once no process has it open: a lock that is never left behind. While it is being
    // removed it cannot be opened (delete pending): another process is then letting it go, and it is tried
    // again, so that whoever opens the next one holds the only one there is.
    const std::filesystem::path name = place / L".quillmar-lock";
    HANDLE handle = INVALID_HANDLE_VALUE;
    const int result = detail::RetryWhileInUse(
        [&] {
            handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
            if (handle != INVALID_HANDLE_VALUE)
                return 0;
            const DWORD error = GetLastError();
            // Denied a lock file that is there: it is being removed. Denied one that is not: the folder
            // cannot be written, and no lock is to be had.
            const bool denied = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
            const bool there = GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES ||
                               (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND);
            const bool removing = denied && there;
            return removing ? EBUSY : PathError(name, detail::ErrnoFromWindowsError(error));
        },
        std::chrono::milliseconds(3000), std::chrono::milliseconds(5));
    if (result != 0) {
        errno = result;
        return -1;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
        errno = detail::ErrnoFromWindowsError(GetLastError());
        CloseHandle(handle);
        return -1;
    }
    return reinterpret_cast<std::intptr_t>(handle);
#else
    const int fd = open(place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int locked = 0;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
#endif
}

void UnlockFolder(std::intptr_t lock) {
    if (lock == -1)
        return;
#if defined(_WIN32)
    const auto handle = reinterpret_cast<HANDLE>(lock);
    OVERLAPPED whole{};
    UnlockFileEx(handle, 0, 1, 0, &whole);
    CloseHandle(handle);
#else
    // Closing the folder's descriptor lets the lock go.
    close(static_cast<int>(lock));
#endif
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
#if defined(_WIN32)
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
#else
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
#endif
}

std::optional<FileIdentity> IdentityOfOpen(std::FILE* file) {
#if defined(_WIN32)
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
#else
    struct stat st {};
    if (fstat(fileno(file), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
#endif
}

bool WriteAll(std::FILE* file, const char* data, std::size_t size) {
    if (size == 0)
        return true;
    if (g_fileSizeLimit != 0) {
        const std::int64_t position = WritePosition(file);
        if (position < 0)
            return false;
        if (!WithinSizeLimit(position, size)) {
            // As under a real limit: what fits is written, then the write fails.
            const std::uint64_t limit = g_fileSizeLimit;
            if (limit > static_cast<std::uint64_t>(position))
                std::fwrite(data, 1, static_cast<std::size_t>(limit - static_cast<std::uint64_t>(position)), file);
            errno = g_fileSizeError;
            return false;
        }
    }
    errno = 0;
    if (std::fwrite(data, 1, size, file) == size)
        return true;
    if (errno == 0)
        errno = EIO;
#if defined(_WIN32)
    // Some C run-times (Wine's) report a full disk as an invalid argument: the volume says what happened.
    if (errno != ENOSPC && DiskFullUnder(file, size))
        errno = ENOSPC;
#endif
    return false;
}

namespace detail {

bool PortableAppend(std::FILE* from, std::FILE* to) {
    return std::fseek(from, 0, SEEK_SET) == 0 && std::fseek(to, 0, SEEK_END) == 0 && BufferedAppend(from, to);
}

#if defined(__linux__)
bool InKernelAppend(std::FILE* from, std::FILE* to) {
    const int in = fileno(from);
    const int out = fileno(to);
    struct stat st {};
    if (std::fflush(to) != 0 || fstat(in, &st) != 0)
        return false;
    off_t outPos = lseek(out, 0, SEEK_END);
    off_t inPos = 0;
    if (outPos < 0 || !WithinSizeLimit(outPos, static_cast<std::uint64_t>(st.st_size)))
        return false;
    auto left = static_cast<std::uint64_t>(st.st_size);
    while (left > 0) {
        const ssize_t n = copy_file_range(in, &inPos, out, &outPos, left, 0);
        if (n < 0) {
            if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
                // No in-kernel copy here: finish with a plain copy from where it stopped.
                if (std::fseek(from, static_cast<long>(inPos), SEEK_SET) != 0 || std::fseek(to, 0, SEEK_END) != 0)
                    return false;
                return BufferedAppend(from, to);
            }
            return false;
        }
        if (n == 0)
            break;
        left -= static_cast<std::uint64_t>(n);
    }
    return std::fseek(to, 0, SEEK_END) == 0;
}
#endif

} // namespace detail

bool AppendFileContents(std::FILE* from, std::FILE* to) {
#if defined(__linux__)
    return detail::InKernelAppend(from, to);
#else
    return detail::PortableAppend(from, to);
#endif
}

bool RemoveFileNow(const std::filesystem::path::value_type* path) {
#if defined(_WIN32)
    return _wunlink(path) == 0;
#else
    return unlink(path) == 0;
#endif
}

std::filesystem::path PathFromName(std::string_view bytes) {
#if defined(_WIN32)
    const std::u16string utf16 = detail::Utf16FromName(bytes);
    return std::filesystem::path(std::wstring(utf16.begin(), utf16.end()));
#elif defined(__linux__)
    return std::filesystem::path(std::string(bytes));
#else
    return std::filesystem::path(detail::Utf8FromName(bytes));
#endif
}

std::size_t LongestNameIn(const std::filesystem::path& folder) {
#if defined(_WIN32)
    (void)folder;
    return 255;
#else
    const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
#endif
}

bool IsWindowsDeviceName(std::string_view fileName) {
    std::string stem(fileName.substr(0, fileName.find('.')));
    for (char& c : stem)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    if (!stem.starts_with("COM") && !stem.starts_with("LPT"))
        return false;
    const std::string_view number = std::string_view(stem).substr(3);
    return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

bool IsAbsolutePath(const std::filesystem::path& path) {
#if defined(_WIN32)
    const std::wstring& native = path.native();
    return detail::IsWindowsAbsolutePath(std::u16string(native.begin(), native.end()));
#else
    return path.is_absolute();
#endif
}

void* AllocateBlock(std::size_t size) {
#if defined(__linux__)
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (size % kHugePage == 0) {
        void* block = std::aligned_alloc(kHugePage, size);
        if (block == nullptr)
            throw std::bad_alloc();
        madvise(block, size, MADV_HUGEPAGE); // a hint: without huge pages the block works all the same
        return block;
    }
#endif
    void* block = std::malloc(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void FreeBlock(void* block) {
    std::free(block);
}

void StartWriteBack(std::FILE* file) {
#if defined(__linux__)
    sync_file_range(fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
#endif
}

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // A fixed threshold: glibc otherwise raises it with every large block freed, and serves later ones from a
    // heap that keeps the room of freed blocks. Blocks below it (the run's megabyte buffers, made and freed
    // for every file) stay in the heap and are reused without being paged in again.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

bool SeekTo(std::FILE* file, std::uint64_t offset) {
#if defined(_WIN32)
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

bool CutFileBack(std::FILE* file, std::uint64_t size) {
    if (std::fflush(file) != 0)
        return false;
#if defined(_WIN32)
    if (const errno_t error = _chsize_s(_fileno(file), static_cast<long long>(size)); error != 0) {
        errno = error;
        return false;
    }
#else
    if (ftruncate(fileno(file), static_cast<off_t>(size)) != 0)
        return false;
#endif
    return SeekTo(file, size);
}

std::uint64_t ProcessId() {
#if defined(_WIN32)
    return static_cast<std::uint64_t>(_getpid());
#else
    return static_cast<std::uint64_t>(getpid());
#endif
}

bool ProcessMayBeRunning(std::uint64_t id) {
#if defined(_WIN32)
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr)
        return GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) == 0 || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    const auto pid = static_cast<pid_t>(id);
    if (pid <= 0 || static_cast<std::uint64_t>(pid) != id)
        return false;
    return kill(pid, 0) == 0 || errno != ESRCH;
#endif
}

#if !defined(_WIN32)
namespace {

void (*g_cleanup)() noexcept = nullptr;
// The signal that ends the process, once one has come (0 before); the steps held now.
std::atomic<int> g_ending{0};
std::atomic<int> g_heldSteps{0};
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers read these");

[[noreturn]] void EndForSignal(int signal) noexcept {
    if (g_cleanup != nullptr)
        g_cleanup();
    _exit(128 + signal);
}

// Every order in which a handler and a step's start or end meet leaves one of them to end the process: the
// handler claims the end first, then looks for a step; a step counts itself first, then looks for the end.
extern "C" void OnTerminationSignal(int signal) {
    int none = 0;
    if (!g_ending.compare_exchange_strong(none, signal))
        return; // another signal is ending the process already
    if (g_heldSteps.load() > 0)
        return; // the end of the step held ends it
    EndForSignal(signal);
}

} // namespace
#endif

void CleanUpOnTerminationSignals(void (*cleanup)() noexcept, bool brokenPipe) {
#if defined(_WIN32)
    (void)cleanup;
    (void)brokenPipe;
#else
    g_cleanup = cleanup;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        if (signal == SIGPIPE && !brokenPipe)
            continue;
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigfillset(&action.sa_mask);
        // A handler may now return (during a held step): what it interrupted goes on.
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
#endif
}

void HoldTermination() noexcept {
#if !defined(_WIN32)
    g_heldSteps.fetch_add(1);
    if (const int signal = g_ending.load(); signal != 0) {
        // A signal came before the step could start: nothing of it is done.
        if (g_heldSteps.fetch_sub(1) == 1)
            EndForSignal(signal);
        for (;;)
            pause(); // the step that ends last ends the process
    }
#endif
}

void ReleaseTermination() noexcept {
#if !defined(_WIN32)
    if (g_heldSteps.fetch_sub(1) == 1)
        if (const int signal = g_ending.load(); signal != 0)
            EndForSignal(signal);
#endif
}

std::filesystem::path PathFromUtf8(std::string_view text) {
#if defined(_WIN32)
    try {
        return std::filesystem::path(std::u8string(text.begin(), text.end()));
    } catch (const std::filesystem::filesystem_error&) {
        return std::filesystem::path(std::string(text));
    }
#else
    return std::filesystem::path(text);
#endif
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

namespace detail {

namespace {
// One character of `bytes` at `at`: a valid UTF-8 sequence gives its code point, any other byte its own
// value (Latin-1). `at` moves past what was read.
char32_t NextCharacter(std::string_view bytes, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    }
    if (length == 0 || at + length > bytes.size()) {
        ++at;
        return lead;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return lead;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return lead;
    }
    at += length;
    return code;
}
} // namespace

std::u16string Utf16FromName(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const char32_t c = NextCharacter(bytes, at);
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

std::string Utf8FromName(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();)
        AppendUtf8(out, NextCharacter(bytes, at));
    return out;
}

bool IsWindowsAbsolutePath(std::u16string_view path) {
    const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    if (path.size() >= 2 && separator(path[0]) && separator(path[1]))
        return true;
    const bool letter =
        path.size() >= 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
    return letter && path[1] == u':' && separator(path[2]);
}

bool IsWindowsPathTooLong(std::u16string_view path) {
    std::size_t name = 0;
    for (const char16_t c : path) {
        name = (c == u'\\' || c == u'/') ? 0 : name + 1;
        if (name > 255)
            return true;
    }
    return !path.starts_with(u"\\\\?\\") && path.size() >= 260;
}

int ErrnoFromWindowsError(unsigned long code) {
    // The codes by value (winerror.h), so that the table is the same, and tested, on every system.
    switch (code) {
    case 0:
        return 0;
    case 2:   // ERROR_FILE_NOT_FOUND
    case 3:   // ERROR_PATH_NOT_FOUND
    case 161: // ERROR_BAD_PATHNAME
        return ENOENT;
    case 4: // ERROR_TOO_MANY_OPEN_FILES
        return EMFILE;
    case 5:  // ERROR_ACCESS_DENIED
    case 65: // ERROR_NETWORK_ACCESS_DENIED
        return EACCES;
    case 8:  // ERROR_NOT_ENOUGH_MEMORY
    case 14: // ERROR_OUTOFMEMORY
        return ENOMEM;
    case 19: // ERROR_WRITE_PROTECT
        return EROFS;
    case 32: // ERROR_SHARING_VIOLATION
    case 33: // ERROR_LOCK_VIOLATION
        return EBUSY;
    case 39:  // ERROR_HANDLE_DISK_FULL
    case 112: // ERROR_DISK_FULL
        return ENOSPC;
    case 80:  // ERROR_FILE_EXISTS
    case 183: // ERROR_ALREADY_EXISTS
        return EEXIST;
    case 123: // ERROR_INVALID_NAME
        return EINVAL;
    case 206: // ERROR_FILENAME_EXCED_RANGE
        return ENAMETOOLONG;
    case 267: // ERROR_DIRECTORY
        return ENOTDIR;
    case 223: // ERROR_FILE_TOO_LARGE
        return EFBIG;
    default:
        return EIO;
    }
}

int RetryWhileInUse(const std::function<int()>& attempt, std::chrono::milliseconds patience,
                    std::chrono::milliseconds pause) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const int result = attempt();
        if (result != EBUSY || std::chrono::steady_clock::now() >= giveUp)
            return result;
        std::this_thread::sleep_for(pause);
    }
}

std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path, bool& throughProcesses) {
    throughProcesses = false;
    std::filesystem::path at = path;
    for (int links = 0; links <= 40; ++links) {
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::symlink_status(at, ec);
        if (ec && status.type() != std::filesystem::file_type::not_found) {
            errno = ec.value();
            return std::nullopt;
        }
        const std::filesystem::path folder = at.has_parent_path() ? at.parent_path() : std::filesystem::path(".");
        const std::filesystem::path real = std::filesystem::canonical(folder, ec);
        if (ec) {
            errno = ec.value();
            return std::nullopt;
        }
        if (!std::filesystem::is_symlink(status))
            return real / at.filename();
        const std::string shown = real.generic_string();
        if (shown == "/proc" || shown.starts_with("/proc/")) {
            throughProcesses = true;
            return real / at.filename();
        }
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec) {
            errno = ec.value();
            return std::nullopt;
        }
        at = next.is_absolute() ? next : folder / next;
    }
    errno = ELOOP;
    return std::nullopt;
}

void RefuseUnnamedFiles(bool refuse) {
    g_refuseUnnamed = refuse;
}

void FailWritesBeyond(std::uint64_t bytes, int error) {
    g_fileSizeError = error;
    g_fileSizeLimit = bytes;
}

} // namespace detail

} // namespace quillmar
