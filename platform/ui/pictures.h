#pragma once
// Where a picture lives. Pictures are the game's own SVG files, held by their path relative to
// the game's data folder. A scene file names one relative to its own folder first, then to the
// data folder; nothing outside the data folder is ever read, whatever the name says.

#include <filesystem>
#include <string>
#include <string_view>

namespace derrick {

struct PictureFile {
  std::string path;   // relative to the data folder, with '/' separators; empty when not found
  std::string error;  // what is wrong, naming the picture; empty when found
};

// Finds the picture a scene file (or a game call) names.
[[nodiscard]] PictureFile findPicture(std::string_view name, const std::filesystem::path& sceneDir,
                                      const std::filesystem::path& dataDir);

// Checks a data-folder path before its file is read: what is wrong, or "" when it may be read.
// Refuses absolute paths, '..' and anything that is not an .svg file.
[[nodiscard]] std::string checkPicturePath(std::string_view path);

// The file to read for a data-folder path: empty, with why, when checkPicturePath refuses it or
// when it leads out of the data folder (through a link, say).
[[nodiscard]] std::filesystem::path pictureOnDisk(std::string_view path, const std::filesystem::path& dataDir,
                                                  std::string& why);

// The folder of a scene relative to the data folder ("" when it lies outside), so pictures
// named at run time are found beside the scene as they are at load.
[[nodiscard]] std::string folderInData(const std::filesystem::path& dir,
                                       const std::filesystem::path& dataDir);

}  // namespace derrick
