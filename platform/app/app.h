#pragma once
// The application: reads the command line, sets up the engine and plays, headless or in a window.

namespace derrick {

// Returns the process exit status: 0 all well; 1 a script could not act or a waitfor timed
// out (or, in strict mode, a scene-data fault); 2 a usage error or a scene file that does not load.
int runApp(int argc, const char* const* argv);

}  // namespace derrick
