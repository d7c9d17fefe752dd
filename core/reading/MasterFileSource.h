// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes of a master file as a run and the look before it read them: decompressed, from standard input for
// "-", and why a file cannot be one.
#pragma once

#include "core/reading/Compression.h"
#include "core/reading/LineReader.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quillmar {

class PrefixedSource;

// Whether a master file's name stands for standard input: "-".
bool IsStandardInputName(const std::filesystem::path& path);

// A master file opened for reading: a plain file as it is, a gzip or bgzip file decompressed (see GzipSource),
// "-" standard input (read once, as a FIFO is). Its first bytes are read as it opens, to tell what it is; they
// are handed out first, so that it is opened and read once.
class MasterFileSource : public ByteSource {
public:
    // The first bytes of the text looked at: for what the file is, and for the lines a look before a run reads
    // first.
    static constexpr std::size_t kStartBytes = 64 * 1024;

    // Throws what opening or reading the file throws (SplitError "File not found", a damaged gzip stream, ...).
    explicit MasterFileSource(const std::filesystem::path& path);
    ~MasterFileSource() override;
    MasterFileSource(const MasterFileSource&) = delete;
    MasterFileSource& operator=(const MasterFileSource&) = delete;

    // Why the file cannot be a master file, in the words both front ends show after its name: a ZIP archive or
    // an xz file (which are not read), a VCF or a BCF (pointed to the import that reads them), a file that is
    // no text. Empty when it may be one. The one place that decides which files are refused for what they are.
    const std::string& Refusal() const { return m_refusal; }
    // How the file is compressed: None, or Gzip or Bgzip for one read decompressed (a refused file may be any).
    Compression Compressed() const { return m_compression; }

    std::size_t Read(char* buffer, std::size_t size) override;
    std::uint64_t Size() const override;
    std::optional<std::uint64_t> SizeRead() const override;
    std::unique_ptr<ByteSource> OpenAt(std::uint64_t offset) const override;

    // A gzip stream's data are checked against its check sum only at the end of the stream (of each member):
    // a file damaged in its middle may decompress into wrong bytes that nothing tells from right ones until
    // then. For a compressed file that can be read again, this decompresses the whole of it once more, on a
    // thread of its own, from now on; ConfirmWhole() waits for that to end, and throws what it met. Nothing
    // for a plain file; nothing can be done for standard input, which is read once.
    void CheckWholeInBackground();
    void ConfirmWhole() override;

private:
    struct WholeCheck;
    std::unique_ptr<WholeCheck> m_check;
    std::unique_ptr<FileByteSource> m_file;
    std::unique_ptr<ByteSource> m_text; // the file's text: the file itself, or decompressed
    std::unique_ptr<PrefixedSource> m_start;
    Compression m_compression = Compression::None;
    std::string m_refusal;
};

} // namespace quillmar
