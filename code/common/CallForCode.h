#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "common/ReturnCodes.h"

namespace quendal {

// Calls a function that returns either a code or, when it cannot fail, nothing.
template <class Function, class... Arguments>
[[nodiscard]] int CallForCode(Function&& function, Arguments&&... arguments) {
  using Result = std::invoke_result_t<Function, Arguments...>;
  if constexpr (std::is_void_v<Result>) {
    std::invoke(function, std::forward<Arguments>(arguments)...);
    return kOk;
  } else {
    static_assert(std::is_same_v<Result, int>, "return a code or nothing");
    return std::invoke(function, std::forward<Arguments>(arguments)...);
  }
}

}  // namespace quendal
