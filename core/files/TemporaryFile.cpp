// SPDX-License-Identifier: GPL-2.0-or-later
// Temporary files beside their targets; a named one is removed by its owner or at an interruption.
#include "core/files/TemporaryFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

namespace {

std::atomic<unsigned long long> g_tempCounter{0};

// The registry: fixed slots of fixed size, so that a signal handler reads them without locks or allocation.
// A slot is free, being filled or emptied (the handler leaves it alone), or holds the name of a file that
// may exist.
constexpr int kSlots = 64;
constexpr std::size_t kLongestName = 4096;
enum SlotState : int { kFree = 0, kBusy = 1, kHeld = 2 };
struct Slot {
    std::atomic<int> state{kFree};
    std::filesystem::path::value_type name[kLongestName];
};
Slot g_slots[kSlots];

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots");

} // namespace

std::filesystem::path TemporaryNameIn(const std::filesystem::path& folder) {
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    return folder / (".quillmar-" + std::to_string(ProcessId()) + "-" + std::to_string(++g_tempCounter) + "-" +
                     std::to_string(now % 1000000007ULL) + ".tmp");
}

namespace {
// The process id in a name of our pattern; nothing for any other name.
std::optional<std::uint64_t> CreatorOf(const std::string& name) {
    constexpr std::string_view kStart = ".quillmar-";
    constexpr std::string_view kEnd = ".tmp";
    if (!name.starts_with(kStart) || !name.ends_with(kEnd))
        return std::nullopt;
    const std::string_view middle =
        std::string_view(name).substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
    std::uint64_t numbers[3] = {};
    std::size_t at = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (at >= middle.size() || middle[at] != '-')
                return std::nullopt;
            ++at;
        }
        const auto [end, error] = std::from_chars(middle.data() + at, middle.data() + middle.size(), numbers[k]);
        if (error != std::errc() || end == middle.data() + at)
            return std::nullopt;
        at = static_cast<std::size_t>(end - middle.data());
    }
    if (at != middle.size())
        return std::nullopt;
    return numbers[0];
}
} // namespace

std::size_t RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder, std::filesystem::file_time_type before) {
    std::size_t removed = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        const std::optional<std::uint64_t> creator = CreatorOf(path.filename().string());
        if (!creator || *creator == ProcessId() || ProcessMayBeRunning(*creator))
            continue;
        std::error_code fileError;
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, fileError)) || fileError)
            continue;
        const auto written = std::filesystem::last_write_time(path, fileError);
        if (fileError || written >= before)
            continue;
        // Windows refuses to remove a file that some process still holds open.
        if (RemoveFileNow(path.c_str()))
            ++removed;
    }
    return removed;
}

int RegisterTemporaryName(const std::filesystem::path& path) {
    const auto& name = path.native();
    if (name.size() >= kLongestName)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (g_slots[i].state.compare_exchange_strong(expected, kBusy)) {
            std::copy(name.begin(), name.end(), g_slots[i].name);
            g_slots[i].name[name.size()] = 0;
            g_slots[i].state.store(kHeld);
            return i;
        }
    }
    return -1;
}

void UnregisterTemporaryName(int slot) {
    if (slot < 0)
        return;
    g_slots[slot].state.store(kBusy);
    g_slots[slot].state.store(kFree);
}

void RemoveTemporaryFiles() noexcept {
    const int saved = errno;
    for (Slot& slot : g_slots)
        if (slot.state.load() == kHeld)
            RemoveFileNow(slot.name);
    errno = saved;
}

TemporaryFile::~TemporaryFile() {
    Discard();
}

bool TemporaryFile::Create(const std::filesystem::path& folder, FileUse use, TemporaryKind kind) {
    Discard();
    m_folder = folder;
    if (kind == TemporaryKind::Unnamed)
        m_file = CreateUnnamedFile(folder, use);
    // Any failure of an unnamed file is tried again with a named one: a file system without unnamed files
    // then still works, and a real fault (no permission, a full disk) fails again with its own cause.
    for (int attempt = 0; attempt < 16 && m_file == nullptr; ++attempt) {
        const std::filesystem::path name = TemporaryNameIn(folder);
        // Registered before it exists: an interruption in between finds nothing to remove, never a file left.
        const int slot = RegisterTemporaryName(name);
        errno = 0;
        m_file = CreateNewFile(name, use);
        if (m_file != nullptr) {
            m_name = name;
            m_slot = slot;
            break;
        }
        const int error = errno;
        UnregisterTemporaryName(slot);
        errno = error;
        if (error != EEXIST)
            return false;
    }
    if (m_file == nullptr)
        return false;
    // The users of the file write in large blocks of their own.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    return true;
}

void TemporaryFile::Discard() {
    const int saved = errno;
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    if (!m_name.empty())
        RemoveFileNow(m_name.c_str());
    m_name.clear();
    UnregisterTemporaryName(m_slot);
    m_slot = -1;
    errno = saved;
}

bool TemporaryFile::Commit(const std::filesystem::path& target, bool& writeFailed) {
    writeFailed = false;
    const auto fail = [this] {
        const int error = errno != 0 ? errno : EIO;
        Discard();
        errno = error;
        return false;
    };
    errno = 0;
    if (m_file == nullptr || std::fflush(m_file) != 0) {
        writeFailed = true;
        return fail();
    }
    if (!KeepPermissions(m_file, target))
        return fail();
    if (m_name.empty()) {
        // An unnamed file goes straight to the target when nothing is there (one step, and nothing of it is
        // ever seen under another name); otherwise it takes a fresh name that then replaces the target.
        if (NameUnnamedFile(m_file, target)) {
            if (std::fclose(m_file) == 0) {
                m_file = nullptr;
                return true;
            }
            m_file = nullptr;
            const int error = errno != 0 ? errno : EIO;
            RemoveFileNow(target.c_str());
            errno = error;
            writeFailed = true;
            return false;
        }
        if (errno != EEXIST)
            return fail();
        const std::filesystem::path fresh = TemporaryNameIn(m_folder);
        const int slot = RegisterTemporaryName(fresh);
        if (!NameUnnamedFile(m_file, fresh)) {
            const int error = errno;
            UnregisterTemporaryName(slot);
            errno = error;
            return fail();
        }
        m_name = fresh;
        m_slot = slot;
    }
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (closed != 0) {
        writeFailed = true;
        return fail();
    }
    if (!MoveIntoPlace(m_name, target))
        return fail();
    m_name.clear();
    UnregisterTemporaryName(m_slot);
    m_slot = -1;
    return true;
}

} // namespace quillmar
