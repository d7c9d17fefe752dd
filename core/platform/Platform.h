// SPDX-License-Identifier: GPL-2.0-or-later
// The operating-system layer of the core: files, names, identities, memory and the console.
#pragma once

// The few calls that differ between systems; everything else in the core is standard C++. Calls that fail
// return null or false with errno set, on Windows too (its own error codes are turned into errno values), so
// that one table turns every failure into words (see FileFault.h).
//
// Each system's branch is a few lines around a portable helper in `detail`, so the tests run every helper on
// every system and each branch on the system that compiles it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

// Opens a file for reading only, sharing it with other readers. Null with errno set on failure.
std::FILE* OpenForReading(const std::filesystem::path& path);

// Opens a file for reading only for a moment (a few rows read, then closed), holding nothing against any other
// program: others may read, write, rename, remove or replace it meanwhile (Windows: every share mode, delete
// included; POSIX files are shared so anyway). Null with errno set on failure.
std::FILE* OpenBrieflyForReading(const std::filesystem::path& path);
// A handle on the process's standard input, in binary mode (Windows changes no line ends and takes no byte 26
// for the end), for an input named "-"; closing it leaves the process's own open. Null with errno set.
std::FILE* OpenStandardInput();
// The same as a descriptor (see OpenReadDescriptor, CloseReadDescriptor); -1 with errno set.
int StandardInputDescriptor();

// A file descriptor reading `path` (for libraries that read through descriptors); -1 with errno set. On
// Windows the wide name is used, so that any character may stand in the path.
int OpenReadDescriptor(const std::filesystem::path& path);
void CloseReadDescriptor(int fd);

// The size of an open file when it is a regular file; nothing for a pipe, a FIFO, a device or a terminal,
// which can be read only once, from where they stand.
std::optional<std::uint64_t> RegularFileSize(std::FILE* file);

// The size and last-write time of a regular file open for reading, to tell whether it was written between two
// moments (the time to the system's finest step). Nothing for a pipe, a FIFO or a device, or on failure.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t written = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
std::optional<FileStamp> StampOf(int fd);

// A second handle, for reading only, on a file we are writing: `file` itself, reached through `name` when it
// has one (the system's own path to the open file otherwise). Shared with the writing handle on every system.
// Null with errno set on failure.
std::FILE* OpenSecondReader(std::FILE* file, const std::filesystem::path& name);

enum class FileUse {
    Write,   // written only
    Scratch, // written and read back, never kept: where the system can, it removes the file when it is closed
    Reread,  // written and read back while it is written (a window shows its lines), then kept
};

// Creates a new file; fails (null, errno EEXIST) when the name already exists. Not inherited by children.
std::FILE* CreateNewFile(const std::filesystem::path& path, FileUse use = FileUse::Write);

// Creates a file that has no name in `folder` (Linux O_TMPFILE): nothing is left of it if the process ends,
// however it ends, before NameUnnamedFile() gives it a name. Null with errno set where the system or the
// folder's file system has no such files.
std::FILE* CreateUnnamedFile(const std::filesystem::path& folder, FileUse use = FileUse::Write);

// Gives a file made by CreateUnnamedFile() the name `name`, which must not exist yet (EEXIST).
bool NameUnnamedFile(std::FILE* file, const std::filesystem::path& name);

// Puts the file `from` in the place of `to` in one step, replacing any file (or symbolic link) there. A
// target that another program holds open is retried for about a second; errno EBUSY when it stays in use.
bool MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives `file` the permission bits of the file at `target`, when there is one, so that a replaced file keeps
// them (a private 600 file stays 600). Nothing to do where there is no file or no such bits.
bool KeepPermissions(std::FILE* file, const std::filesystem::path& target);

// What stands at a name, the name itself looked at (a symbolic link is not followed).
struct ExistingEntry {
    bool exists = false;
    bool folder = false;
    // A file the user running the tool may not write: no write permission for this user, or no write
    // permission bit at all (so that root too respects a file its owner protected); Windows: the read-only
    // attribute.
    bool readOnly = false;
    // A file that no one may replace or change, root included (Linux: the immutable or append-only flag).
    bool immutable = false;
    // A file of another user in a folder where only a file's owner may replace it (POSIX: the sticky bit, as
    // on /tmp), when the user running the tool owns neither the file nor the folder.
    bool othersInSharedFolder = false;
    // A file that another program holds open so that it cannot be replaced now (Windows; waited for a moment).
    bool inUse = false;
    // A symbolic link (Windows: any reparse point that stands for another name).
    bool link = false;
    // Neither a regular file, a folder nor a link: a device, a FIFO, a socket.
    bool special = false;
};
ExistingEntry InspectEntry(const std::filesystem::path& path);

// Where the chain of symbolic links at `path` ends: the name the last link gives, in its folder made absolute,
// whether or not a file is there; `path` itself (its folder made absolute) when it is no link. Nothing, with
// errno set, when the chain cannot be followed (a loop, a folder that is not there). `throughProcesses` tells
// whether a link on the way is one of those the system shows for its processes (Linux /proc: /dev/stdout leads
// to /proc/self/fd/1, which opens whatever the process has open, whatever its name says); the chain is not
// followed past it.
std::optional<std::filesystem::path> FinalTarget(const std::filesystem::path& path, bool& throughProcesses);

// Opens for writing, in place, something that is there already and is never replaced: a device, a FIFO, a
// terminal, or the process's own standard output or error under a name of the system's (/dev/stdout), whose
// handle is then shared, so that the bytes follow what the process wrote there before. Never creates or
// empties a file; a regular file reached so is written at its end. Null with errno set.
std::FILE* OpenInPlace(const std::filesystem::path& path);

// A handle on the process's standard output, in binary mode (Windows changes no line ends), for an output
// named "-". Null with errno set.
std::FILE* OpenStandardOutput();

// True when the file system of `folder` counts files (inodes) and has none left for the user: a file cannot
// be made there although room for bytes may be left. False where it cannot be told.
bool NoFreeInodesIn(const std::filesystem::path& folder);

// Gives the existing file `existing` the further name `name` (a hard link), which must not exist. False with
// errno set: ENOSPC or EDQUOT where there is no room for it, another value where the file system has no such
// names (FAT, some shares).
bool MakeSecondName(const std::filesystem::path& existing, const std::filesystem::path& name);

// Takes the lock of an output folder that makes the putting in place of a population's files one step for every
// process of ours writing there: waits while another process holds it. Linux and POSIX: flock() on the folder
// itself, nothing written; Windows: LockFileEx() on a hidden file ".quillmar-lock" that the system removes
// when the last process holding it open closes it (or ends). Returns what UnlockFolder() takes, or -1 with errno
// set where the folder cannot be locked (a file system without locks): the caller then goes on without.
std::intptr_t LockFolder(const std::filesystem::path& folder);
void UnlockFolder(std::intptr_t lock);

// What makes a file the file it is, whatever name reaches it: two names that differ only in case on a file
// system that ignores case give one identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);
// The identity of an open file: the file the handle reads, whatever has become of its name since.
std::optional<FileIdentity> IdentityOfOpen(std::FILE* file);

// Writes every byte or fails (false, errno set). Every write of an output or temporary file comes here.
bool WriteAll(std::FILE* file, const char* data, std::size_t size);

// Appends the whole of `from` (open for reading, all its writes flushed) to `to` (open for writing), reading
// `from` from its start; uses an in-kernel copy where the system has one. Where `from` is read is left
// undefined. False with errno set on failure.
bool AppendFileContents(std::FILE* from, std::FILE* to);

// Removes a file by name (async-signal-safe on POSIX); false with errno set.
bool RemoveFileNow(const std::filesystem::path::value_type* path);

// The path of an output file named by a base name's bytes. The bytes are read as UTF-8, a byte that is not
// part of valid UTF-8 as Latin-1, so that a master file gives the same names on every system; on Linux, whose
// names are bytes, the bytes stay as they are.
std::filesystem::path PathFromName(std::string_view bytes);

// True when a file name's part before its first "." is a name Windows keeps for a device (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, in any case; COM and LPT with a superscript 1, 2 or 3 too): no file can have it
// there ("con.loc", "aux.xA.loc"; "conA.loc" is an ordinary name). Such names are refused on every system, so
// that a master file gives the same files everywhere.
bool IsWindowsDeviceName(std::string_view fileName);

// The longest file name (in the units of a native path: bytes, or UTF-16 units on Windows) that the file
// system of `folder` takes; 255 where it cannot be asked.
std::size_t LongestNameIn(const std::filesystem::path& folder);

// Whether file names follow Windows' rules here: device names (CON, NUL, ...) and ':' stand for something
// else than a file in every folder.
inline constexpr bool kWindowsFileNames =
#if defined(_WIN32)
    true;
#else
    false;
#endif

// True for a path that names its place from a root: on Windows a drive ("C:\..."), a share ("\\server\...")
// or a device path ("\\?\C:\..."), which the standard library does not all see as absolute.
bool IsAbsolutePath(const std::filesystem::path& path);

// Memory for the line lists' large blocks: aligned so that the system can back it with huge pages where it
// offers them (a list of hundreds of megabytes then takes a few hundred page faults, not tens of thousands).
void* AllocateBlock(std::size_t size);
void FreeBlock(void* block);

// Starts writing a file's bytes to the disk without waiting for the end (Linux; elsewhere nothing). Putting
// a file in the place of an older one makes some file systems (ext4) write the new file first, inside the
// rename: started beforehand, that work is done outside whatever the caller holds while it renames.
void StartWriteBack(std::FILE* file);

// Makes large memory blocks (four megabytes and more) go back to the system as soon as they are freed. A long
// run keeps many large blocks for a while (lists, the report's details, buffers on several threads); the C
// library would otherwise keep the room of freed ones, and the window's memory would grow past its need.
// Does nothing where the C library already works so.
void ReturnLargeBlocksToTheSystem();

// Moves a stream to a 64-bit byte offset from its start. False on failure.
bool SeekTo(std::FILE* file, std::uint64_t offset);

// Cuts a file open for writing (its buffer flushed) back to its first `size` bytes and moves the stream
// there, so that the next write follows them. False on failure, with errno set.
bool CutFileBack(std::FILE* file, std::uint64_t size);

// The operating system's process id, to make temporary names distinct between processes.
std::uint64_t ProcessId();

// False when the process `id` is known to have ended on this machine; true while it runs, and when that
// cannot be told (another user's process on POSIX).
bool ProcessMayBeRunning(std::uint64_t id);

// POSIX: SIGINT, SIGTERM and SIGHUP (a logout), and SIGPIPE when `brokenPipe`, call `cleanup`, which must be
// async-signal-safe, and end the process with exit status 128 + the signal; during a held step (see
// HoldTermination) they wait for its end. A signal ignored when the process started stays ignored. Elsewhere
// nothing: Windows ends a window's process at a logout through its own messages.
void CleanUpOnTerminationSignals(void (*cleanup)() noexcept, bool brokenPipe = false);

// A step that a termination signal must not cut in two (the putting in place of a population's files, which
// leaves the population whole only once it is over): from HoldTermination() to ReleaseTermination() a signal
// that CleanUpOnTerminationSignals() handles waits, whichever thread it arrives on, and when the last step held
// is over it ends the process as it would have (its clean-up, then 128 + the signal). Steps may be held on
// several threads at once. Does nothing where no such signals end a process (Windows).
void HoldTermination() noexcept;
void ReleaseTermination() noexcept;

// A path from UTF-8 text, such as the command line's arguments. On Windows a path made from a plain string
// reads it in the ANSI code page, where each byte of a character outside ASCII becomes a character of its
// own; text that is not UTF-8 is read that way all the same. Elsewhere a path holds bytes, and those are kept
// as they are.
std::filesystem::path PathFromUtf8(std::string_view text);

// A path as UTF-8 text (on systems other than Windows, its bytes as they are).
std::string Utf8FromPath(const std::filesystem::path& path);

namespace detail {

// The copy every system can do: seeks `from` to its start and `to` to its end, then copies through a buffer.
bool PortableAppend(std::FILE* from, std::FILE* to);
#if defined(__linux__)
// The in-kernel copy (copy_file_range), finishing with a plain copy where the file systems cannot.
bool InKernelAppend(std::FILE* from, std::FILE* to);
#endif

// A base name's bytes as UTF-16 (Windows names) and as valid UTF-8 (other systems that want valid names):
// valid UTF-8 sequences are decoded, every other byte is taken as the Latin-1 character of its value.
std::u16string Utf16FromName(std::string_view bytes);
std::string Utf8FromName(std::string_view bytes);

// Whether a Windows path (UTF-16) is absolute: a drive letter, a colon and a separator, or two separators
// first (shares, "\\?\" and "\\.\" paths).
bool IsWindowsAbsolutePath(std::u16string_view path);

// Whether a Windows path (UTF-16) is too long for the system's calls: a name of more than 255 characters, or
// a path of 260 or more without the "\\?\" form that lifts that limit.
bool IsWindowsPathTooLong(std::u16string_view path);

// The errno value for a Windows system error code (GetLastError()); EIO for codes without a closer one.
int ErrnoFromWindowsError(unsigned long code);

// The end of a chain of symbolic links as the standard library follows them (see FinalTarget), for the
// systems whose links it reads; a link in a folder under /proc counts as one of the processes' links.
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path, bool& throughProcesses);

// Calls `attempt` (0 on success, else an errno value) until it succeeds, fails other than with EBUSY, or has
// kept failing with EBUSY for `patience`, pausing `pause` between tries; returns its last result.
int RetryWhileInUse(const std::function<int()>& attempt, std::chrono::milliseconds patience,
                    std::chrono::milliseconds pause);

// For tests: from now on CreateUnnamedFile() fails as on a file system without such files (true), or works
// again (false).
void RefuseUnnamedFiles(bool refuse);

// For tests: from now on a write that would take an output or temporary file beyond `bytes` fails with
// `error`, as a full disk (ENOSPC) or a file-size limit (EFBIG) fails it: what fits is written, then the write
// fails. 0 lifts it. This is how systems without resource limits (Windows) test failed writes.
void FailWritesBeyond(std::uint64_t bytes, int error);

} // namespace detail

} // namespace quillmar
