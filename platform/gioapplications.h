#pragma once

#include "services.h"

namespace vantrel {

/// The installed applications as GLib's GIO reads them for every desktop program: its index of
/// the desktop entries (the XDG data folders, ids, a user's entry hiding a system one, Hidden,
/// Type, TryExec), its NoDisplay/OnlyShowIn/NotShowIn test against XDG_CURRENT_DESKTOP, and
/// GLib's key-file and shell-quoting readers for the entry's values. GIO is loaded on first use,
/// so that a start of the program that never asks pays nothing for it.
class GioApplications : public Applications
{
public:
    QList<DesktopApp> installed(const QLocale &locale) override;
    std::optional<DesktopApp> entryAt(const QString &path, const QLocale &locale) override;

    /// The name a desktop entry's translations go by for \a locale: language, territory and a
    /// "latin" or "cyrillic" modifier where the script is not the language's usual one
    /// ("de_CH", "sr_RS@latin"); "C" for the C locale.
    static QByteArray translationName(const QLocale &locale);
};

} // namespace vantrel
