#pragma once

#include <stdexcept>

namespace quendal::Plist {

// Every failure to read or write a property list. The codec logs nothing.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quendal::Plist
