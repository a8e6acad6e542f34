#include "frame/class_values.h"

namespace derrick {

// Function-local, so registrations from any translation unit find it constructed.
std::vector<ClassValues::Saver>& ClassValues::savers() {
  static std::vector<Saver> all;
  return all;
}

ClassValues::Snapshot::Snapshot() {
  for (const Saver& save : savers()) restores_.push_back(save());
}

void ClassValues::Snapshot::restore() const {
  for (const auto& put : restores_) put();
}

}  // namespace derrick
