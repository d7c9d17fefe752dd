// SPDX-License-Identifier: GPL-2.0-or-later
// A line list that a run fills on its own thread while the window shows it.
#pragma once

#include "core/lists/LineList.h"
#include "core/lists/StreamingLineList.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// A line list that a run fills on its own thread while the window shows it.
//
// The run side is the LineList interface. One thread at a time changes the list (the run's while a run is
// going); SaveToFile is called by that thread and reads without locking, since nobody else writes.
//
// The window side sees the rows it has been told about ("shown rows") and nothing else: rows the run has
// appended or inserted since, or a clearing, reach the window only when it calls Sync(), which announces
// them one step at a time to whoever shows the list. Until then every shown row still reads as the line it
// was when announced (a header line inserted above it does not shift it), and after a clearing or any
// change that cannot be followed row by row, the shown rows read as empty until Sync() resets them.
//
// A list of output lines keeps them on disk, not in memory (see StreamingLineList): given a plan, straight
// in the output file; otherwise in a scratch file in the scratch folder (the run's output folder). A shown
// row is read when it is asked for, so a list of millions of lines costs about 4 bytes a line; a saved file is
// opened only for the moment a row of it is read, so the list holds nothing open against the user's files. As in every
// list that streams its lines, lines are inserted among the first lines only, where a run inserts. The log keeps its
// few lines in memory, where nothing can fail to keep them.
class SharedLineList final : public LineList {
public:
    enum class Storage { Disk, Memory };
    explicit SharedLineList(Storage storage = Storage::Disk);
    SharedLineList(const SharedLineList&) = delete;
    SharedLineList& operator=(const SharedLineList&) = delete;

    // LineList, for the run.
    // The run asks this right before it reads a population ahead to plan the list; from then until the plan or
    // a line comes, the list is AwaitingPlan().
    bool WantsPlan() const override {
        m_awaitingPlan = m_disk.has_value();
        return m_disk.has_value();
    }
    void Plan(const ListPlan& plan) override;
    void Append(std::string_view line) override;
    // A list kept on disk takes a long line in pieces, as a streaming list does.
    bool TakesPieces() const override { return m_disk.has_value(); }
    void AppendPiece(std::string_view piece) override;
    void Insert(std::size_t position, std::string_view line) override;
    std::size_t Count() const override;
    void Clear() override;
    // Writes every line, each followed by CR LF (LF), safely (see OutputFile). When the stop flag is set, the
    // file is not written (any older file of that name stays) and RunStopped is thrown.
    void SaveToFile(const std::filesystem::path& file, const std::string& shownName) override;
    void SaveToFileLf(const std::filesystem::path& file, const std::string& shownName) override;

    // Where a list kept on disk makes scratch files from the next population on (the system's temporary
    // folder until then).
    void SetScratchFolder(const std::filesystem::path& folder);

    // Once its run has ended part way: nothing of the list stays under a name in the output folder (see
    // StreamingLineList::LetGoOfOutputFolder); the rows read as before.
    void LetGoOfOutputFolder();

    // The flag SaveToFile watches; null: none.
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
    // How many files SaveToFile has written since the list was made.
    std::size_t FilesSaved() const { return m_filesSaved.load(); }

    // Called on the changing thread at the first change after a Sync(), so the window can arrange one.
    void SetChangedCallback(std::function<void()> callback);

    // The window side. Sync() announces every change since the last one through these steps, in order, with
    // the list locked: between a Begin and its End the shown rows already read as they will after it.
    struct SyncSteps {
        std::function<void()> beginReset;
        std::function<void()> endReset;
        std::function<void(std::size_t first, std::size_t last)> beginInsert;
        std::function<void()> endInsert;
    };
    // Returns true when the widest line changed.
    bool Sync(const SyncSteps& steps);

    // Whether the run is reading a population ahead to plan this list (see WantsPlan); any thread.
    bool AwaitingPlan() const { return m_awaitingPlan; }

    std::size_t ShownCount() const { return m_shown; }
    // The first `maxBytes` bytes of shown row `row`, and whether the line is longer; nullopt when the row
    // is stale (a clearing not yet announced).
    struct ShownLine {
        std::string bytes;
        bool cut = false;
    };
    std::optional<ShownLine> Shown(std::size_t row, std::size_t maxBytes) const;
    // The longest line (by bytes) now in the list, cut to `maxBytes`.
    std::string Widest(std::size_t maxBytes) const;
    // The first shown row at or after `from` (before it, going backwards), wrapping around, whose line holds
    // one of `needles`, letters A-Z matched in either case; nullopt when none does.
    std::optional<std::size_t> FindShown(const std::vector<std::string>& needles, std::size_t from, bool forward) const;

private:
    // The storage row of shown row `row`, or nullopt when the shown rows are stale. Needs the lock.
    std::optional<std::size_t> StorageRow(std::size_t row) const;
    // A line of `size` bytes that starts with `start` (all of it, or its first kWidestKept bytes).
    void NoteWidth(std::string_view start, std::size_t size);
    void Save(const std::filesystem::path& file, const std::string& shownName, bool lf);
    LineList& Store() { return m_disk ? static_cast<LineList&>(*m_disk) : m_memory; }
    const LineList& Store() const { return m_disk ? static_cast<const LineList&>(*m_disk) : m_memory; }
    // The first `maxBytes` bytes of storage row `at`. Needs the lock.
    std::string ReadRow(std::size_t at, std::size_t maxBytes, bool& cut) const;

    // The lock for reading on the window's side: none while Sync() holds the list (views read it then).
    std::unique_lock<std::mutex> ReadLock() const;

    mutable std::mutex m_mutex;
    bool m_syncing = false; // window thread only
    MemoryLineList m_memory;
    // Reading a line moves its file's position and fills its cache.
    mutable std::optional<StreamingLineList> m_disk;
    std::size_t m_shown = 0;  // rows announced to the window (window thread only)
    std::size_t m_prefix = 0; // rows the window knows of, shown or inserted since: the rest were appended
    // Storage positions of rows inserted since the last Sync(), ascending.
    std::vector<std::size_t> m_pendingInserts;
    bool m_resetPending = false;
    std::size_t m_widestSize = 0;
    std::string m_widest;
    bool m_widestChanged = false;
    // The line being given in pieces, if any: its bytes so far, and its start.
    bool m_inPieces = false;
    std::size_t m_pieceBytes = 0;
    std::string m_pieceStart;
    bool m_notified = false;
    std::function<void()> m_changed;
    const std::atomic<bool>* m_stop = nullptr;
    std::atomic<std::size_t> m_filesSaved{0};
    mutable std::atomic<bool> m_awaitingPlan{false};
};

} // namespace quillmar
