#pragma once

#include <clocale>
#include <locale.h>

namespace Korvalune {

/// While it lives, the C library reads and writes numbers on this thread as the "C" locale does, with "." as the
/// decimal point and no grouping, whatever locale the host has set. Texts that are stored or parsed must not change
/// with the host's language.
class ClassicLocaleScope {
public:
    ClassicLocaleScope() : previous(uselocale(classic())) {}
    ~ClassicLocaleScope() {
        if (previous)
            uselocale(previous);
    }
    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

private:
    /// Zero when the system could not make it; `uselocale` then changes nothing. It is never freed, since the host's
    /// static destructors may still format numbers while the process ends.
    static locale_t classic() {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
        return locale;
    }

    locale_t previous;
};

} // namespace Korvalune
