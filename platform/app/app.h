#pragma once
// The application: reads the command line, sets up the engine and plays, headless or in a window.

#include <filesystem>

namespace derrick {

// The game's data folder: --data's when given; else the installed one beside the binary
// (PREFIX/share/derrick for PREFIX/bin/derrick), so an installed or copied game runs from
// anywhere; else the source tree a binary in its build tree was built from.
[[nodiscard]] std::filesystem::path dataDirOf(const std::filesystem::path& data);

// Returns the process exit status: 0 all well; 1 a script could not act or a waitfor timed
// out (or, in strict mode, a scene-data fault); 2 a usage error or a scene file that does not load.
int runApp(int argc, const char* const* argv);

}  // namespace derrick
