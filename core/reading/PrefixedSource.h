// SPDX-License-Identifier: GPL-2.0-or-later
// A byte source that hands out bytes already taken from another source, then the rest of that source.
#pragma once

#include "core/reading/LineReader.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace quillmar {

// The bytes a reader took from `source` to look at before reading it (`prefix`), then the rest of `source`.
// A read error met while the prefix was taken (`error`) is thrown where the bytes after the prefix are asked
// for, so that the lines before it are read as from the source itself.
class PrefixedSource : public ByteSource {
public:
    PrefixedSource(ByteSource& source, std::string prefix, std::exception_ptr error)
        : m_source(source), m_prefix(std::move(prefix)), m_error(std::move(error)) {}
    std::size_t Read(char* buffer, std::size_t size) override;
    std::uint64_t Size() const override { return m_source.Size(); }
    std::optional<std::uint64_t> SizeRead() const override { return m_source.SizeRead(); }
    std::unique_ptr<ByteSource> OpenAt(std::uint64_t offset) const override { return m_source.OpenAt(offset); }

private:
    ByteSource& m_source;
    std::string m_prefix;
    std::size_t m_pos = 0;
    std::exception_ptr m_error;
};

} // namespace quillmar
