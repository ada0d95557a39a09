#pragma once

// Small helpers for the file tests: whole files read and written as bytes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tavolin::test {

inline std::string readBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// A path as the UTF-8 bytes the file service takes.
inline std::string utf8(const std::filesystem::path& p)
{
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

} // namespace tavolin::test
