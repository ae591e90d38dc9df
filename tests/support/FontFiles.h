/*
 * Supplies font files for tests that need a font the system doesn't know. renamedFont finds an
 * installed font with Fontconfig and returns its bytes under another name, and TemporaryFile can
 * put such bytes on disk for as long as the object lives.
 */
#pragma once

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Korvalune::Testing {

/// A file that is deleted with the object.
struct TemporaryFile {
    explicit TemporaryFile(const std::string& content) {
        static int count = 0;
        // The process id keeps parallel test processes apart, the counter the objects within one
        // process.
        path = testing::TempDir() + "korvalune-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".ttf";
        // The stream is a temporary, so it is closed and the file complete when this statement
        // ends.
        std::ofstream{path, std::ios::binary} << content;
    }
    // A copy would delete the same file a second time.
    TemporaryFile(const TemporaryFile&) = delete;
    ~TemporaryFile() { std::filesystem::remove(path); }

    std::filesystem::path path;
};

/// A font that is not installed: one style of Liberation Serif, with ten other letters in place of "Liberation".
inline std::string renamedFont(const std::string& tenLetters, const std::string& style = "Regular") {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(("Liberation Serif:style=" + style).c_str()));
    FcResult result = FcResultMatch;
    FcPattern* match = FcFontMatch(config, request, &result);
    FcChar8* path = nullptr;
    std::ostringstream content;
    // Without a match the content stays empty, and so does the returned string.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        content << std::ifstream{reinterpret_cast<const char*>(path), std::ios::binary}.rdbuf();
    FcPatternDestroy(match);
    FcPatternDestroy(request);
    FcConfigDestroy(config);

    std::string bytes = content.str();
    const auto replace = [&](const std::string& from, const std::string& to) {
        for (size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += from.size())
            bytes.replace(at, from.size(), to);
    };
    // Font names are also stored as big-endian UTF-16, where "Li" is the bytes 00 4C 00 69.
    const auto bigEndian = [](const std::string& ascii) {
        std::string units;
        for (const char letter : ascii)
            units += {'\0', letter};
        return units;
    };
    // The new name must have exactly ten letters: tables in a font are found by their offsets,
    // which a change of length would shift.
    replace("Liberation", tenLetters);
    replace(bigEndian("Liberation"), bigEndian(tenLetters));
    return bytes;
}

} // namespace Korvalune::Testing
