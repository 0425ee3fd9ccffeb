// The request to a chosen acquirer, in process with no host: the acquirer list
// (leaving it sends nothing) and the request the online procedure is handed.
// Type 10 has no builder, so the record must not go out as the message its
// field 0 and bitmap still describe from the last exchange: the procedure
// refuses to pack it (4) before it ever connects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FuelFlows.h"
#include "PacketExchange.h"
#include "TranObj.h"
#include "Workers.h"
#include "config.h"
#include "receipt_home.h"
#include "screen_keys.h"

namespace {

void Put(const char* key, const std::string& v) { ASSERT_EQ(PutCfgData(key, v.data(), int(v.size())), 0); }

TEST(AcquirerOnline, the_chosen_acquirer_gets_a_request_with_no_message_left_from_the_last_one) {
  ReceiptHome home(10);
  Put("TRANSACTION.PREDIAL", "N");
  Put("ACQS.COUNT", "2");
  Put("ACQS._1.NAME", "بانک نمونه");
  Put("ACQS._2.NAME", "بانک دوم");
  struct Case {
    const char* key;  // at the acquirer list
    int result;
    int acquirer;
  } cases[] = {{"esc", 22, 1}, {"2", 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ClearTranObjects();
    // What the last exchange left: an approved purchase's reply.
    std::strcpy(g_TranObj.IsoFields.szMsgCode, "0210");
    std::memset(g_TranObj.IsoFields.ucBitMap, 0x72, 8);
    m_ucRetComm = 99;
    int result = -100;
    ScreenThread t([&] { result = DoAcquirerOnline(); });
    t.WaitShown();
    ASSERT_TRUE(WaitFrameText(Visual("بانک دوم"))) << FrameJson();
    PressKey(c.key);
    t.Join();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(g_TranObj.AcqNo, c.acquirer);
    if (c.result != 0) {
      EXPECT_EQ(m_ucRetComm, 99) << "nothing exchanged";
      continue;
    }
    EXPECT_EQ(g_TranObj.TransType, 10);
    EXPECT_EQ(m_ucRetComm, COMM_NOT_BUILT);
    EXPECT_STREQ(g_TranObj.IsoFields.szMsgCode, "");
  }
}

}  // namespace
