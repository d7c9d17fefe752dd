// SPDX-License-Identifier: GPL-2.0-or-later
// Handing an address to the system's URL handler.
#include "ui/help/UrlOpener.h"

#include <QDesktopServices>

namespace quillmar {

namespace {

class DesktopUrlOpener : public UrlOpener {
public:
    // The result is not examined: a missing browser is the desktop's business, not the tool's.
    void Open(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

} // namespace

UrlOpener& UrlOpener::System() {
    static DesktopUrlOpener opener;
    return opener;
}

} // namespace quillmar
