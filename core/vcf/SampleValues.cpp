// SPDX-License-Identifier: GPL-2.0-or-later
// GT, DP and GQ of every sample: read from a VCF line's sample columns, or taken from htslib's record.
#include "core/vcf/SampleValues.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quillmar {

namespace {

// Turns the sample columns of a VCF line into flat per-sample arrays, and takes htslib's arrays
// for a record whose line it declined. FromText() has Layout() turn the FORMAT column into one
// action per key, kept while the same column comes again; ReadColumns() then walks the samples
// with one cursor, which each reader moves past what it accepted. The result pointers are set only
// once the whole line has been read, so after a refusal FromRecord() must run before the results
// are used. They lead into buffers the object owns, which a later line or record overwrites.
constexpr std::size_t kMostFormatKeys = 255; // a record's FORMAT keys as htslib counts them (one byte)

// A character below '0' wraps round to a huge unsigned value, so the single test "<= 9" tells a
// digit from everything else, the ending NUL included.
inline unsigned DigitOf(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// A genotype of at most two alleles, each a number of at most 7 digits or "."; the first allele is never
// marked phased, each further one by the mark before it. A haploid call is padded to two values.
inline bool ReadGenotype(const char*& p, std::int32_t* out, int& most) {
    // The usual calls first: two alleles of one digit each, or none ("./.").
    if (p[0] != '\0' && (p[1] == '/' || p[1] == '|')) {
        const std::int32_t mark = p[1] == '|' ? 1 : 0;
        const unsigned first = DigitOf(p[0]), second = DigitOf(p[2]);
        // The fourth character must not be a digit, or "0/12" would be taken for "0/1". The tests
        // run left to right, so p[3] is looked at only when p[2] is a digit and not the NUL.
        if (first <= 9 && second <= 9 && DigitOf(p[3]) > 9) {
            // An allele is kept as (number + 1) * 2 with the phase in the lowest bit: "0|1" gives
            // 2 and 5.
            out[0] = static_cast<std::int32_t>((first + 1) << 1);
            out[1] = static_cast<std::int32_t>((second + 1) << 1) | mark;
            p += 3;
            most = 2;
            return true;
        }
        if (p[0] == '.' && p[2] == '.') {
            // A missing allele is 0 plus the phase bit, so ".|." gives 0 and 1.
            out[0] = 0;
            out[1] = mark;
            p += 3;
            most = 2;
            return true;
        }
    }
    // Left for this loop are haploid calls, numbers of several digits and half-missing calls such
    // as "0/.".
    std::int32_t phased = 0;
    int n = 0;
    for (;;) {
        std::int32_t value;
        if (*p == '.') {
            value = phased;
            ++p;
        } else {
            unsigned digit = DigitOf(*p);
            if (digit > 9)
                return false;
            std::uint32_t allele = digit;
            int digits = 1;
            while ((digit = DigitOf(*++p)) <= 9) {
                // Seven digits keep the encoded value well inside 32 bits: 9999999 becomes
                // 20000000.
                if (++digits > 7)
                    return false;
                allele = allele * 10 + digit;
            }
            value = static_cast<std::int32_t>((allele + 1) << 1) | phased;
        }
        // `out` has two slots per sample; a third allele would run into the next sample's.
        if (n == 2)
            return false;
        out[n++] = value;
        if (*p == '/')
            phased = 0;
        else if (*p == '|')
            phased = 1;
        else
            break;
        ++p;
    }
    // The second slot must not keep an earlier line's value: a lone "1" gives 4 and the end
    // marker.
    if (n == 1)
        out[1] = bcf_int32_vector_end;
    most = std::max(most, n);
    return true;
}

// One unsigned number of at most 9 digits, or "." (missing).
inline bool ReadCount(const char*& p, std::int32_t& value) {
    if (*p == '.') {
        ++p;
        value = bcf_int32_missing;
        return true;
    }
    unsigned digit = DigitOf(*p);
    if (digit > 9)
        return false;
    std::int32_t n = static_cast<std::int32_t>(digit);
    int digits = 1;
    while ((digit = DigitOf(*++p)) <= 9) {
        // Nine digits give at most 999999999, which a signed 32-bit integer holds, so the sum
        // cannot overflow or meet the negative missing value.
        if (++digits > 9)
            return false;
        n = n * 10 + static_cast<std::int32_t>(digit);
    }
    value = n;
    return true;
}

// A field of integers the import does not read: "." or a number of at most 9 digits, with "-" allowed, each
// separated by ",".
inline bool SkipIntegers(const char*& p) {
    for (;;) {
        if (*p == '.') {
            ++p;
        } else {
            if (*p == '-')
                ++p;
            if (DigitOf(*p) > 9)
                return false;
            int digits = 1;
            while (DigitOf(*++p) <= 9)
                if (++digits > 9)
                    return false;
        }
        // Any character but a comma ends the field with true, even one that belongs to no number:
        // "12x" stops at the 'x', and ReadColumns() refuses it there because a ':' or the column's
        // end must follow.
        if (*p != ',')
            return true;
        ++p;
    }
}

// A field of floats the import does not read: "." (not before a digit) or digits with a "-" allowed before
// them and a fraction after a ".", each separated by ",".
inline bool SkipFloats(const char*& p) {
    for (;;) {
        // A form such as ".5" goes to the other branch, which refuses it for not starting with a
        // digit.
        if (*p == '.' && DigitOf(p[1]) > 9) {
            ++p;
        } else {
            if (*p == '-')
                ++p;
            if (DigitOf(*p) > 9)
                return false;
            while (DigitOf(*++p) <= 9) {
            }
            if (*p == '.') {
                if (DigitOf(*++p) > 9)
                    return false;
                while (DigitOf(*++p) <= 9) {
                }
            }
        }
        if (*p != ',')
            return true;
        ++p;
    }
}

} // namespace

SampleValues::SampleValues(const bcf_hdr_t* header, bool depth, bool quality)
    : m_header(header), m_readDepth(depth), m_readQuality(quality),
      m_samples(static_cast<std::size_t>(std::max(bcf_hdr_nsamples(header), 0))) {
    // Some callers declare GQ as Float.
    const int gq = bcf_hdr_id2int(header, BCF_DT_ID, "GQ");
    // Settled once for the object's life: it picks the one quality buffer that is filled, and
    // Layout() holds GQ's type against it.
    m_qualityIsFloat = quality && gq >= 0 && bcf_hdr_idinfo_exists(header, BCF_HL_FMT, gq) &&
                       bcf_hdr_id2type(header, BCF_HL_FMT, gq) == BCF_HT_REAL;
    // The buffers get their full size here and are not resized later, so pointers into them stay
    // valid from line to line.
    m_textGt.resize(2 * m_samples);
    if (m_readDepth)
        m_textDepth.resize(m_samples);
    if (m_readQuality && m_qualityIsFloat)
        m_textQualityFloat.resize(m_samples);
    else if (m_readQuality)
        m_textQualityInt.resize(m_samples);
}

SampleValues::~SampleValues() {
    // htslib allocates these with the malloc family, so they need free(); one that was never
    // filled is null, which free() accepts.
    std::free(m_htsGt);
    std::free(m_htsDepth);
    std::free(m_htsQualityInt);
    std::free(m_htsQualityFloat);
}

bool SampleValues::Layout(std::string_view format) {
    // The old layout goes first, so a refusal leaves none behind and the next line's keys are
    // looked up afresh.
    m_format.clear();
    m_haveLayout = false;
    m_fields.clear();
    m_formatHasDepth = m_formatHasQuality = false;
    std::vector<int> ids;
    std::string key;
    bool genotype = false;
    for (std::size_t start = 0;;) {
        const std::size_t colon = format.find(':', start);
        key.assign(format.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        // An empty key, or one htslib's tokenizer would end early, is htslib's to judge.
        if (key.empty() || key.find('\0') != std::string::npos)
            return false;
        const int id = bcf_hdr_id2int(m_header, BCF_DT_ID, key.c_str());
        // INFO, FORMAT and FILTER names share one dictionary, so a DP declared only as INFO has an
        // id too; the FORMAT declaration has to be tested separately.
        if (id < 0 || !bcf_hdr_idinfo_exists(m_header, BCF_HL_FMT, id) ||
            std::find(ids.begin(), ids.end(), id) != ids.end())
            return false;
        ids.push_back(id);
        const std::uint32_t type = bcf_hdr_id2type(m_header, BCF_HL_FMT, id);
        Field field{};
        if (key == "GT") {
            if (type != BCF_HT_STR)
                return false;
            field = Field::Genotype;
            genotype = true;
        } else if (key == "DP" && m_readDepth) {
            if (type != BCF_HT_INT)
                return false;
            field = Field::Depth;
            m_formatHasDepth = true;
        } else if (key == "GQ" && m_readQuality) {
            if (type != (m_qualityIsFloat ? BCF_HT_REAL : BCF_HT_INT))
                return false;
            field = m_qualityIsFloat ? Field::QualityFloat : Field::QualityInt;
            m_formatHasQuality = true;
        } else if (type == BCF_HT_INT) {
            // A DP or GQ that no filter needs also ends up in these branches, by its declared
            // type: its text is passed over and nothing is stored.
            field = Field::OtherInt;
        } else if (type == BCF_HT_REAL) {
            field = Field::OtherFloat;
        } else if (type == BCF_HT_STR) {
            field = Field::OtherString;
        } else {
            return false;
        }
        m_fields.push_back(field);
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    if (!genotype || m_fields.size() > kMostFormatKeys)
        return false;
    m_format.assign(format);
    m_haveLayout = true;
    return true;
}

bool SampleValues::ReadColumns(const char* p, const char* end) {
    const std::size_t n = m_samples;
    const std::size_t count = m_fields.size();
    const Field* fields = m_fields.data();
    std::int32_t* gt = m_textGt.data();
    std::int32_t* depth = m_textDepth.data();
    std::int32_t* qualityInt = m_textQualityInt.data();
    float* qualityFloat = m_textQualityFloat.data();
    int most = 0;
    for (std::size_t s = 0; s < n; ++s) {
        std::size_t f = 0;
        for (;;) {
            bool ok = true;
            switch (fields[f]) {
            case Field::Genotype:
                ok = ReadGenotype(p, gt + 2 * s, most);
                break;
            case Field::Depth:
                ok = ReadCount(p, depth[s]);
                break;
            case Field::QualityInt:
                ok = ReadCount(p, qualityInt[s]);
                break;
            case Field::QualityFloat: {
                // Whole numbers only: their float is the same however the text is converted.
                std::int32_t q = 0;
                // A fraction such as "30.5" stops at the '.', which the checks below refuse, so
                // htslib converts that line.
                ok = ReadCount(p, q);
                if (q == bcf_int32_missing)
                    bcf_float_set_missing(qualityFloat[s]);
                else
                    qualityFloat[s] = static_cast<float>(q);
                break;
            }
            case Field::OtherInt:
                ok = SkipIntegers(p);
                break;
            case Field::OtherFloat:
                ok = SkipFloats(p);
                break;
            case Field::OtherString:
                while (*p != ':' && *p != '\t' && *p != '\0')
                    ++p;
                break;
            }
            if (!ok)
                return false;
            ++f;
            if (*p != ':')
                break;
            // With FORMAT "GT:DP", the column "0/1:12:9" has f at 2 when the second ':' is met;
            // going on would read past the last entry of `fields`.
            if (f == count) // more fields than keys
                return false;
            ++p;
        }
        // The fields a sample's column leaves out are missing; its genotype it must give.
        for (; f < count; ++f) {
            // With "GT:DP:GQ", the column "0/1:12" leaves f at 2, and GQ is marked missing here;
            // otherwise the sample would keep its value from an earlier line.
            switch (fields[f]) {
            case Field::Genotype:
                return false;
            case Field::Depth:
                depth[s] = bcf_int32_missing;
                break;
            case Field::QualityInt:
                qualityInt[s] = bcf_int32_missing;
                break;
            case Field::QualityFloat:
                bcf_float_set_missing(qualityFloat[s]);
                break;
            default:
                break;
            }
        }
        // One column per sample: the last ends the line, every other a tab.
        if (s + 1 < n) {
            if (*p != '\t')
                return false;
            ++p;
        } else if (p != end) {
            // Stopping before the end means a column too many, a character no field takes, or a
            // NUL inside the text.
            return false;
        }
    }
    // Every sample's genotype has as many values as the largest.
    if (most == 1)
        for (std::size_t s = 1; s < n; ++s)
            gt[s] = gt[2 * s];
    // Calls are written two slots apart; when all are haploid they have just been closed up to
    // match a ploidy of 1, those of three samples moving from slots 0, 2 and 4 to 0, 1 and 2.
    m_ploidy = most;
    return true;
}

bool SampleValues::FromText(const char* format, const char* end) {
    if (m_samples == 0)
        return false;
    const auto* tab = static_cast<const char*>(std::memchr(format, '\t', static_cast<std::size_t>(end - format)));
    if (tab == nullptr)
        return false;
    const std::string_view column(format, static_cast<std::size_t>(tab - format));
    // Comparing the column's text spares the header lookups for a run of lines with the same
    // FORMAT.
    if ((!m_haveLayout || column != m_format) && !Layout(column))
        return false;
    if (!ReadColumns(tab + 1, end))
        return false;
    m_gt = m_textGt.data();
    // Without DP in this FORMAT the buffer still holds an earlier line's depths; the null and the
    // 0 keep them from being read.
    m_depth = m_formatHasDepth ? m_textDepth.data() : nullptr;
    m_depthPer = m_formatHasDepth ? 1 : 0;
    m_qualityInt = m_formatHasQuality && !m_qualityIsFloat ? m_textQualityInt.data() : nullptr;
    m_qualityFloat = m_formatHasQuality && m_qualityIsFloat ? m_textQualityFloat.data() : nullptr;
    m_qualityPer = m_formatHasQuality ? 1 : 0;
    return true;
}

void SampleValues::FromRecord(bcf1_t* rec) {
    const int samples = bcf_hdr_nsamples(m_header);
    const int n = bcf_get_genotypes(m_header, rec, &m_htsGt, &m_htsGtSize);
    // Taken after the call, since htslib may move the array when it grows it.
    m_gt = m_htsGt;
    // n counts the values of all samples: 200 for 100 samples is a ploidy of 2. A negative n, as
    // for a record without GT, gives 0, which Importer::Site() counts as a site without genotypes.
    m_ploidy = n > 0 && samples > 0 ? n / samples : 0;
    m_depth = nullptr;
    m_depthPer = 0;
    if (m_readDepth) {
        const int d = bcf_get_format_int32(m_header, rec, "DP", &m_htsDepth, &m_htsDepthSize);
        m_depth = m_htsDepth;
        // For a record without DP the pointer may still lead to an earlier record's values, so the
        // count of 0 is the sign to go by, not a null pointer.
        m_depthPer = d > 0 ? d / samples : 0;
    }
    m_qualityInt = nullptr;
    m_qualityFloat = nullptr;
    m_qualityPer = 0;
    if (m_readQuality) {
        // Both calls share one size variable, which holds only because an object uses just one of
        // the two arrays.
        const int q = m_qualityIsFloat
                          ? bcf_get_format_float(m_header, rec, "GQ", &m_htsQualityFloat, &m_htsQualitySize)
                          : bcf_get_format_int32(m_header, rec, "GQ", &m_htsQualityInt, &m_htsQualitySize);
        m_qualityInt = m_qualityIsFloat ? nullptr : m_htsQualityInt;
        m_qualityFloat = m_qualityIsFloat ? m_htsQualityFloat : nullptr;
        m_qualityPer = q > 0 ? q / samples : 0;
    }
}

} // namespace quillmar
