#include "common/GuidUtil.h"

#include <guid.h>

#include <locale>
#include <sstream>

namespace quendal {

std::string NewGuid() {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << GuidGenerator().newGuid();
  return text.str();
}

}  // namespace quendal
