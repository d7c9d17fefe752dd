// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "Platform.h"

#include <atomic>
#include <cerrno>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#include <share.h>
#else
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <new>

namespace quillmar {

// Wraps the file, memory and process calls that differ between Windows, Linux and other systems.
// Failures of the file functions come back as null or false, while AllocateBlock throws instead.
// On Linux, appending one file to another tries an in-kernel copy first and falls back to a
// buffered loop, with a shared atomic switch to turn the kernel path off.
std::FILE* OpenForReading(const std::filesystem::path& path) {
#if defined(_WIN32)
    return _wfsopen(path.c_str(), L"rb", _SH_DENYWR);
#elif defined(__linux__)
    return std::fopen(path.c_str(), "rbe"); // close-on-exec
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

// The "x" in each mode makes creation fail if the name already exists, so no existing file is
// truncated. With readBack, "+" lets the same handle read what it wrote.
std::FILE* CreateNewFile(const std::filesystem::path& path, bool readBack) {
#if defined(_WIN32)
    return _wfopen(path.c_str(), readBack ? L"w+bx" : L"wbx");
#elif defined(__linux__)
    return std::fopen(path.c_str(), readBack ? "w+bxe" : "wbxe");
#else
    return std::fopen(path.c_str(), readBack ? "w+bx" : "wbx");
#endif
}

namespace {
std::atomic<bool> g_inKernelCopy{true};

// Copies `from`, from where it stands to its end, to the end of `to`.
bool BufferedAppend(std::FILE* from, std::FILE* to) {
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), from);
        if (n > 0 && std::fwrite(buffer.data(), 1, n, to) != n)
            return false;
        // A short read means either end of file or an error, and only ferror tells them apart.
        if (n < buffer.size()) {
            if (std::ferror(from))
                return false;
            return true;
        }
    }
}
} // namespace

void UseInKernelCopy(bool use) {
    g_inKernelCopy = use;
}

static bool PortableAppend(std::FILE* from, std::FILE* to) {
    return std::fseek(from, 0, SEEK_SET) == 0 && std::fseek(to, 0, SEEK_END) == 0 && BufferedAppend(from, to);
}

#if defined(__linux__)
bool AppendFileContents(std::FILE* from, std::FILE* to) {
    if (!g_inKernelCopy)
        return PortableAppend(from, to);
    const int in = fileno(from);
    const int out = fileno(to);
    struct stat st {};
    // The kernel copy works on descriptors and bypasses stdio, so bytes still buffered in `to`
    // must reach the file before its end is measured.
    if (std::fflush(to) != 0 || fstat(in, &st) != 0)
        return false;
    off_t outPos = lseek(out, 0, SEEK_END);
    off_t inPos = 0;
    if (outPos < 0)
        return false;
    auto left = static_cast<std::uint64_t>(st.st_size);
    while (left > 0) {
        // Both offsets are passed explicitly, so the call advances inPos and outPos and leaves the
        // descriptors' own positions alone. It may copy less than asked, hence the loop.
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
        // The source ended before the size fstat gave; stopping here avoids an endless loop.
        if (n == 0)
            break;
        left -= static_cast<std::uint64_t>(n);
    }
    // The stream must be moved past the bytes the kernel added, or later writes would overwrite
    // them.
    return std::fseek(to, 0, SEEK_END) == 0;
}
#else
bool AppendFileContents(std::FILE* from, std::FILE* to) {
    return BufferedAppend(from, to);
}
#endif

void* AllocateBlock(std::size_t size) {
#if defined(__linux__)
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    // aligned_alloc gets only whole multiples of 2 MiB: 4 MiB takes this path, 3 MiB goes to
    // malloc.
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

// Serves both kinds of block, as free accepts memory from aligned_alloc and malloc alike.
void FreeBlock(void* block) {
    std::free(block);
}

bool SeekTo(std::FILE* file, std::uint64_t offset) {
#if defined(_WIN32)
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

std::uint64_t ProcessId() {
#if defined(_WIN32)
    return static_cast<std::uint64_t>(_getpid());
#else
    return static_cast<std::uint64_t>(getpid());
#endif
}

} // namespace quillmar
