// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/json_object.h"

namespace orlith
{
namespace
{

// Reads a flat JSON object in one forward pass over a text that it does not own. TReader keeps a
// single cursor, Pos, which its token methods move past what they accept, while
// ParseFlatJsonObject decides which token must come next. A token method that fails may leave the
// cursor midway, so the parser gives up at the first failure instead of trying another reading.
class TReader
{
  public:
    explicit TReader(std::string_view text) : Text(text) {}

    void SkipSpace()
    {
        while (Pos < Text.size() &&
               (Text[Pos] == ' ' || Text[Pos] == '\t' || Text[Pos] == '\n' || Text[Pos] == '\r'))
            ++Pos;
    }

    // Moves the cursor only on a match, so callers can use it both to test for an optional
    // character and to demand a required one.
    bool Take(char c)
    {
        if (Pos < Text.size() && Text[Pos] == c)
        {
            ++Pos;
            return true;
        }
        return false;
    }

    bool AtEnd() const { return Pos == Text.size(); }
    bool Next(char c) const { return Pos < Text.size() && Text[Pos] == c; }

    // A string with the simple escapes; \u escapes are kept as written,
    // which is all that the texts of these objects need.
    std::optional<std::string> String()
    {
        if (!Take('"'))
            return std::nullopt;
        std::string value;
        while (Pos < Text.size() && Text[Pos] != '"')
        {
            const char c = Text[Pos++];
            // The cast matters where char is signed: bytes of UTF-8 sequences would be negative
            // and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\')
            {
                value += c;
                continue;
            }
            // A backslash as the last character has nothing to escape, and reading on would pass
            // the end of the text.
            if (Pos == Text.size())
                return std::nullopt;
            const char escaped = Text[Pos++];
            switch (escaped)
            {
            case '"':
            case '\\':
            case '/':
                value += escaped;
                break;
            case 'b':
                value += '\b';
                break;
            case 'f':
                value += '\f';
                break;
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case 't':
                value += '\t';
                break;
            default:
                return std::nullopt;
            }
        }
        // The loop ends at a closing quote or at the end of the text; this tells the two apart.
        if (!Take('"'))
            return std::nullopt;
        return value;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    std::optional<std::string> Number()
    {
        const std::size_t start = Pos;
        // The sign is optional, so the result is ignored.
        Take('-');
        // No leading zeros: a 0 stands alone.
        if (!Take('0') && Digits() == 0)
            return std::nullopt;
        if (Take('.') && Digits() == 0)
            return std::nullopt;
        if (Take('e') || Take('E'))
        {
            if (!Take('+'))
                Take('-');
            if (Digits() == 0)
                return std::nullopt;
        }
        // For 01 this returns 0 and leaves the 1 unread, which the parser then refuses because it
        // is neither a comma nor a closing brace.
        return std::string(Text.substr(start, Pos - start));
    }

  private:
    std::size_t Digits()
    {
        const std::size_t start = Pos;
        while (Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9')
            ++Pos;
        return Pos - start;
    }

    std::string_view Text;
    std::size_t Pos = 0;
};

} // namespace

std::optional<TJsonObject> ParseFlatJsonObject(std::string_view text)
{
    TReader reader(text);
    TJsonObject object;
    reader.SkipSpace();
    if (!reader.Take('{'))
        return std::nullopt;
    reader.SkipSpace();
    if (!reader.Take('}'))
    {
        // After a comma the body runs again and demands a key, so a trailing comma as in {"a":1,}
        // is refused.
        do
        {
            reader.SkipSpace();
            const auto key = reader.String();
            reader.SkipSpace();
            if (!key || !reader.Take(':'))
                return std::nullopt;
            reader.SkipSpace();
            TJsonValue value;
            // Whatever does not start with a quote is tried as a number, so true, null and nested
            // objects or arrays fail there for want of a digit.
            value.IsString = reader.Next('"');
            const auto valueText = value.IsString ? reader.String() : reader.Number();
            // Keys are compared after decoding, so "a\/b" and "a/b" count as the same key.
            if (!valueText || object.count(*key) > 0)
                return std::nullopt;
            value.Text = *valueText;
            object[*key] = value;
            reader.SkipSpace();
        } while (reader.Take(','));
        if (!reader.Take('}'))
            return std::nullopt;
    }
    reader.SkipSpace();
    if (!reader.AtEnd())
        return std::nullopt;
    return object;
}

} // namespace orlith
