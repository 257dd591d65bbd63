#pragma once

#include "services.h"

namespace vantrel {

/// The installed applications as GIO reads them for every desktop program: its index of the
/// desktop entries with their visibility rules, and GLib's readers for their values. GIO is
/// loaded on first use, so that a start that never asks pays nothing for it.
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
