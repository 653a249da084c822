// What every test suite needs: hex text of bytes, files, private folders and
// the fixtures of the repository. Linked into every suite (zilt_testsupport).
#pragma once

#include <string>

namespace zt {

// Byte string from hex digits ("1d 76 30 00"); blanks and line ends are ignored.
std::string hex_bytes(const std::string &hex);
// Hex digits of a byte string, for readable failure messages.
std::string to_hex(const std::string &data);

// Fresh private directory for a test's files, removed when the test program ends.
std::string temp_dir();
// Write bytes or text to a file.
void write_file(const std::string &path, const std::string &data);
// Whole file, or empty when it cannot be read.
std::string read_file(const std::string &path);

// A loopback TCP port that nobody listens on right now.
int free_loopback_port();

// Path of a fixture file of the filter's tests (tests/filter/fixtures).
std::string fixture(const std::string &name);

}  // namespace zt
