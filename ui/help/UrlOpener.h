// SPDX-License-Identifier: GPL-2.0-or-later
// The seam that hands an address to the user's browser.
#pragma once

#include <QUrl>

namespace quillmar {

// Hands an address to the system's URL handler (the user's browser); tests replace it with a recorder.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when nothing could be started to open it.
    virtual bool Open(const QUrl& url) = 0;

    // The opener that calls QDesktopServices::openUrl.
    static UrlOpener& System();
};

} // namespace quillmar
