// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tool_test.h"

#include "cli/headless_run.h"
#include "saved/state_file.h"
#include "sim/cycle_count.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace orlith::test
{
namespace
{

// Environment variables changed for the lifetime of the object.
class TScopedEnvironment
{
  public:
    explicit TScopedEnvironment(const TEnvironment& changes)
    {
        for (const auto& [name, value] : changes)
        {
            const char* before = std::getenv(name.c_str());
            Saved[name] = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
            Set(name, value);
        }
    }
    ~TScopedEnvironment()
    {
        for (const auto& [name, value] : Saved)
            Set(name, value);
    }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

  private:
    static void Set(const std::string& name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    TEnvironment Saved;
};

// A stream whose bytes are kept in memory.
class TCapturedStream
{
  public:
    TCapturedStream() : Stream(::open_memstream(&Buffer, &Size))
    {
        if (Stream == nullptr)
            throw std::runtime_error("open_memstream failed");
    }
    ~TCapturedStream()
    {
        std::fclose(Stream);
        std::free(Buffer);
    }
    TCapturedStream(const TCapturedStream&) = delete;
    TCapturedStream& operator=(const TCapturedStream&) = delete;

    std::FILE* Get() const { return Stream; }
    std::string Text()
    {
        std::fflush(Stream);
        return std::string(Buffer, Size);
    }

  private:
    char* Buffer = nullptr;
    std::size_t Size = 0;
    std::FILE* Stream;
};

} // namespace

TToolResult RunInProcess(const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder, const TEnvironment& environment,
                         std::FILE* out)
{
    TEnvironment changes = {{"HOME", (folder / "home").string()},
                            {"XDG_CONFIG_HOME", std::nullopt}};
    for (const auto& [name, value] : environment)
        changes[name] = value;
    const TScopedEnvironment scoped(changes);

    std::vector<const char*> argv{"orlith-sim"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    TCapturedStream capturedOut;
    TCapturedStream capturedErr;
    TToolResult result;
    result.ExitStatus =
        RunOrlithSim(static_cast<int>(argv.size()), argv.data(),
                     TConsole{out != nullptr ? out : capturedOut.Get(), capturedErr.Get()});
    result.Out = capturedOut.Text();
    result.Err = capturedErr.Text();
    return result;
}

TParsedLine ParseArguments(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv{"orlith-sim"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    std::ostringstream out;
    std::ostringstream err;
    TParsedLine parsed;
    parsed.Line = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    parsed.Out = out.str();
    parsed.Err = err.str();
    return parsed;
}

void SetSavedCycles(const std::filesystem::path& path, int64_t cycles)
{
    std::string error;
    std::optional<TSavedRun> run = DecodeRunState(ReadBytes(path), error);
    ASSERT_TRUE(run) << error;
    run->State->CycleCount = static_cast<int32_t>(cycles % CycleCountWrap);
    WriteBytes(path, EncodeRunState(*run->State, run->Field, run->Texts, run->Seed, cycles));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    return fields;
}

} // namespace orlith::test
