// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/text_encoding.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <stdexcept>
#include <utility>

namespace orlith
{
namespace
{

constexpr std::string_view Utf8Name = "UTF-8";
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// One open iconv conversion, closed when it goes out of scope.
class TConversion
{
  public:
    TConversion(const std::string& to, const std::string& from)
        : Handle(iconv_open(to.c_str(), from.c_str()))
    {
        if (!IsOpen())
            throw std::invalid_argument("no text conversion from " + from + " to " + to);
    }
    ~TConversion() { iconv_close(Handle); }
    TConversion(const TConversion&) = delete;
    TConversion& operator=(const TConversion&) = delete;

    // Converts `input`. Where iconv stops at a sequence it cannot convert
    // (EILSEQ) or at an incomplete one at the end (EINVAL), `replacement` is
    // appended and `skip` tells how many input bytes that sequence takes.
    template <typename SkipLength>
    std::string Convert(std::string_view input, std::string_view replacement, SkipLength skip)
    {
        std::string output;
        // iconv takes a non-const input pointer but never writes through it.
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::array<char, 256> chunk;
        // Once the input is used up, one more call without input writes
        // whatever returns a stateful encoding to its initial shift state.
        bool flushing = false;
        for (;;)
        {
            char* out = chunk.data();
            std::size_t outLeft = chunk.size();
            const std::size_t result = flushing ? iconv(Handle, nullptr, nullptr, &out, &outLeft)
                                                : iconv(Handle, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            output.append(chunk.data(), static_cast<std::size_t>(out - chunk.data()));
            if (result != static_cast<std::size_t>(-1))
            {
                if (flushing)
                    return output;
                flushing = inLeft == 0;
                continue;
            }
            if (error == E2BIG)
                continue;
            if (flushing)
                return output;
            // EILSEQ or EINVAL: replace the sequence and go on after it.
            output.append(replacement);
            const std::size_t length = skip(std::string_view(in, inLeft));
            in += length;
            inLeft -= length;
        }
    }

  private:
    bool IsOpen() const { return Handle != reinterpret_cast<iconv_t>(-1); }

    iconv_t Handle;
};

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A character of UTF-8 input that cannot be converted: its lead byte and the
// continuation bytes after it (at least one byte, so a stray byte is one too).
std::size_t Utf8SequenceLength(std::string_view rest)
{
    std::size_t n = 1;
    while (n < rest.size() && IsUtf8Continuation(rest[n]))
        ++n;
    return n;
}

} // namespace

TTextEncoding::TTextEncoding(std::string codeset) : Name(std::move(codeset))
{
    // Open both directions once so that an unknown name fails here, not on use.
    TConversion toUtf8(std::string(Utf8Name), Name);
    TConversion fromUtf8(Name, std::string(Utf8Name));
}

TTextEncoding TTextEncoding::OfLocale()
{
    return TTextEncoding(nl_langinfo(CODESET));
}

std::string TTextEncoding::FromUtf8(std::string_view utf8) const
{
    TConversion conversion(Name, std::string(Utf8Name));
    return conversion.Convert(utf8, "?", Utf8SequenceLength);
}

std::string TTextEncoding::ToUtf8(std::string_view bytes) const
{
    TConversion conversion(std::string(Utf8Name), Name);
    return conversion.Convert(bytes, ReplacementCharacter,
                              [](std::string_view) { return std::size_t{1}; });
}

} // namespace orlith
