// SPDX-License-Identifier: GPL-2.0-or-later
// The report's checks on a thread of their own; calls are recorded in chunks and replayed in order there.
#include "core/report/ReportWorker.h"

#include "core/base/Text.h"

#include <cstring>
#include <functional>
#include <system_error>
#include <utility>

namespace quillmar {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr std::size_t kMostWaiting = 4;

// A call in a chunk: its kind, flags, the type's place in the text, the text's size, then the text.
struct Header {
    char call;
    char flags;
    std::size_t typeStart;
    std::size_t typeSize;
    std::size_t size;
};

constexpr char kFemale = 1, kMale = 2, kNotIntegrated = 4;
constexpr std::size_t kFindType = static_cast<std::size_t>(-1);

std::string_view TypeIn(std::string_view text, std::size_t start, std::size_t size) {
    return start == kFindType ? SegregationTypeOf(text) : text.substr(start, size);
}

} // namespace

ReportWorker::ReportWorker() = default;

void ReportWorker::Start() {
    m_started = true;
    if (std::thread::hardware_concurrency() < 2)
        return;
    try {
        m_fill = NewChunk();
        m_thread = std::thread([this] { Work(); });
        m_threaded = true;
    } catch (const std::system_error&) {
        // No thread to be had: the checks run on the caller's thread.
    }
}

ReportWorker::~ReportWorker() {
    if (!m_threaded)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ReportWorker::Reset(const std::string& baseName) {
    Put(Call::Reset, baseName);
}

void ReportWorker::Nind(std::string_view line) {
    Put(Call::Nind, line);
}

void ReportWorker::Nloc(std::string_view line) {
    Put(Call::Nloc, line);
}

void ReportWorker::MissingFormsAreValid(bool valid) {
    Put(Call::MissingForms, {}, 0, 0, valid ? 1 : 0);
}

void ReportWorker::Locus(std::string_view locus, std::string_view type, SegType /*segType*/, bool female, bool male,
                         bool integrated, std::string_view nameAsRead) {
    if (!m_started)
        Start();
    if (!m_threaded || locus.size() > kChunk) {
        // On this thread, after everything handed over before, with the name given apart.
        if (m_threaded) {
            if (!m_fill.empty())
                HandOver();
            WaitIdle();
            RethrowFailure();
        }
        std::string_view rest = locus;
        const std::string_view name = CutToken(rest);
        m_builder.Locus(locus, type, Classify(type), female, male, integrated,
                        name.size() == nameAsRead.size() ? nameAsRead : std::string_view());
        return;
    }
    // The type goes by its place in the line; one that is not a part of it is found again.
    const bool inLine = std::less_equal<>()(locus.data(), type.data()) &&
                        std::less_equal<>()(type.data() + type.size(), locus.data() + locus.size());
    const std::size_t typeStart = inLine ? static_cast<std::size_t>(type.data() - locus.data()) : kFindType;
    if (!nameAsRead.empty()) {
        std::string_view rest = locus;
        const std::string_view name = CutToken(rest);
        if (name.size() == nameAsRead.size()) {
            m_named.assign(locus);
            m_named.replace(static_cast<std::size_t>(name.data() - locus.data()), name.size(), nameAsRead);
            locus = m_named;
        }
    }
    Put(Call::Locus, locus, typeStart, type.size(),
        static_cast<char>((female ? kFemale : 0) | (male ? kMale : 0) | (integrated ? 0 : kNotIntegrated)));
}

void ReportWorker::AdoptScreen(std::shared_ptr<const ScreenResult> screen) {
    {
        const std::lock_guard lock(m_mutex);
        m_adopting = std::move(screen);
    }
    Put(Call::AdoptScreen, {});
}

void ReportWorker::IndividualName(std::string_view line) {
    Put(Call::IndividualName, line);
}

const PopulationReport& ReportWorker::Finish(std::size_t warnings) {
    if (m_threaded) {
        if (!m_fill.empty())
            HandOver();
        WaitIdle();
        RethrowFailure();
    }
    return m_builder.Finish(warnings);
}

std::string ReportWorker::NewChunk() {
    std::string chunk;
    chunk.reserve(kChunk + sizeof(Header));
    return chunk;
}

void ReportWorker::Put(Call call, std::string_view text, std::size_t typeStart, std::size_t typeSize, char flags) {
    if (!m_started)
        Start();
    if (m_threaded && text.size() <= kChunk) {
        Header h;
        std::memset(&h, 0, sizeof h); // no unset padding bytes in the chunk
        h.call = static_cast<char>(call);
        h.flags = flags;
        h.typeStart = typeStart;
        h.typeSize = typeSize;
        h.size = text.size();
        // A chunk never outgrows the room it was made with: a call that would not fit goes into the next.
        if (m_fill.size() + sizeof h + text.size() > m_fill.capacity() && !m_fill.empty())
            HandOver();
        m_fill.append(reinterpret_cast<const char*>(&h), sizeof h);
        m_fill.append(text);
        if (m_fill.size() >= kChunk)
            HandOver();
        return;
    }
    // On this thread, after everything handed over before.
    if (m_threaded) {
        if (!m_fill.empty())
            HandOver();
        WaitIdle();
        RethrowFailure();
    }
    Apply(call, text, typeStart, typeSize, flags);
}

// One call, made on the checks themselves, whichever thread they run on.
void ReportWorker::Apply(Call call, std::string_view text, std::size_t typeStart, std::size_t typeSize, char flags) {
    switch (call) {
    case Call::Reset:
        m_builder.Reset(std::string(text));
        break;
    case Call::Nind:
        m_builder.Nind(text);
        break;
    case Call::Nloc:
        m_builder.Nloc(text);
        break;
    case Call::Locus: {
        const std::string_view type = TypeIn(text, typeStart, typeSize);
        m_builder.Locus(text, type, Classify(type), (flags & kFemale) != 0, (flags & kMale) != 0,
                        (flags & kNotIntegrated) == 0);
        break;
    }
    case Call::IndividualName:
        m_builder.IndividualName(text);
        break;
    case Call::MissingForms:
        m_builder.MissingFormsAreValid(flags != 0);
        break;
    case Call::AdoptScreen: {
        std::shared_ptr<const ScreenResult> screen;
        {
            const std::lock_guard lock(m_mutex);
            screen = std::move(m_adopting);
        }
        m_builder.AdoptScreen(std::move(screen));
        break;
    }
    }
}

void ReportWorker::Replay(const std::string& chunk) {
    std::size_t at = 0;
    while (at < chunk.size()) {
        Header h;
        std::memcpy(&h, chunk.data() + at, sizeof h);
        at += sizeof h;
        const std::string_view text(chunk.data() + at, h.size);
        at += h.size;
        Apply(static_cast<Call>(h.call), text, h.typeStart, h.typeSize, h.flags);
    }
}

void ReportWorker::HandOver() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.size() < kMostWaiting || m_failure; });
    if (m_failure) {
        m_fill.clear();
        lock.unlock();
        RethrowFailure();
    }
    m_queue.push_back(std::move(m_fill));
    if (!m_spare.empty()) {
        m_fill = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        m_fill = NewChunk();
    }
    m_fill.clear();
    lock.unlock();
    m_changed.notify_all();
}

void ReportWorker::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return (m_queue.empty() && !m_busy) || m_failure; });
}

void ReportWorker::RethrowFailure() {
    std::exception_ptr failure;
    {
        const std::lock_guard lock(m_mutex);
        failure = std::exchange(m_failure, nullptr);
        if (failure)
            m_queue.clear();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void ReportWorker::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        std::string chunk = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            Replay(chunk);
        } catch (...) {
            failure = std::current_exception();
        }
        chunk.clear();
        lock.lock();
        m_busy = false;
        if (failure) {
            m_failure = failure;
            m_queue.clear();
        }
        // Every chunk is kept for reuse (there are never more than the few that may wait): memory handed
        // back and taken again would be paged in afresh for every megabyte of the run.
        m_spare.push_back(std::move(chunk));
        m_changed.notify_all();
    }
}

} // namespace quillmar
