#pragma once
// Class-level values: the game state and the controllers' class-level fields live for one run of
// the application and survive scene loads. Each registers here, where it is defined, so a test
// can take every one as it is and put it back afterwards; the game itself never restores them.
//
//   int s6::car1Count = 0;
//   int s6::car2Count = 0;
//   const ClassValues s6Counters{s6::car1Count, s6::car2Count};

#include <functional>
#include <memory>
#include <vector>

namespace derrick {

class ClassValues {
 public:
  template <class... T>
  explicit ClassValues(T&... values) {
    (add(values), ...);
  }

  // Every registered value as it is now; restore() puts them all back.
  class Snapshot {
   public:
    Snapshot();
    void restore() const;

   private:
    std::vector<std::function<void()>> restores_;
  };

 private:
  using Saver = std::function<std::function<void()>()>;
  static std::vector<Saver>& savers();
  // The copy is made here, so a class that keeps its copying private names ClassValues a friend.
  template <class T>
  static void add(T& value) {
    savers().push_back([&value]() -> std::function<void()> {
      std::shared_ptr<const T> saved(new T(value));
      return [&value, saved] { value = *saved; };
    });
  }
};

}  // namespace derrick
