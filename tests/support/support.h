// Helpers shared by the tests.
#pragma once

#include <string>
#include <vector>

namespace mirotest {

// A new empty configuration directory for this test, made the layer's Windows
// directory; removed when the next test starts.
std::string fresh_windows_dir();
// Removes the last test's configuration directory (at the end of the run).
void remove_windows_dir();
// The current test's configuration directory.
std::string windows_dir();

// A test parameter's text as a name GoogleTest accepts: letters and digits stay,
// '/', '-', ' ' and '.' become Slash, Dash, Space and Dot, any other byte its
// hexadecimal value; parts are joined by '_', and "" is "Empty".
std::string param_name(const std::string &text);

std::string read_file(const std::string &path);
// The names in the current test's configuration directory, sorted.
std::vector<std::string> windows_dir_entries();
void write_file(const std::string &path, const std::string &bytes);

}  // namespace mirotest
