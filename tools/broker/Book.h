// The broker server stand-in's order model for one connection: orders
// (2001, 2002, 2003, 2103), fills pushed as 2202 then 2201, trades (2106),
// positions from the fills (2107 lots, 2110 summary), contracts (2100,
// 2102), the openable volume (2102), the funds (1004) and the password
// (1003).
#pragma once

#include <string>
#include <vector>

#include "tools/broker/BrokerServer.h"

namespace broker {

class Book {
 public:
  explicit Book(const Options &options);
  // The replies and pushes to one request of a logged-in connection; false
  // when the number is not one of the model's.
  // In the hostile mode *lateMs may say how much later they go.
  bool Take(const std::string &id, const std::string &request, const Hostile &hostile,
            std::vector<std::string> *replies, int *lateMs);
  // The oldest working order filled by up to `volume` lots: its pushes.
  // The lots filled, 0 when no order works or volume is not above 0.
  int FillWorking(int volume, const Hostile &hostile, std::vector<std::string> *pushes);

 private:
  struct Order {
    std::string serial, ware;
    char side, flat;
    int num, traded = 0;
    double price;
    char state = 'A';
  };
  struct Lot {
    std::string serial, contNo, ware;
    char side;
    double price;
    int num;
    char flat = 'A';
  };

  bool Answer(const std::string &id, const std::string &request, std::vector<std::string> *out);
  void Insert(const std::string &id, const std::string &request, std::vector<std::string> *out);
  void Cancel(const std::string &request, std::vector<std::string> *out);
  void FillOrder(Order &order, int volume, std::vector<std::string> *out);
  std::string OrderData(const Order &order) const;
  std::string FillPush(const Order &order, const std::string &contNo, int volume) const;
  void PushUnknown(const Order &like, std::vector<std::string> *out);
  void Truncate(std::vector<std::string> *out);
  const Contract *FindContract(const std::string &id) const;

  const Options &options_;
  std::vector<Order> orders_;
  std::vector<Lot> trades_;
  std::vector<Lot> lots_;
  int serial_ = 0;
  Hostile hostile_;
  int late_ = 0;
  bool laterPlaced_ = false;
  unsigned inserts_ = 0, texts_ = 0, unknown_ = 0;
};

}  // namespace broker
