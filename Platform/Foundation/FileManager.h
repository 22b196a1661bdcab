#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Foundation::FileManager {

bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
// The whole file; nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
// Writes through a temporary file that replaces the old one only once it is complete, so the old
// file stays whole when writing fails.
bool writeFileAtomically(const std::string& path, std::string_view bytes);
// Copies a file, replacing `to` when it exists.
bool copyFile(const std::string& from, const std::string& to);
// Gives a file (or folder) another name in the same file system; `to` must not exist. Needs no
// permission to read it.
bool moveFile(const std::string& from, const std::string& to);
// `path` joined with `component` by one "/".
std::string appendingPathComponent(std::string_view path, std::string_view component);
std::string lastPathComponent(std::string_view path);

} // namespace Foundation::FileManager
