// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/settings.h"

#include "store/data_folder.h"
#include "store/replace_file.h"

#include <cerrno>
#include <fstream>
#include <streambuf>
#include <system_error>

namespace orlith
{
namespace
{

constexpr int EndOfFileByte = 0x1A;
constexpr std::string_view LineEnd = "\r\n";

// Reads lines by the rules of the settings file, straight from a stream buffer
// so that a line of any length and a read error (taken as the end of the
// file) need no special care.
class TLineReader
{
  public:
    explicit TLineReader(std::streambuf& buffer) : Buffer(buffer) {}

    bool AtEnd() const { return IsEnd(Buffer.sgetc()); }

    // The next line without its line end and without any CR in it: a CR
    // before the LF belongs to the line end, any other CR is dropped.
    std::string ReadLine()
    {
        std::string line;
        for (int c = Buffer.sgetc(); !IsEnd(c); c = Buffer.sgetc())
        {
            Buffer.sbumpc();
            if (c == '\n')
                break;
            if (c != '\r')
                line.push_back(static_cast<char>(c));
        }
        return line;
    }

  private:
    static bool IsEnd(int c) { return c == std::char_traits<char>::eof() || c == EndOfFileByte; }

    std::streambuf& Buffer;
};

bool IsParticleDigit(char digit)
{
    return digit >= '1' && digit <= '4';
}

char ParticleOfLine(const std::string& line)
{
    return line.size() == 1 && IsParticleDigit(line[0]) ? line[0] : '1';
}

} // namespace

bool LoadSettings(const std::string& dataFolder, TSettings& settings, const TTextEncoding& encoding)
{
    if (dataFolder.empty())
        return false;
    const std::filesystem::path file = SettingsFilePath(dataFolder);
    // Only a regular file counts: a folder of that name is no settings file,
    // and a pipe would block the start of the program.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    std::ifstream stream(file, std::ios::binary);
    if (!stream.is_open())
        return false;
    return ReadSettings(*stream.rdbuf(), settings, encoding);
}

bool ReadSettings(std::streambuf& bytes, TSettings& settings, const TTextEncoding& encoding)
{
    TLineReader reader(bytes);
    for (std::string* text : {&settings.Free, &settings.Diameter, &settings.Step, &settings.Flux})
    {
        if (reader.AtEnd())
            return false;
        *text = encoding.ToUtf8(reader.ReadLine());
    }
    if (reader.AtEnd())
        return false;
    settings.Particle = ParticleOfLine(encoding.ToUtf8(reader.ReadLine()));
    return true;
}

bool SaveSettings(const std::string& dataFolder, const TSettings& settings,
                  const TTextEncoding& encoding)
{
    if (dataFolder.empty())
        return false;
    const std::string contents = SettingsFileContents(settings, encoding);
    const std::filesystem::path file = SettingsFilePath(dataFolder);
    if (ReplaceFileContents(file, contents))
        return true;
    // A folder that takes no new file may still hold a settings file that the
    // user can write: that one is rewritten in place, as a plain save would.
    return (errno == EACCES || errno == EPERM) && WriteFileInPlace(file, contents);
}

std::string SettingsFileContents(const TSettings& settings, const TTextEncoding& encoding)
{
    std::string contents;
    for (const std::string* text :
         {&settings.Free, &settings.Diameter, &settings.Step, &settings.Flux})
    {
        contents += encoding.FromUtf8(*text);
        contents += LineEnd;
    }
    contents += IsParticleDigit(settings.Particle) ? settings.Particle : '1';
    contents += LineEnd;
    return contents;
}

} // namespace orlith
