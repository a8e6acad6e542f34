#pragma once
// The C++20 coroutine types under the engine's own names. The browser's C++ library (libc++ 13)
// still keeps them in <experimental/coroutine>, which clang reads with -fcoroutines-ts.

#if __has_include(<coroutine>)
#include <coroutine>
namespace derrick::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace derrick::co
#else
#include <experimental/coroutine>
namespace derrick::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace derrick::co
#endif
