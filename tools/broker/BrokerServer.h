// The broker server stand-in: the account and order model that answers the
// request texts of the component stand-in over loopback. Threaded (each
// reply after its delay) or in steps (replies wait until the test releases
// them). It journals each raw request (a password by its length only), the
// result of writing each reply, and each reply.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace broker {

struct Account {
  std::string investor;  // the id typed at the login
  std::string password;
  std::string firmId;  // the broker's account id; the investor's when empty
};

// A contract of the scenario: the answers of 2100 and 2102, and the price a
// market order fills at.
struct Contract {
  std::string id;
  std::string name;
  double point = 10;
  double tick = 1;
  double refPrice = 0;
};

// A lot the account holds from an earlier day.
struct Holding {
  std::string ware;
  char side = 'B';
  int num = 0;
  double price = 0;
};

// An order the account placed earlier in the day, with its fills (each a
// volume, in order); without fills it is still working.
struct DayOrder {
  std::string ware;
  char side = 'B';
  char flat = 'A';
  int num = 0;
  double price = 0;
  std::vector<int> fills;
};

enum class Fill { kNever, kAtOnce, kPartial };

// The hostile mode of the order model, each part on its own or all at once
// (All()). It acts on the replies and pushes after the login.
struct Hostile {
  bool truncate = false;        // every other text goes first as a copy cut short at a byte
  bool unknownRefs = false;     // each accepted order brings a 2201 and a 2202 of a reference never sent
  bool duplicateFills = false;  // every 2202 is pushed twice
  bool outOfOrder = false;      // a filled or cancelled 2201 goes before the accepting one and, after a
                                // full fill, a partly filled one
  int lateMs = 0;               // the replies to every third order come this much later (past a time-out)
  static Hostile All() { return {true, true, true, true, 3000}; }
  bool Any() const { return truncate || unknownRefs || duplicateFills || outOfOrder || lateMs > 0; }
};

struct Options {
  std::vector<Account> accounts;
  std::string sysDate = "20240603";
  int replyDelayMs = 0;
  // Replies wait in a queue for ReleaseNext, ReleaseAll or ReleaseAfter.
  bool stepMode = false;
  // Knobs of the login reply.
  bool no1001 = false;           // the login goes unanswered
  bool hasErrCode = false;       // 1001 carries ErrCode (any value counts as a failure)
  std::string errCode = "0";
  std::string errMsg = "登录失败";
  bool noData = false;           // a successful 1001 without Data
  bool malformedFirst = false;   // a text that is no XML goes before each reply
  bool dropOnLogin = false;      // the login closes the connection unanswered
  std::string journalPath;       // empty: the journal is kept in memory only
  // The order model: orders kept per connection, fills at the order's price
  // (a market order at its contract's reference price), positions and
  // funds from the fills.
  std::vector<Contract> contracts;
  Fill fill = Fill::kNever;
  std::vector<Holding> holdings;
  std::vector<DayOrder> dayOrders;  // in the account at the login, after the holdings
  // An order the account places elsewhere (price 0: none): taken, filled
  // and pushed once the connection has asked for its positions (2110).
  Holding laterOrder;
  bool pushBeforeReply = false;  // an accepted order pushes 2201 before its 2001 reply
  bool noOrderReply = false;     // 2001 and 2002 go unanswered
  bool noContractReply = false;  // 2102 goes unanswered
  std::string orderErrCode;      // set: every order is refused with it and orderMsg
  std::string orderMsg = "资金不足";
  double funds = 1000000;
  Hostile hostile;
};

class Server {
 public:
  explicit Server(Options options = {});
  ~Server();
  Server(const Server &) = delete;
  Server &operator=(const Server &) = delete;

  // Listens on 127.0.0.1; port 0 takes a free one. False when it cannot.
  bool Start(uint16_t port = 0);
  uint16_t Port() const;
  void Stop();

  // Step mode: the next queued reply, all of them, or all after ms.
  bool ReleaseNext();
  void ReleaseAll();
  void ReleaseAfter(int ms);
  size_t Queued() const;

  // Fills in steps (with Fill::kNever the orders rest until then): the
  // oldest working order of the first open connection that has one fills
  // by up to `volume` lots, its pushes going out now as the hostile mode
  // shapes them. The lots filled; 0 when no order works.
  int FillNext(int volume);

  // The hostile mode from the next request on.
  void SetHostile(const Hostile &hostile);

  // A push: the text goes to every open connection now.
  void Push(const std::string &text);

  // Connections open now, and since the start.
  int OpenConnections() const;
  int Connections() const;
  std::vector<std::string> Journal() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace broker
