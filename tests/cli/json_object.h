#pragma once

// A strict reader for the flat JSON objects that orlith-sim prints, so the
// tests check that the output is well-formed JSON and not merely similar.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orlith::test
{

struct TJsonValue
{
    bool IsString = false;
    std::string Text; // a number as written, a string decoded
};

using TJsonObject = std::map<std::string, TJsonValue>;

// `text` as one JSON object whose values are all strings or numbers, with
// optional white space around the tokens. Nothing when it is not well-formed
// JSON of that kind, or when a key occurs twice.
std::optional<TJsonObject> ParseFlatJsonObject(std::string_view text);

} // namespace orlith::test
