#pragma once
// Calls by name: each component class lists the methods that tween completions, timed calls,
// buttons and the host may call by their names. A method takes no argument or one int.

#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

namespace derrick {

class Component;

struct Method {
  std::string_view name;
  void (*call)(Component& self, int argument) = nullptr;
};

namespace detail {
template <class M>
struct MemberTraits;
template <class C>
struct MemberTraits<void (C::*)()> {
  using Class = C;
};
template <class C>
struct MemberTraits<void (C::*)(int)> {
  using Class = C;
};
}  // namespace detail

// method<&s1::dragDrill>("dragDrill")
// Static on purpose: GCC gives an instantiation whose argument is a member of a class in an
// anonymous namespace one shared weak symbol across files, so two files' helper classes of the
// same name would share one thunk. Internal linkage gives every file its own.
template <auto M>
static constexpr Method method(std::string_view name) {
  using C = typename detail::MemberTraits<decltype(M)>::Class;
  static_assert(std::is_base_of_v<Component, C>, "method<> takes a member of a component class");
  if constexpr (std::is_invocable_v<decltype(M), C&>) {
    return {name, [](Component& self, int) { (static_cast<C&>(self).*M)(); }};
  } else {
    return {name, [](Component& self, int argument) { (static_cast<C&>(self).*M)(argument); }};
  }
}

class MethodTable {
 public:
  MethodTable() = default;
  MethodTable(std::initializer_list<Method> methods) : methods_(methods) {}
  // A derived class's table that also answers its base class's names.
  MethodTable(const MethodTable& base, std::initializer_list<Method> methods) : methods_(base.methods_) {
    methods_.insert(methods_.end(), methods);
  }

  [[nodiscard]] const Method* find(std::string_view name) const {
    for (const Method& m : methods_)
      if (m.name == name) return &m;
    return nullptr;
  }

 private:
  std::vector<Method> methods_;
};

}  // namespace derrick
