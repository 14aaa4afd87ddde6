// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The settings file reader. Input: one byte choosing the file's encoding
// (UTF-8 when even, ISO-8859-1 when odd), then the file's bytes.
//
// Properties: reading is total (any bytes give five texts and one choice);
// the texts read are well-formed UTF-8 without line ends; saving what was
// read and reading that again gives the same settings, and saving those gives
// the same bytes.

#include "fuzz/fuzz_check.h"
#include "store/settings.h"
#include "store/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{

using orlith::TSettings;
using orlith::TTextEncoding;

TSettings Defaults()
{
    return TSettings{"20000", "0.01", "0.002", "500", '1'};
}

bool IsParticle(char particle)
{
    return particle >= '1' && particle <= '4';
}

bool IsWellFormedUtf8(const std::string& text)
{
    const TTextEncoding utf8("UTF-8");
    return utf8.ToUtf8(text) == text;
}

bool HasNoLineEnd(const std::string& text)
{
    return text.find_first_of("\r\n\x1A") == std::string::npos;
}

TSettings Read(const std::string& bytes, const TTextEncoding& encoding, bool& complete)
{
    TSettings settings = Defaults();
    std::stringbuf buffer(bytes);
    complete = orlith::ReadSettings(buffer, settings, encoding);
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const TTextEncoding Utf8("UTF-8");
    static const TTextEncoding Latin1("ISO-8859-1");
    if (size == 0)
        return 0;
    const TTextEncoding& encoding = data[0] % 2 == 0 ? Utf8 : Latin1;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    bool complete = false;
    const TSettings read = Read(bytes, encoding, complete);
    ORLITH_FUZZ_CHECK(IsParticle(read.Particle));
    for (const std::string* text : {&read.Free, &read.Diameter, &read.Step, &read.Flux})
        ORLITH_FUZZ_CHECK(IsWellFormedUtf8(*text) && HasNoLineEnd(*text));

    const std::string saved = orlith::SettingsFileContents(read, encoding);
    bool savedComplete = false;
    const TSettings again = Read(saved, encoding, savedComplete);
    ORLITH_FUZZ_CHECK(savedComplete);
    ORLITH_FUZZ_CHECK(orlith::SettingsFileContents(again, encoding) == saved);
    // Latin-1 holds every character that it decodes to, so nothing is lost;
    // UTF-8 turns an undecodable byte into U+FFFD, which it keeps from then on.
    ORLITH_FUZZ_CHECK(again == read);
    return 0;
}
