// SPDX-License-Identifier: GPL-2.0-or-later
// Handing an address to the system's URL handler.
#include "ui/help/UrlOpener.h"

#include <QDesktopServices>

namespace quillmar {

namespace {

class DesktopUrlOpener : public UrlOpener {
public:
    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

UrlOpener& UrlOpener::System() {
    static DesktopUrlOpener opener;
    return opener;
}

} // namespace quillmar
