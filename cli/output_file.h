#pragma once

// A file that the run writes. All of them are opened before the run starts,
// so that one that cannot be created is reported before any work is done, and
// without harm: an existing file is emptied only once every output could be
// opened, and a file created for a run that does not start is removed again.
// Every failure is kept with the system's error text, so that a file that was
// not written in full is never taken as saved.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orlith
{

class TOutputFile
{
  public:
    // Opens `path` for writing, creating it when it does not exist; an
    // existing file keeps its contents until Truncate. On failure returns
    // nothing and sets `error` to "<path>: <system's error text>".
    static std::optional<TOutputFile> Open(const std::filesystem::path& path, std::string& error);

    TOutputFile(TOutputFile&& other) noexcept;
    TOutputFile& operator=(TOutputFile&& other) noexcept;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    ~TOutputFile();

    const std::filesystem::path& Path() const { return FilePath; }

    // Empties the file, unless it is no regular file (a pipe, a terminal).
    // False, with `error` set, when that fails.
    bool Truncate(std::string& error);
    // Closes the file, and removes it if Open created it.
    void Discard();
    // True when both name one and the same file.
    bool SameFileAs(const TOutputFile& other) const;

    // Appends `bytes`. After the first failure nothing more is written.
    void Write(std::string_view bytes);
    // Hands what was written so far to the system, so that a reader sees it
    // while the run goes on.
    void Flush();
    // Closes the file. True when every write and the close succeeded;
    // otherwise `error` is "<path>: <system's error text>" of the first failure.
    bool Close(std::string& error);

  private:
    TOutputFile(std::filesystem::path path, std::FILE* stream, bool created);
    void Fail();
    std::string ErrorText(int error) const;

    std::filesystem::path FilePath;
    std::FILE* Stream;
    bool Created;
    int FirstError = 0;
};

} // namespace orlith
