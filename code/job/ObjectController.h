#pragma once

namespace quendal::ObjectManager {

// The driver of one job. It is built, initialised, run if that succeeded, and never used again.
class ObjectController {
 public:
  virtual ~ObjectController() = default;

  // Opens the source and creates the target.
  [[nodiscard]] virtual int _InitObjectResource() = 0;

  // Does the work. On 0, a job that has a result text leaves it in a malloc block without a NUL.
  [[nodiscard]] virtual int _RunRestore(char*& result, int& result_len) = 0;
};

}  // namespace quendal::ObjectManager
