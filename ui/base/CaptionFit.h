// SPDX-License-Identifier: GPL-2.0-or-later
// Widening a row of controls placed at fixed positions so that every caption in it shows whole.
#pragma once

class QWidget;

namespace quillmar {

// Controls placed at fixed positions as designed keep their designed widths only while the system's font is
// as narrow as the designed one: a wider font (Windows' at 125 %, Wine's stand-in for Arial) cuts their
// captions. Each button and check box among the children of `row` (and of the panels among them) grows to
// the width its caption needs, and the controls to its right move right by as much; a panel grows with its
// children. Children laid out by their parent (aligned, spanning the row) and hidden ones are left alone.
// Returns by how much the row's controls now reach further right than before.
int WidenToCaptions(QWidget* row);

} // namespace quillmar
