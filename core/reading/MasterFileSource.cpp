// SPDX-License-Identifier: GPL-2.0-or-later
// Opening a master file: standard input, decompression, and the refusals of what is no locus file.
#include "core/reading/MasterFileSource.h"

#include "core/reading/GzipSource.h"
#include "core/reading/LocusFileRules.h"
#include "core/reading/PrefixedSource.h"

#include <exception>
#include <thread>
#include <utility>

namespace quillmar {

namespace {

// Takes up to `size` bytes from `source`, fewer only at its end; a read error after some bytes is kept in
// `error` for the bytes after them.
std::string TakeStart(ByteSource& source, std::size_t size, std::exception_ptr& error) {
    std::string start(size, '\0');
    std::size_t got = 0;
    try {
        while (got < start.size()) {
            const std::size_t n = source.Read(start.data() + got, start.size() - got);
            if (n == 0)
                break;
            got += n;
        }
    } catch (const SplitError&) {
        if (got == 0)
            throw;
        error = std::current_exception();
    }
    start.resize(got);
    return start;
}

// What the file's first bytes of text show it is when it cannot be a master file; empty when it may be one.
std::string RefusalOf(Compression compression, std::string_view text) {
    using namespace std::string_view_literals;
    constexpr std::string_view kUnpack = ", not a locus file: unpack it and choose the locus file inside";
    constexpr std::string_view kImport =
        ", not a locus file: quillmar-vcf (in the window, File > Import VCF...) writes a master file from it";
    switch (compression) {
    case Compression::Zip:
        return "a ZIP archive" + std::string(kUnpack);
    case Compression::Xz:
        return "an xz-compressed file" + std::string(kUnpack);
    case Compression::None:
    case Compression::Gzip:
    case Compression::Bgzip:
        break;
    }
    if (text.starts_with("\xEF\xBB\xBF"sv))
        text.remove_prefix(3);
    // A VCF's first line names its format; one without its meta lines starts with its column-header line.
    if (text.starts_with("##fileformat=VCF"sv) || text.starts_with("#CHROM\tPOS\t"sv))
        return "a VCF file" + std::string(kImport);
    if (text.starts_with("BCF\x02"sv))
        return "a BCF file" + std::string(kImport);
    if (!IsUtf16(DetectEncoding(text)) && text.find('\0') != std::string_view::npos)
        return "not a text file";
    return {};
}

} // namespace

// The whole text of a compressed file decompressed once more, its bytes thrown away, on a thread of its own.
struct MasterFileSource::WholeCheck {
    std::thread thread;
    std::atomic<bool> cancel{false};
    std::exception_ptr failure;
    bool ended = false;
    ~WholeCheck() {
        cancel = true;
        if (thread.joinable())
            thread.join();
    }
};

bool IsStandardInputName(const std::filesystem::path& path) {
    return path == "-";
}

MasterFileSource::MasterFileSource(const std::filesystem::path& path)
    : m_file(IsStandardInputName(path) ? std::make_unique<FileByteSource>(FileByteSource::StandardInput{})
                                       : std::make_unique<FileByteSource>(path)) {
    std::exception_ptr error;
    std::string start = TakeStart(*m_file, kStartBytes, error);
    m_compression = CompressionOf(start);
    if (m_compression == Compression::Gzip || m_compression == Compression::Bgzip) {
        // The compressed bytes taken, then the rest of the file, decompressed; then the first bytes of the text
        // are taken in their turn.
        auto compressed = std::make_unique<PrefixedSource>(*m_file, std::move(start), std::move(error));
        m_text = std::make_unique<GzipSource>(std::move(compressed), m_compression == Compression::Bgzip);
        error = nullptr;
        start = TakeStart(*m_text, kStartBytes, error);
    }
    m_refusal = RefusalOf(m_compression, start);
    m_start = std::make_unique<PrefixedSource>(m_text ? *m_text : static_cast<ByteSource&>(*m_file), std::move(start),
                                               std::move(error));
}

// The check's thread ends before the file it reads is closed.
MasterFileSource::~MasterFileSource() {
    m_check.reset();
}

void MasterFileSource::CheckWholeInBackground() {
    if (!m_text || m_check)
        return;
    std::unique_ptr<ByteSource> again = m_text->OpenAt(0);
    if (!again)
        return;
    m_check = std::make_unique<WholeCheck>();
    WholeCheck* const check = m_check.get();
    check->thread = std::thread([check, source = std::move(again)] {
        try {
            ByteBuffer block(LineReader::kBlockSize);
            while (!check->cancel.load(std::memory_order_relaxed) && source->Read(block.data(), block.size()) > 0) {
            }
        } catch (...) {
            check->failure = std::current_exception();
        }
    });
}

void MasterFileSource::ConfirmWhole() {
    if (!m_check)
        return;
    if (!m_check->ended) {
        m_check->thread.join();
        m_check->ended = true;
    }
    if (m_check->failure)
        std::rethrow_exception(m_check->failure);
}

std::size_t MasterFileSource::Read(char* buffer, std::size_t size) {
    return m_start->Read(buffer, size);
}

std::uint64_t MasterFileSource::Size() const {
    return m_start->Size();
}

std::optional<std::uint64_t> MasterFileSource::SizeRead() const {
    return m_start->SizeRead();
}

std::unique_ptr<ByteSource> MasterFileSource::OpenAt(std::uint64_t offset) const {
    return m_start->OpenAt(offset);
}

} // namespace quillmar
