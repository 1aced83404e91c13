#pragma once

#include <exception>

#include "common/CallForCode.h"

namespace quendal {

// Logs the text of an exception without risking another, and returns 1314.
int FailWithException(const char* what) noexcept;

// Runs `work`, which returns a code or nothing. The host may be written in C, so whatever is thrown
// ends here, as 1314.
int CatchExceptions(auto&& work) noexcept {
  try {
    return CallForCode(work);
  } catch (const std::exception& error) {
    return FailWithException(error.what());
  } catch (...) {
    return FailWithException("unknown exception");
  }
}

}  // namespace quendal
