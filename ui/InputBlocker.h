// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>

namespace quillmar {

// While it exists, the application takes no user input except in a modal dialog that is up (such as the
// information message of a run): mouse, keyboard, wheel, touch and shortcut events for every other window
// are dropped, not deferred, so nothing the user does during a run acts after it. Paint, resize and timer
// events pass, so the window keeps repainting.
class InputBlocker : public QObject {
    Q_OBJECT
public:
    explicit InputBlocker(QObject* parent = nullptr);
    ~InputBlocker() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quillmar
