// SPDX-License-Identifier: GPL-2.0-or-later
// The shared line list; the run's thread appends and the window's reads under one lock, never held for the disk.
#include "core/lists/SharedLineList.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"

#include <algorithm>

namespace quillmar {

namespace {

// Inserts are followed row by row up to this many between two syncs (a population's header lines and its
// count line); a file with more header lines than that is shown afresh at the next sync instead.
constexpr std::size_t kMaxPendingInserts = 64;
// The widest line is kept to measure the list's width; a line longer than this is measured by its start.
constexpr std::size_t kWidestKept = 8192;

bool HoldsIgnoringCase(std::string_view line, std::string_view lowerNeedle) {
    if (lowerNeedle.empty())
        return true;
    const auto it = std::search(line.begin(), line.end(), lowerNeedle.begin(), lowerNeedle.end(),
                                [](char a, char b) { return LowerChar(a) == b; });
    return it != line.end();
}

} // namespace

SharedLineList::SharedLineList(Storage storage) {
    if (storage == Storage::Disk) {
        std::error_code ec;
        // Without a temporary folder, scratch files fail to be made until a run gives its folder.
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
        m_disk.emplace(temporary, FileMethods{}, true);
        // What a list shows after its run is kept out of the output folder, which stays the user's.
        m_disk->SetAsideFolder(temporary);
    }
}

void SharedLineList::LetGoOfOutputFolder() {
    const std::lock_guard lock(m_mutex);
    if (m_disk)
        m_disk->LetGoOfOutputFolder();
}

void SharedLineList::SetScratchFolder(const std::filesystem::path& folder) {
    const std::lock_guard lock(m_mutex);
    if (m_disk)
        m_disk->SetFolder(folder);
}

std::string SharedLineList::ReadRow(std::size_t at, std::size_t maxBytes, bool& cut) const {
    if (m_disk)
        return m_disk->Read(at, maxBytes, cut);
    const std::string_view line = m_memory.Line(at);
    cut = line.size() > maxBytes;
    return std::string(line.substr(0, maxBytes));
}

void SharedLineList::SetChangedCallback(std::function<void()> callback) {
    const std::lock_guard lock(m_mutex);
    m_changed = std::move(callback);
}

void SharedLineList::NoteWidth(std::string_view start, std::size_t size) {
    if (size <= m_widestSize)
        return;
    m_widestSize = size;
    m_widest.assign(start.substr(0, kWidestKept));
    m_widestChanged = true;
}

void SharedLineList::AppendPiece(std::string_view piece) {
    m_awaitingPlan = false;
    m_disk->WaitForRoom(piece.size());
    const std::lock_guard lock(m_mutex);
    m_disk->AppendPiece(piece);
    m_inPieces = true;
    if (m_pieceStart.size() < kWidestKept)
        m_pieceStart.append(piece.substr(0, kWidestKept - m_pieceStart.size()));
    m_pieceBytes += piece.size();
}

void SharedLineList::Append(std::string_view line) {
    m_awaitingPlan = false;
    // Waiting for the disk is done before the list is locked, so that the window never waits for it.
    if (m_disk)
        m_disk->WaitForRoom(line.size() + 2);
    std::function<void()> notify;
    {
        const std::lock_guard lock(m_mutex);
        Store().Append(line);
        if (m_inPieces) {
            // The rest of a line given in pieces.
            if (m_pieceStart.size() < kWidestKept)
                m_pieceStart.append(line.substr(0, kWidestKept - m_pieceStart.size()));
            NoteWidth(m_pieceStart, m_pieceBytes + line.size());
            m_inPieces = false;
            m_pieceBytes = 0;
            m_pieceStart.clear();
        } else {
            NoteWidth(line, line.size());
        }
        if (!m_notified) {
            m_notified = true;
            notify = m_changed;
        }
    }
    if (notify)
        notify();
}

void SharedLineList::Insert(std::size_t position, std::string_view line) {
    m_awaitingPlan = false;
    std::function<void()> notify;
    {
        const std::lock_guard lock(m_mutex);
        Store().Insert(position, line); // throws, changing nothing, when beyond the end
        NoteWidth(line, line.size());
        if (!m_resetPending) {
            if (position <= m_prefix && m_pendingInserts.size() < kMaxPendingInserts) {
                for (std::size_t& q : m_pendingInserts)
                    if (q >= position)
                        ++q;
                m_pendingInserts.insert(std::upper_bound(m_pendingInserts.begin(), m_pendingInserts.end(), position),
                                        position);
                ++m_prefix;
            } else {
                m_resetPending = true;
            }
        }
        if (!m_notified) {
            m_notified = true;
            notify = m_changed;
        }
    }
    if (notify)
        notify();
}

std::size_t SharedLineList::Count() const {
    const std::lock_guard lock(m_mutex);
    return Store().Count();
}

void SharedLineList::Clear() {
    m_awaitingPlan = false;
    std::function<void()> notify;
    {
        const std::lock_guard lock(m_mutex);
        Store().Clear();
        m_inPieces = false;
        m_pieceBytes = 0;
        m_pieceStart.clear();
        m_resetPending = true;
        m_pendingInserts.clear();
        m_prefix = 0;
        m_widestSize = 0;
        m_widest.clear();
        m_widestChanged = true;
        if (!m_notified) {
            m_notified = true;
            notify = m_changed;
        }
    }
    if (notify)
        notify();
}

void SharedLineList::Plan(const ListPlan& plan) {
    Clear();
    const std::lock_guard lock(m_mutex);
    if (m_disk)
        m_disk->Plan(plan);
}

void SharedLineList::SaveToFile(const std::filesystem::path& file, const std::string& shownName) {
    Save(file, shownName, false);
}

void SharedLineList::SaveToFileLf(const std::filesystem::path& file, const std::string& shownName) {
    Save(file, shownName, true);
}

void SharedLineList::Save(const std::filesystem::path& file, const std::string& shownName, bool lf) {
    if (m_stop != nullptr && m_stop->load(std::memory_order_relaxed))
        throw RunStopped();
    if (m_disk) {
        // The file's last bytes go to the disk with the list locked only while they are handed over.
        m_disk->WaitForRoom(SIZE_MAX);
        {
            const std::lock_guard lock(m_mutex);
            m_disk->StartFlush();
        }
        m_disk->WaitForRoom(SIZE_MAX);
        // Put in the place of an older file, the new one is written out first (ext4): started now, that
        // happens before the list is locked.
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            m_disk->StartWriteBack();
    }
    // Locked: saving can change the file that shown rows are read from.
    const std::lock_guard lock(m_mutex);
    if (lf)
        Store().SaveToFileLf(file, shownName);
    else
        Store().SaveToFile(file, shownName);
    ++m_filesSaved;
}

std::unique_lock<std::mutex> SharedLineList::ReadLock() const {
    return m_syncing ? std::unique_lock<std::mutex>() : std::unique_lock<std::mutex>(m_mutex);
}

bool SharedLineList::Sync(const SyncSteps& steps) {
    const std::lock_guard lock(m_mutex);
    m_syncing = true;
    m_notified = false;
    const std::size_t count = Store().Count();
    if (m_resetPending) {
        steps.beginReset();
        m_resetPending = false;
        m_pendingInserts.clear();
        m_shown = count;
        m_prefix = count;
        steps.endReset();
    } else {
        // Ascending, so that the rows before each insert are already as announced.
        while (!m_pendingInserts.empty()) {
            const std::size_t at = m_pendingInserts.front();
            steps.beginInsert(at, at);
            m_pendingInserts.erase(m_pendingInserts.begin());
            ++m_shown;
            steps.endInsert();
        }
        if (count > m_shown) {
            steps.beginInsert(m_shown, count - 1);
            m_shown = count;
            m_prefix = count;
            steps.endInsert();
        }
    }
    const bool widestChanged = m_widestChanged;
    m_widestChanged = false;
    m_syncing = false;
    return widestChanged;
}

std::optional<std::size_t> SharedLineList::StorageRow(std::size_t row) const {
    if (m_resetPending || row >= m_shown)
        return std::nullopt;
    std::size_t at = row;
    for (const std::size_t q : m_pendingInserts) {
        if (q > at)
            break;
        ++at;
    }
    if (at >= Store().Count())
        return std::nullopt;
    return at;
}

std::optional<SharedLineList::ShownLine> SharedLineList::Shown(std::size_t row, std::size_t maxBytes) const {
    const auto lock = ReadLock();
    const std::optional<std::size_t> at = StorageRow(row);
    if (!at)
        return std::nullopt;
    ShownLine shown;
    shown.bytes = ReadRow(*at, maxBytes, shown.cut);
    return shown;
}

std::string SharedLineList::Widest(std::size_t maxBytes) const {
    const auto lock = ReadLock();
    return m_widest.substr(0, maxBytes);
}

std::optional<std::size_t> SharedLineList::FindShown(const std::vector<std::string>& needles, std::size_t from,
                                                     bool forward) const {
    const auto lock = ReadLock();
    const std::size_t n = m_shown;
    if (n == 0 || m_resetPending)
        return std::nullopt;
    std::vector<std::string> lower;
    for (const std::string& needle : needles)
        lower.push_back(LowerCase(needle));
    std::size_t row = std::min(from, n - 1);
    for (std::size_t tried = 0; tried < n; ++tried) {
        if (const std::optional<std::size_t> at = StorageRow(row)) {
            bool cut = false;
            const std::string line = ReadRow(*at, SIZE_MAX, cut);
            for (const std::string& needle : lower)
                if (HoldsIgnoringCase(line, needle))
                    return row;
        }
        row = forward ? (row + 1) % n : (row + n - 1) % n;
    }
    return std::nullopt;
}

} // namespace quillmar
