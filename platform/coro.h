// The one place that knows where the coroutine library lives: <coroutine> on current compilers,
// <experimental/coroutine> in the web toolchain's C++ library.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace septet::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace septet::coro
#else
#include <experimental/coroutine>
namespace septet::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace septet::coro
#endif
