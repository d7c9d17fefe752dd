// SPDX-License-Identifier: GPL-2.0-or-later
// The per-sample FORMAT values of a record that the import reads, from a VCF line's own text or from htslib's
// parsed record.
#pragma once

#include <htslib/vcf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// GT always, DP and GQ when a filter needs them: per sample, in htslib's encoding (bcf_gt_* genotypes padded
// with bcf_int32_vector_end to the record's largest ploidy, bcf_int32_missing or the missing float for a
// value not given), as bcf_get_genotypes() and bcf_get_format_*() hand them out.
//
// htslib's vcf_parse() converts every FORMAT field of every sample into its binary record; most of them the
// import never reads. FromText() reads the sample columns of a VCF line itself instead, keeping only these
// values, and checks every other field as htslib would convert it. It takes only the plain forms whose
// reading by htslib is known exactly: declared, distinct FORMAT keys of Integer, Float or String type (GT a
// String, and given by every sample), genotypes of at most two alleles written as numbers of at most 7 digits
// or ".", DP and GQ as "." or unsigned numbers of at most 9 digits, other numbers as digits with a "-" allowed
// before them (and a fraction after a "." in a Float), and one sample column per sample of the header.
// Anything else (a key htslib would add to the header, a phase mark before the first allele, an exponent, a
// value htslib would refuse or read as missing, a column too many or too few) it hands back untouched: the
// caller then has htslib parse the whole line and reads the values with FromRecord(). Both give the same
// arrays for every line FromText() takes.
class SampleValues {
public:
    // For the records of `header`: DP read when `depth`, GQ when `quality` (as the header declares it, Integer
    // or Float).
    SampleValues(const bcf_hdr_t* header, bool depth, bool quality);
    ~SampleValues();
    SampleValues(const SampleValues&) = delete;
    SampleValues& operator=(const SampleValues&) = delete;

    // Reads a VCF line's sample columns: `format` points at its FORMAT column, `end` at the line's end, where
    // a NUL must follow. False, with nothing read, when the columns are not in the forms above. The text is
    // never written to.
    bool FromText(const char* format, const char* end);
    // Reads a record that htslib parsed from a VCF line or read from a BCF.
    void FromRecord(bcf1_t* rec);

    // Ploidy() values per sample; none (0) when the record has no GT.
    const std::int32_t* Genotypes() const { return m_gt; }
    int Ploidy() const { return m_ploidy; }
    // DepthsPer() values per sample; none (0) when DP is not read or the record has none.
    const std::int32_t* Depths() const { return m_depth; }
    int DepthsPer() const { return m_depthPer; }
    // QualitiesPer() values per sample, as floats when GQ is declared Float (QualitiesInt() is then null), else
    // as integers.
    bool QualityIsFloat() const { return m_qualityIsFloat; }
    const std::int32_t* QualitiesInt() const { return m_qualityInt; }
    const float* QualitiesFloat() const { return m_qualityFloat; }
    int QualitiesPer() const { return m_qualityPer; }

private:
    // What FromText() does with each field of the FORMAT column.
    enum class Field : std::uint8_t { Genotype, Depth, QualityInt, QualityFloat, OtherInt, OtherFloat, OtherString };

    // The fields of a FORMAT column; false when one is not declared, is repeated, or has a type read otherwise.
    bool Layout(std::string_view format);
    bool ReadColumns(const char* p, const char* end);

    const bcf_hdr_t* m_header;
    bool m_readDepth, m_readQuality, m_qualityIsFloat = false;
    std::size_t m_samples;

    // The FORMAT column FromText() read last, and its fields.
    std::string m_format;
    bool m_haveLayout = false;
    std::vector<Field> m_fields;
    bool m_formatHasDepth = false, m_formatHasQuality = false;

    // The values FromText() reads.
    std::vector<std::int32_t> m_textGt, m_textDepth, m_textQualityInt;
    std::vector<float> m_textQualityFloat;
    // htslib's arrays, which it grows as it needs.
    std::int32_t* m_htsGt = nullptr;
    std::int32_t* m_htsDepth = nullptr;
    std::int32_t* m_htsQualityInt = nullptr;
    float* m_htsQualityFloat = nullptr;
    int m_htsGtSize = 0, m_htsDepthSize = 0, m_htsQualitySize = 0;

    // The values of the record read last, in one of the two.
    const std::int32_t* m_gt = nullptr;
    int m_ploidy = 0;
    const std::int32_t* m_depth = nullptr;
    int m_depthPer = 0;
    const std::int32_t* m_qualityInt = nullptr;
    const float* m_qualityFloat = nullptr;
    int m_qualityPer = 0;
};

} // namespace quillmar
