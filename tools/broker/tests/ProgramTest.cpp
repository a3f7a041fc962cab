// vexon-broker for a demo run: the line it prints once listening (in data
// mode followed by the contract a demo run buys), and the accounts
// of its scenario file with their passwords from the environment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include <sys/wait.h>

namespace {

// The program's first line of output (with `second`, the second too) and
// its exit status.
std::pair<std::string, int> RunBroker(const std::string &arguments, std::string *second = nullptr) {
  const std::string command = std::string(VEXON_BROKER_PROGRAM) + " " + arguments + " 2>/dev/null";
  std::FILE *out = popen(command.c_str(), "r");
  if (!out) return {"", -1};
  char line[128] = {}, next[128] = {};
  if (!std::fgets(line, sizeof line, out)) line[0] = '\0';
  if (second && std::fgets(next, sizeof next, out)) *second = next;
  const int status = pclose(out);
  return {line, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(BrokerProgram, PrintsWhereItListensAndTakesPasswordsOnlyFromTheEnvironment) {
  const auto [line, status] = RunBroker("--port 0 --seconds 1");
  EXPECT_TRUE(std::regex_match(line, std::regex("broker server on 127\\.0\\.0\\.1:[1-9][0-9]*\n"))) << line;
  EXPECT_EQ(status, 0);

  const std::string scenario = testing::TempDir() + "broker-scenario.txt";
  std::ofstream(scenario) << "# demo\nSysDate 20240610\naccount 8001 F8001 VEXON_BROKER_TEST_PASSWORD\n";
  unsetenv("VEXON_BROKER_TEST_PASSWORD");
  EXPECT_EQ(RunBroker("--scenario " + scenario + " --seconds 1").second, 2) << "no password in the environment";
  setenv("VEXON_BROKER_TEST_PASSWORD", "pw", 1);
  EXPECT_EQ(RunBroker("--scenario " + scenario + " --seconds 1").second, 0);
  unsetenv("VEXON_BROKER_TEST_PASSWORD");
  EXPECT_EQ(RunBroker("--port 70000").second, 2);
}

TEST(BrokerProgram, NamesTheDemoAccountsContractInDataMode) {
  std::string second;
  const auto [line, status] = RunBroker("--port 0 --data --clock 10:30 --seconds 1", &second);
  EXPECT_TRUE(std::regex_match(line, std::regex("broker server on 127\\.0\\.0\\.1:[1-9][0-9]*\n"))) << line;
  EXPECT_TRUE(std::regex_match(second, std::regex("demo contract cu[0-9]{4}\n"))) << second;
  EXPECT_EQ(status, 0);
  second.clear();
  RunBroker("--port 0 --seconds 1", &second);
  EXPECT_EQ(second, "") << "only in data mode";
}

}  // namespace
