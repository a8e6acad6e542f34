/*
 * Resolves picture names to SVG files below the data folder. findPicture tries a name beside the
 * scene file, then in the data folder, and returns a path relative to the data folder;
 * pictureOnDisk turns such a path back into a file once checkPicturePath has accepted its text.
 * Both compare locations only after resolved has made them absolute, since a name's text alone
 * does not show where it leads.
 */
#include "platform/ui/pictures.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace derrick {

namespace fs = std::filesystem;

namespace {

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + std::string(...) at -O3.
std::string quote(std::string_view name) {
  std::string q;
  q.reserve(name.size() + 2);
  q += '\'';
  q += name;
  q += '\'';
  return q;
}

bool isSvg(const fs::path& p) {
  std::string ext = p.extension().string();
  // The unsigned char matters: tolower is undefined for negative values, which a plain char can
  // hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".svg";
}

fs::path resolved(const fs::path& p) {
  std::error_code ec;
  // weakly_canonical follows links in the part that exists and accepts a missing tail, so a file
  // that is not there still gets a comparable path.
  fs::path c = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? fs::absolute(p).lexically_normal() : c;
}

// The path of `p` below `root`, or empty when it is not below it.
fs::path below(const fs::path& p, const fs::path& root) {
  fs::path rel = p.lexically_relative(root);
  // Works on whole path parts: from /data, /data2/a.svg gives ../data2/a.svg and is refused, where
  // a plain prefix test would accept it.
  if (rel.empty() || rel == "." || *rel.begin() == "..") return {};
  return rel;
}

}  // namespace

std::string folderInData(const fs::path& dir, const fs::path& dataDir) {
  if (dir.empty()) return "";
  fs::path root = resolved(dataDir), d = resolved(dir);
  if (d == root) return "";
  return below(d, root).generic_string();
}

PictureFile findPicture(std::string_view name, const fs::path& sceneDir, const fs::path& dataDir) {
  const std::string quoted = quote(name);
  if (name.empty()) return {"", "no picture named (expected the path of an .svg file)"};
  const fs::path p{std::string(name)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
    return {"",
            quoted + ": a picture is named by a path inside the game's data folder, not an absolute path"};
  if (!isSvg(p)) return {"", quoted + ": pictures are SVG files (.svg)"};

  const fs::path root = resolved(dataDir);
  bool inside = false, outsideExists = false;
  for (const fs::path& base : {sceneDir, dataDir}) {
    if (base.empty()) continue;
    const fs::path candidate = resolved(base / p);
    const fs::path rel = below(candidate, root);
    std::error_code ec;
    if (rel.empty()) {
      // A file outside is noted for the error message but not returned; the search goes on.
      if (fs::is_regular_file(candidate, ec)) outsideExists = true;
      continue;
    }
    inside = true;
    if (fs::is_regular_file(candidate, ec)) return {rel.generic_string(), ""};
  }
  if (outsideExists || !inside)
    return {"", quoted + " lies outside the game's data folder " + root.string() +
                    ": only the game's own pictures may be loaded"};
  return {"", "no file " + quoted + " (looked beside the scene file and in the data folder)"};
}

std::string checkPicturePath(std::string_view path) {
  const std::string quoted = quote(path);
  if (path.empty()) return "no picture named";
  const fs::path p{std::string(path)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
    return quoted + ": an absolute path; pictures are named inside the game's data folder";
  // Only a whole part equal to '..' is refused, so a name such as a..b.svg passes.
  for (const fs::path& part : p)
    if (part == "..") return quoted + ": '..' would leave the game's data folder";
  if (!isSvg(p)) return quoted + ": pictures are SVG files (.svg)";
  return "";
}

fs::path pictureOnDisk(std::string_view path, const fs::path& dataDir, std::string& why) {
  why = checkPicturePath(path);
  if (!why.empty()) return {};
  const fs::path root = resolved(dataDir);
  const fs::path file = resolved(root / fs::path(std::string(path)));
  if (below(file, root).empty()) {
    why = quote(path) + " leads out of the game's data folder " + root.string();
    return {};
  }
  return file;
}

}  // namespace derrick
