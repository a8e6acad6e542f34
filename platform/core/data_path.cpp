/*
 * Resolves a name to a file under a folder, first refusing names that are wrong as text, then
 * checking where the links really lead.
 */
#include "platform/core/data_path.h"

#include <system_error>

namespace derrick {

namespace fs = std::filesystem;

fs::path fileInFolder(const fs::path& folder, std::string_view name, std::string& why) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + std::string(...) at -O3.
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += '\'';
  quoted += name;
  quoted += '\'';
  const fs::path p{std::string(name)};
  if (name.empty()) {
    why = "no file named";
    return {};
  }
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
    why = quoted + ": an absolute path; name a file inside " + folder.generic_string();
    return {};
  }
  // Even a/../b, which would stay inside, is refused.
  for (const fs::path& part : p) {
    if (part == "..") {
      why = quoted + ": '..' would leave " + folder.generic_string();
      return {};
    }
  }
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  // Links are followed in the part that exists and the rest is kept, so a missing file still gets
  // a path.
  const fs::path file = fs::weakly_canonical(root / p, ec);
  const fs::path rel = ec ? fs::path() : file.lexically_relative(root);
  // The name "." resolves to the folder itself and is refused too.
  if (rel.empty() || rel == "." || *rel.begin() == "..") {
    why = quoted + " leads out of " + folder.generic_string() + " (a link to somewhere else)";
    return {};
  }
  why.clear();
  return file;
}

}  // namespace derrick
