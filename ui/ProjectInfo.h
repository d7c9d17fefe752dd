// SPDX-License-Identifier: GPL-2.0-or-later
// The project's own texts for the About box.
#pragma once

// The project's own texts, shown in the About box; the web address lives here and nowhere else.
namespace quillmar::project {

inline constexpr char kProductName[] = "Quillmar";
inline constexpr char kVersion[] = "32 bit Version 1.0";
inline constexpr char kYear[] = "2024";
inline constexpr char kMaker[] = "Quillmar developers";
inline constexpr char kAuthors[] = "The Quillmar authors";
inline constexpr char kDepartment[] = "Quillmar project";
inline constexpr char kWebsite[] = "https://quillmar.example.org/";

} // namespace quillmar::project
