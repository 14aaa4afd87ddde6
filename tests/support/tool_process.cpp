// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/support/tool_process.h"

#include "tests/support/temp_folder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace orlith::test
{
namespace
{

// The test's environment with `changes` applied, and HOME set to a folder of
// the run's own unless the changes name one; XDG_CONFIG_HOME is removed
// unless they name one.
std::vector<std::string> ChildEnvironment(const TEnvironment& changes,
                                          const std::filesystem::path& folder)
{
    TEnvironment all = {{"HOME", (folder / "home").string()}, {"XDG_CONFIG_HOME", std::nullopt}};
    for (const auto& [name, value] : changes)
        all[name] = value;

    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (all.find(name) == all.end())
            result.push_back(text);
    }
    for (const auto& [name, value] : all)
        if (value)
            result.push_back(name + "=" + *value);
    return result;
}

void Check(int error, const char* what)
{
    if (error != 0)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(error));
}

// The words of the command that runs the tool in front of its path: in a
// cross build the emulator that runs the tests (CMAKE_CROSSCOMPILING_EMULATOR),
// otherwise none.
std::vector<std::string> ToolCommandPrefix()
{
    std::vector<std::string> words;
    std::istringstream text(ORLITH_SIM_EMULATOR);
    for (std::string word; text >> word;)
        words.push_back(word);
    return words;
}

} // namespace

std::filesystem::path ToolPath()
{
    return ORLITH_SIM_BINARY;
}

TToolProcess::TToolProcess(const std::vector<std::string>& arguments,
                           const std::filesystem::path& folder, const TEnvironment& environment,
                           int stderrFd, const std::filesystem::path& program, int stdoutFd)
    : OutFile(folder / "tool-stdout.txt"), ErrFile(folder / "tool-stderr.txt"),
      ErrToFile(stderrFd == -1), OutToFile(stdoutFd == -1)
{
    std::vector<std::string> argumentTexts =
        program.empty() ? ToolCommandPrefix() : std::vector<std::string>{};
    argumentTexts.push_back((program.empty() ? ToolPath() : program).string());
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    std::vector<std::string> environmentTexts = ChildEnvironment(environment, folder);
    std::vector<char*> envp;
    for (std::string& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    Check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (OutToFile)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, OutFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    if (ErrToFile)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, ErrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
        posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);

    posix_spawnattr_t attributes;
    Check(posix_spawnattr_init(&attributes), "posix_spawnattr_init");
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const int error =
        posix_spawnp(&Process, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    Check(error, "posix_spawn");
}

TToolProcess::~TToolProcess()
{
    if (!Result && Process > 0)
    {
        ::kill(Process, SIGKILL);
        int status = 0;
        ::waitpid(Process, &status, 0);
    }
}

void TToolProcess::Collect(int status)
{
    TToolResult result;
    if (WIFEXITED(status))
        result.ExitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.Signal = WTERMSIG(status);
    if (OutToFile)
        result.Out = ReadBytes(OutFile);
    if (ErrToFile)
        result.Err = ReadBytes(ErrFile);
    Result = result;
}

bool TToolProcess::HasEnded()
{
    if (Result)
        return true;
    int status = 0;
    const pid_t ended = ::waitpid(Process, &status, WNOHANG);
    if (ended == Process)
        Collect(status);
    return Result.has_value();
}

TToolResult TToolProcess::Wait()
{
    while (!Result)
    {
        int status = 0;
        const pid_t ended = ::waitpid(Process, &status, 0);
        if (ended == Process)
            Collect(status);
        else if (ended < 0 && errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    return *Result;
}

std::optional<TToolResult> TToolProcess::WaitAtMost(std::chrono::seconds limit)
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!HasEnded())
    {
        if (std::chrono::steady_clock::now() >= giveUp)
        {
            ::kill(Process, SIGKILL);
            Wait();
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Result;
}

TToolResult RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                    const TEnvironment& environment, const std::filesystem::path& program)
{
    return TToolProcess(arguments, folder, environment, -1, program).Wait();
}

} // namespace orlith::test
