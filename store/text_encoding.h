// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Conversion between UTF-8, in which the program holds its texts, and the
// system's 8-bit text encoding, in which the settings file is written.

#include <string>
#include <string_view>

namespace orlith
{

class TTextEncoding
{
  public:
    // An encoding by the name iconv knows it ("UTF-8", "CP1252", "ISO-8859-1",
    // "ANSI_X3.4-1968" ...). Throws std::invalid_argument when iconv has no
    // conversion between it and UTF-8.
    explicit TTextEncoding(std::string codeset);

    // The encoding of the C library's current LC_CTYPE locale, as
    // nl_langinfo(CODESET) names it. A program is in the "C" locale (ASCII)
    // until it calls setlocale(LC_ALL, ""); QApplication does that when it is
    // constructed, so take this after the application object exists.
    static TTextEncoding OfLocale();

    const std::string& Codeset() const { return Name; }

    // UTF-8 to this encoding. A character the encoding cannot hold, and a
    // malformed UTF-8 sequence, each become one "?", as the desktop's standard
    // conversion does; the rest of the text is converted as usual.
    std::string FromUtf8(std::string_view utf8) const;

    // This encoding to UTF-8. A byte that does not decode becomes U+FFFD, so
    // the result is always well-formed UTF-8.
    std::string ToUtf8(std::string_view bytes) const;

  private:
    std::string Name;
};

} // namespace orlith
