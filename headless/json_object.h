// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A strict reader for the flat JSON objects that orlith-sim prints: the tests
// check with it that the output is well-formed JSON and not merely similar,
// and orlith-ensemble reads back the runs of its output file.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orlith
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

} // namespace orlith
