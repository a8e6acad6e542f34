#pragma once
// Files that scene data names (particle presets, sound clips) stay inside their folder, the
// way pictures do: no absolute path, no "..", and no symbolic link that leads out of it.

#include <filesystem>
#include <string>
#include <string_view>

namespace derrick {

// The file `name` under `folder`, resolved, when name is a relative path that stays inside the
// folder once every link is followed; else an empty path with what is wrong in `why`.
[[nodiscard]] std::filesystem::path fileInFolder(const std::filesystem::path& folder, std::string_view name,
                                                 std::string& why);

}  // namespace derrick
