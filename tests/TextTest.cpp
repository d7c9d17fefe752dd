// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the byte-text helpers.
#include "core/base/Text.h"
#include "core/run/OutputNaming.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

// `before` is the text handed to CutToken, `token` what it returns, and `after` what it leaves in
// the caller's view.
struct CutCase {
    std::string before, token, after;
};

TEST(TextCutToken, TakesOneTokenAndExactlyOneBlankAfterIt) {
    // In "AC  BD" only the first blank goes with the token; the second stays in the rest and is
    // skipped as a leading blank by the next call.
    const CutCase cases[] = {
        {"  N1\tAC BD", "N1", "AC BD"},
        {"AC  BD", "AC", " BD"},
        {" BD", "BD", ""},
        {"BD  ", "BD", " "},
        {" ", "", ""},
        {"", "", ""},
        {"\t\tX", "X", ""},
        {"A\t\tB", "A", "\tB"},
    };
    for (const auto& c : cases) {
        std::string_view text = c.before;
        const std::string_view token = CutToken(text);
        EXPECT_EQ(token, c.token) << "|" << c.before << "|";
        EXPECT_EQ(text, c.after) << "|" << c.before << "|";
    }
}

TEST(TextCutToken, TrailingBlanksGiveOneEmptyTokenAtTheEnd) {
    std::string_view text = "AA BB  ";
    std::vector<std::string> tokens;
    // "AA" leaves "BB  ", "BB" leaves " ", and that last blank gives an empty token and an empty
    // view, which ends the loop.
    while (!text.empty())
        tokens.emplace_back(CutToken(text));
    EXPECT_EQ(tokens, (std::vector<std::string>{"AA", "BB", ""}));
}

TEST(TextHeaderValues, BaseNameAndValueRules) {
    EXPECT_EQ(ValueAfterEquals("NAME = POP-1"), " pop-1");
    // Without '=' the whole line is the value; with several, the first one splits.
    EXPECT_EQ(ValueAfterEquals("NAME POP"), "name pop");
    EXPECT_EQ(ValueAfterEquals("A=B=C"), "b=c");
    EXPECT_EQ(RemoveSpaces(" cp 1\tx"), "cp1\tx");

    // The base name is what follows the value's first '-', so " a-b-c" gives "b-c"; without a '-'
    // the whole value counts.
    const std::pair<std::string, std::string> names[] = {
        {"NAME = POP-CP1", "cp1"}, {"NAME = CROSS 12", "cross12"}, {"NAME =", ""},
        {"NAME = POP-", ""},       {"NAME = A-B-C", "b-c"},        {"NAME", "name"},
        {"NAME = X\tY\t\t", "xy"}, // TABs go like spaces
    };
    for (const auto& [line, base] : names)
        EXPECT_EQ(BaseNameOf(line), base) << line;
}

TEST(Text, CaseChangesTouchOnlyAsciiLetters) {
    std::string s = "ab\xe9z{}-09";
    UpperCaseInPlace(s.data(), s.data() + s.size());
    EXPECT_EQ(s, "AB\xe9Z{}-09");
    // '@' and '[' are the bytes just outside 'A' to 'Z', so they catch a range that is one too
    // wide.
    EXPECT_EQ(LowerCase("AZ\xc9@["), "az\xc9@[");
}

TEST(Text, FullStopIsAddedOnlyAfterBytesAbovePeriod) {
    EXPECT_EQ(WithFullStop("Unable to insert a line"), "Unable to insert a line.");
    EXPECT_EQ(WithFullStop("I/O error 32"), "I/O error 32.");
    EXPECT_EQ(WithFullStop("ends."), "ends.");
    // '-' (0x2D) sorts just below '.' (0x2E), so nothing is added.
    EXPECT_EQ(WithFullStop("ends -"), "ends -");
    EXPECT_EQ(WithFullStop(""), "");
    // The byte must compare as unsigned: as a signed char 0xE9 is negative and would fall below
    // '.'.
    EXPECT_EQ(WithFullStop("x\xe9"), "x\xe9.");
}

} // namespace
} // namespace quillmar
