// Kit screens of the older online library:
//   pinpad-error CODE     ShowPinpadError; RESULT 0
#include <stdlib.h>

#include "OlderHelpers.h"
#include "kit_driver.h"

namespace {

KitScreenResult PinpadError(const std::vector<std::string>& a) {
  ShowPinpadError(a.empty() ? 0 : atoi(a[0].c_str()));
  return {0, ""};
}

}  // namespace

KIT_SCREEN("pinpad-error", PinpadError);
