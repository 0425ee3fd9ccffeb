// The configuration record from home/keys/identity.txt (MODEL=..., MODULES=...)
// and the platform's last error. The PC display is 320 x 240.
#include "sys_config.h"

#include <string.h>
#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "identity.h"
#include "pc_internal.h"
#include "pc_text.h"

namespace pc {
namespace {
std::atomic<int> last_error{0};
constexpr int kDefaultModel = 7;
constexpr int kModemSpeedCode = 4;  // 14400
constexpr int kLineSpeedCode = 13;  // 33600
}  // namespace

void set_last_error(int error) { last_error.store(error); }

}  // namespace pc

extern "C" int sysReadConfig(uint8_t* record) {
  if (record == nullptr) return -1;
  memset(record, 0, SYS_CONFIG_SIZE);
  std::string model = pc::identity_value("MODEL").value_or("");
  record[SYS_CONFIG_MODEL] = uint8_t(model.empty() ? pc::kDefaultModel : std::atoi(model.c_str()));
  record[SYS_CONFIG_LCD_WIDTH] = 320 & 0xFF;
  record[SYS_CONFIG_LCD_WIDTH + 1] = 320 >> 8;
  record[SYS_CONFIG_LCD_HEIGHT] = 240 & 0xFF;
  record[SYS_CONFIG_LCD_HEIGHT + 1] = 240 >> 8;
  std::string modules = pc::identity_value("MODULES").value_or("");
  for (const std::string& m : pc::split_list(modules, ',')) {
    const char* name = m.c_str();
    if (strcasecmp(name, "modem") == 0) {
      record[SYS_CONFIG_MODEM] = 1;
      record[SYS_CONFIG_MODEM_SPEED] = pc::kModemSpeedCode;
      record[SYS_CONFIG_LINE_SPEED] = pc::kLineSpeedCode;
    }
    if (strcasecmp(name, "lan") == 0) record[SYS_CONFIG_LAN] = 1;
    if (strcasecmp(name, "wireless") == 0 || strcasecmp(name, "gprs") == 0) record[SYS_CONFIG_WIRELESS_GPRS] = 1;
    if (strcasecmp(name, "cdma") == 0) record[SYS_CONFIG_WIRELESS_CDMA] = 1;
    if (strcasecmp(name, "wifi") == 0) record[SYS_CONFIG_WIFI] = 1;
  }
  return SYS_CONFIG_SIZE;
}

extern "C" int sysGetLastError(void) { return pc::last_error.load(); }
