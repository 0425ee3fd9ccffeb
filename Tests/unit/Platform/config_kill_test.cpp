// A writer killed (SIGKILL) at random moments during configuration writes never
// leaves a torn store: after every kill the store file loads without complaint and
// holds a whole value for each key the writer was changing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "config.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// The value written at step i: a header naming i, then bytes that follow from i,
// of a length that varies with i, so a mix of two writes is recognised.
std::string StepValue(int i) {
  std::string v = "step=" + std::to_string(i) + ";";
  const int len = 1 + (i * 7919) % 3000;
  for (int j = 0; j < len; ++j) v += static_cast<char>((i + j) % 251);
  return v;
}

std::string StepSecret(int i) {
  std::string v(16, '\0');
  for (int j = 0; j < 16; ++j) v[static_cast<size_t>(j)] = static_cast<char>(i * 31 + j * 7);
  return v;
}

int StepOf(const std::string& v) {
  int i = -1;
  return std::sscanf(v.c_str(), "step=%d;", &i) == 1 ? i : -1;
}

TEST(ConfigKill, store_survives_a_writer_killed_at_random_moments) {
  TempHome home(false);
  ProvideDeviceKey(home);
  ReopenStore();
  for (int k = 0; k < 500; ++k) SetCfgInt(ConfigPath("FILLER._%d.VALUE", k), k * 3);
  ASSERT_EQ(PutCfgData("KILL.VALUE", StepValue(0).data(), static_cast<int>(StepValue(0).size())), 0);
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_M", StepSecret(0).data(), 16), 0);

  std::random_device rd;
  const unsigned seed = rd();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  int lastStep = 0, lastSecretStep = 0;
  for (int kill = 0; kill < 200; ++kill) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = lastStep + 1;; ++i) {
        const std::string v = StepValue(i);
        PutCfgData("KILL.VALUE", v.data(), static_cast<int>(v.size()));
        if (i % 4 == 0) PutCfgData("TERMINAL.SEC_M", StepSecret(i).data(), 16);
      }
    }
    usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));

    testing::internal::CaptureStderr();
    ReopenStore();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(err, "") << "kill " << kill << " seed " << seed;
    const std::string v = StoredValue("KILL.VALUE");
    const int step = StepOf(v);
    ASSERT_GE(step, lastStep) << "kill " << kill << " seed " << seed;
    ASSERT_EQ(v, StepValue(step)) << "kill " << kill << " seed " << seed;
    // The secret is the one of a step the writer reached, no older than before.
    const std::string secret = StoredValue("TERMINAL.SEC_M");
    int secretStep = -1;
    for (int s = step - step % 4; s >= lastSecretStep && secretStep < 0; s -= 4)
      if (secret == StepSecret(s)) secretStep = s;
    ASSERT_GE(secretStep, 0) << "kill " << kill << " seed " << seed;
    lastSecretStep = secretStep;
    for (int k = 0; k < 500; ++k) ASSERT_EQ(GetCfgInt(ConfigPath("FILLER._%d.VALUE", k)), k * 3) << "kill " << kill;
    lastStep = step;
  }
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find(".bad-"), std::string::npos) << e.path();
  RecordProperty("last_step", lastStep);
}

}  // namespace
