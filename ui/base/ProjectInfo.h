// SPDX-License-Identifier: GPL-2.0-or-later
// The project's own texts: the product name and version, for the About box and the messages' captions.
#pragma once

// The project's own texts, shown in the About box and in the captions of the window's messages.
namespace quillmar::project {

inline constexpr char kProductName[] = "Quillmar";
// The version the build was made from, and whether the program is a 64-bit or a 32-bit one.
inline constexpr char kVersion[] = "Version " QUILLMAR_VERSION;
inline constexpr int kBits = static_cast<int>(sizeof(void*) * 8);
inline constexpr char kYear[] = "2024";
inline constexpr char kMaker[] = "Quillmar developers";
inline constexpr char kAuthors[] = "The Quillmar authors";
inline constexpr char kDepartment[] = "Quillmar project";

} // namespace quillmar::project
