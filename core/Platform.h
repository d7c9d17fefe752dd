// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The few calls that differ between systems; everything else in the core is standard C++.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace quillmar {

// Opens a file for reading only, sharing it with other readers. Null with errno set on failure.
std::FILE* OpenForReading(const std::filesystem::path& path);

// Creates a new file for writing (and reading back, with `readBack`); fails (null, errno set) when the name
// already exists.
std::FILE* CreateNewFile(const std::filesystem::path& path, bool readBack = false);

// Appends the whole of `from` (open for reading, all its writes flushed) to `to` (open for writing), reading
// `from` from its start; uses an in-kernel copy where the system has one. Where `from` is read is left
// undefined. False with errno set on failure.
bool AppendFileContents(std::FILE* from, std::FILE* to);

// Turns the in-kernel copy off (true turns it back on where the system has one), so that tests can run the
// portable copy that other systems use.
void UseInKernelCopy(bool use);

// Memory for the line lists' large blocks: aligned so that the system can back it with huge pages where it
// offers them (a list of hundreds of megabytes then takes a few hundred page faults, not tens of thousands).
void* AllocateBlock(std::size_t size);
void FreeBlock(void* block);

// Moves a stream to a 64-bit byte offset from its start. False on failure.
bool SeekTo(std::FILE* file, std::uint64_t offset);

// The operating system's process id, to make temporary names distinct between processes.
std::uint64_t ProcessId();

} // namespace quillmar
