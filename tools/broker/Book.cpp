/*
 * Answers numbered requests from an account kept in memory as orders, trades and open lots. Take
 * stores the hostile settings and hands the request to Answer, which picks the branch by number;
 * new orders go through Insert, and fills of real orders through FillOrder, which changes all
 * three lists together. The queries build their text from those lists when asked, so they show the
 * fills made so far. Nothing here locks, so the caller must let one call finish before the next.
 */
#include "tools/broker/Book.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "tools/broker/Wire.h"

namespace broker {
namespace {

// The parser writes into the text it reads and needs a closing zero, hence the copy. Malformed
// text and a missing attribute both give an empty string, so callers cannot tell them apart. The
// value is copied out because the buffer ends with this call.
std::string Attr(const std::string &request, const char *name) {
  std::vector<char> copy(request.begin(), request.end());
  copy.push_back('\0');
  rapidxml::xml_document<> doc;
  try {
    doc.parse<0>(copy.data());
  } catch (const rapidxml::parse_error &) {
    return {};
  }
  const rapidxml::xml_node<> *root = doc.first_node();
  const rapidxml::xml_attribute<> *a = root ? root->first_attribute(name) : nullptr;
  return a ? std::string(a->value(), a->value_size()) : std::string();
}

std::string Q(const std::string &value) { return "\"" + wire::EscapeAttribute(value) + "\""; }
// Rounds to two decimals, so 3.14159 is sent as 3.14.
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Only the code and the message are escaped; the id goes in as it is.
std::string Refused(const std::string &id, const std::string &code, const std::string &message) {
  return "<Rsp ID=\"" + id + "\" ErrCode=" + Q(code) + " Msg=" + Q(message) + "/>";
}

constexpr const char *kTime = "093000";

}  // namespace

// Keeps a reference to the options, which must outlive the book. Holdings become lots without a
// trade, so 2107 lists them and 2106 does not. Their serials start with 8, as in 800000000001,
// which keeps them apart from the order serials counted up from 000000000001.
Book::Book(const Options &options) : options_(options) {
  int n = 0;
  for (const Holding &h : options.holdings) {
    char serial[32];
    std::snprintf(serial, sizeof serial, "8%011d", ++n);
    lots_.push_back({serial, "H" + std::string(serial), h.ware, h.side, h.price, h.num});
  }
  for (const DayOrder &d : options.dayOrders) {
    Order o;
    o.ware = d.ware;
    o.side = d.side;
    o.flat = d.flat;
    o.num = d.num;
    o.price = d.price;
    char serial[32];
    std::snprintf(serial, sizeof serial, "%012d%s%03d", ++serial_, options_.sysDate.c_str(), 0);
    o.serial = serial;
    // Stored before the fills, because FillOrder changes the order it is given and that must be
    // the kept one.
    orders_.push_back(o);
    std::vector<std::string> pushed;  // made before the login: nobody to push them to
    for (int volume : d.fills) FillOrder(orders_.back(), volume, &pushed);
  }
}

// The first contract with this id, or null. The pointer leads into the options, so it holds only
// while their contract list is unchanged.
const Contract *Book::FindContract(const std::string &id) const {
  for (const Contract &c : options_.contracts)
    if (c.id == id) return &c;
  return nullptr;
}

// One order as the 2001, 2003, 2103 and 2201 texts carry it. Num is the whole order and ContNum
// the part filled so far. BillState is A for a new order, B for partly filled, C for filled and D
// for cancelled.
std::string Book::OrderData(const Order &o) const {
  return "<Data WareID=" + Q(o.ware) + " SerialNo=" + Q(o.serial) + " OrderTime=\"" + kTime +
         "\" CancelTime=\"\" BuyOrSale=\"" + std::string(1, o.side) + "\" Num=\"" + std::to_string(o.num) +
         "\" ContNum=\"" + std::to_string(o.traded) + "\" Price=\"" + Num(o.price) + "\" OpenFlat=\"" +
         std::string(1, o.flat) + "\" BillState=\"" + std::string(1, o.state) + "\"/>";
}

// Here ContNum is the volume of this one fill, not the running total that OrderData sends. The
// price is the order's own, so a fill has no price of its own.
std::string Book::FillPush(const Order &o, const std::string &contNo, int volume) const {
  return "<Rsp ID=\"2202\"><Data WareID=" + Q(o.ware) + " SerialNo=" + Q(o.serial) + " ContNo=" + Q(contNo) +
         " ContTime=\"" + kTime + "\" BuyOrSale=\"" + std::string(1, o.side) + "\" OpenFlat=\"" +
         std::string(1, o.flat) + "\" ContPrice=\"" + Num(o.price) + "\" ContNum=\"" + std::to_string(volume) +
         "\"/></Rsp>";
}

// A 2201 and a 2202 of a reference this connection never sent: nothing of
// the account changes.
void Book::PushUnknown(const Order &like, std::vector<std::string> *out) {
  // Works on a copy, so the real order keeps its serial and state. One lot counts as filled: an
  // order of 1 shows as C, a larger one as B.
  Order stranger = like;
  char serial[32];
  std::snprintf(serial, sizeof serial, "9%011u%s%03d", ++unknown_, options_.sysDate.c_str(), 0);
  stranger.serial = serial;
  stranger.traded = 1;
  stranger.state = stranger.num > 1 ? 'B' : 'C';
  out->push_back("<Rsp ID=\"2201\">" + OrderData(stranger) + "</Rsp>");
  out->push_back(FillPush(stranger, "T" + stranger.serial.substr(0, 12), 1));
}

// Every other text goes first as a copy cut short at a byte of its own.
void Book::Truncate(std::vector<std::string> *out) {
  std::vector<std::string> cut;
  for (const std::string &text : *out) {
    if (text.size() > 1 && ++texts_ % 2 == 1) {
      // The cut falls between 1 and size - 1, so the piece is neither empty nor whole. For the
      // first text counted, with 11 bytes, the remainder by 10 is 1 and the piece has 2 bytes. The
      // count runs on across calls, which moves the cut from text to text.
      const size_t at = 1 + (texts_ * 2654435761u) % (text.size() - 1);
      cut.push_back(text.substr(0, at));
    }
    cut.push_back(text);
  }
  out->swap(cut);
}

// The order must be the one in orders_, since its traded volume and state change here. The volume
// is not held to what is left of the order; FillWorking does that before it calls.
void Book::FillOrder(Order &o, int volume, std::vector<std::string> *out) {
  const int before = o.traded;
  o.traded += volume;
  o.state = o.traded >= o.num ? 'C' : 'B';
  // Each fill its own trade number: the order's for the first, then a count.
  std::string contNo = "T" + o.serial.substr(0, 12);
  // Counted before the new trade is stored. The first fill of order 000000000001 is T000000000001,
  // the second T000000000001-2.
  int earlier = 0;
  for (const Lot &t : trades_) earlier += t.serial == o.serial;
  if (earlier) contNo += "-" + std::to_string(earlier + 1);
  const Lot lot{o.serial, contNo, o.ware, o.side, o.price, volume, o.flat};
  trades_.push_back(lot);
  if (o.flat == 'A') {
    lots_.push_back(lot);
  } else {
    // A close takes the other side's lots, oldest first.
    const char held = o.side == 'B' ? 'S' : 'B';
    int left = volume;
    // With 5 to close against lots of 3 and 4, the first lot is erased and the second keeps 2.
    // Volume beyond the lots held is dropped. The iterator comes from erase, as the old one is no
    // longer valid.
    for (auto it = lots_.begin(); it != lots_.end() && left > 0;) {
      if (it->ware != o.ware || it->side != held) {
        ++it;
        continue;
      }
      const int take = std::min(left, it->num);
      it->num -= take;
      left -= take;
      it = it->num == 0 ? lots_.erase(it) : it + 1;
    }
  }
  out->push_back(FillPush(o, lot.contNo, volume));
  // The repeat has the same ContNo, which is how a receiver can tell it from a second fill.
  if (hostile_.duplicateFills) out->push_back(FillPush(o, lot.contNo, volume));
  out->push_back("<Rsp ID=\"2201\">" + OrderData(o) + "</Rsp>");
  if (!hostile_.outOfOrder) return;
  // The accepting state after the fill, and a partly filled one after the
  // full fill.
  Order stale = o;
  // Only the copy goes back in time. An order of 4 filled at once sends C with 4, then A with 0,
  // then B with 2, while orders_ stays at C.
  stale.traded = before;
  stale.state = before ? 'B' : 'A';
  out->push_back("<Rsp ID=\"2201\">" + OrderData(stale) + "</Rsp>");
  if (o.state == 'C' && o.num > 1) {
    stale.traded = std::max(1, o.num / 2);
    stale.state = 'B';
    out->push_back("<Rsp ID=\"2201\">" + OrderData(stale) + "</Rsp>");
  }
}

// A silent or refused order returns before anything is stored, so it uses no serial and does not
// show in 2103.
void Book::Insert(const std::string &id, const std::string &request, std::vector<std::string> *out) {
  if (options_.noOrderReply) return;
  if (!options_.orderErrCode.empty()) {
    out->push_back(Refused(id, options_.orderErrCode, options_.orderMsg));
    return;
  }
  Order o;
  o.ware = Attr(request, "WareID");
  const std::string flat = Attr(request, "OpenFlat"), side = Attr(request, "BuyOrSale");
  // Only the first character counts. A missing OpenFlat means open and a missing BuyOrSale means
  // buy; FillOrder takes any flat other than 'A' as a close.
  o.flat = flat.empty() ? 'A' : flat[0];
  o.side = side.empty() ? 'B' : side[0];
  o.num = std::atoi(Attr(request, "OrderNum").c_str());
  const Contract *contract = FindContract(o.ware);
  // Only 2001 brings its own price. Otherwise the contract's reference price is used, or 0 when
  // the contract is not known.
  o.price = id == "2001" ? std::atof(Attr(request, "OrderPrice").c_str()) : contract ? contract->refPrice : 0;
  char serial[32];
  std::snprintf(serial, sizeof serial, "%012d%s%03d", ++serial_, options_.sysDate.c_str(), 0);
  o.serial = serial;
  orders_.push_back(o);
  const std::string accepted = "<Rsp ID=\"" + id + "\">" + OrderData(o) + "</Rsp>";
  if (options_.pushBeforeReply) out->push_back("<Rsp ID=\"2201\">" + OrderData(o) + "</Rsp>");
  out->push_back(accepted);
  // Taken after push_back, which may move the orders. The fills must reach this stored order, not
  // the local one; the reply is already in the list, so it shows the order unfilled.
  Order &kept = orders_.back();
  if (options_.fill == Fill::kAtOnce) FillOrder(kept, kept.num, out);
  // An order of 5 gets 2 filled; an order of 1 has no half and stays at A.
  if (options_.fill == Fill::kPartial && kept.num > 1) FillOrder(kept, kept.num / 2, out);
  if (hostile_.unknownRefs) PushUnknown(kept, out);
  // The count moves only while lateMs is set, so it is every third order placed under that
  // setting. All the texts of that request are late together.
  if (hostile_.lateMs > 0 && ++inserts_ % 3 == 0) late_ = hostile_.lateMs;
}

// The serial may be just the beginning of an order's serial, and the first order it fits decides.
// If that one is filled or cancelled the search ends in a refusal. Lots filled before the cancel
// stay filled.
void Book::Cancel(const std::string &request, std::vector<std::string> *out) {
  const std::string serial = Attr(request, "SerialNo");
  for (Order &o : orders_) {
    if (serial.empty() || o.serial.compare(0, serial.size(), serial) != 0) continue;
    if (o.state == 'C' || o.state == 'D') break;
    o.state = 'D';
    out->push_back("<Rsp ID=\"2003\">" + OrderData(o) + "</Rsp>");
    out->push_back("<Rsp ID=\"2201\">" + OrderData(o) + "</Rsp>");
    // The open state sent after the cancel, to test that the receiver does not bring the order
    // back.
    if (hostile_.outOfOrder) {
      Order stale = o;
      stale.state = o.traded ? 'B' : 'A';
      out->push_back("<Rsp ID=\"2201\">" + OrderData(stale) + "</Rsp>");
    }
    return;
  }
  out->push_back(Refused("2003", "-1", "没有可撤的委托"));
}

bool Book::Take(const std::string &id, const std::string &request, const Hostile &hostile,
                std::vector<std::string> *out, int *lateMs) {
  hostile_ = hostile;
  // Cleared on each call, so a late order does not delay the next request.
  late_ = 0;
  const bool known = Answer(id, request, out);
  if (known && hostile_.truncate) Truncate(out);
  *lateMs = late_;
  return known;
}

int Book::FillWorking(int volume, const Hostile &hostile, std::vector<std::string> *out) {
  hostile_ = hostile;
  for (Order &o : orders_) {
    if (volume <= 0 || (o.state != 'A' && o.state != 'B') || o.traded >= o.num) continue;
    // An order of 5 with 2 filled takes at most 3, even when 10 are offered; the rest does not
    // pass on to the next order.
    const int lots = std::min(volume, o.num - o.traded);
    FillOrder(o, lots, out);
    if (hostile_.truncate) Truncate(out);
    return lots;
  }
  return 0;
}

// True means the number is known, not that a reply was made: a silent order still returns true
// with nothing added.
bool Book::Answer(const std::string &id, const std::string &request, std::vector<std::string> *out) {
  if (id == "2001" || id == "2002") {
    Insert(id, request, out);
  } else if (id == "2003") {
    Cancel(request, out);
  } else if (id == "2103") {
    std::string text = "<Rsp ID=\"2103\">";
    for (const Order &o : orders_) text += OrderData(o);
    out->push_back(text + "</Rsp>");
  } else if (id == "2106") {
    std::string text = "<Rsp ID=\"2106\">";
    for (const Lot &t : trades_)
      text += "<Data WareID=" + Q(t.ware) + " SerialNo=" + Q(t.serial) + " ContNo=" + Q(t.contNo) + " ContTime=\"" +
              kTime + "\" BuyOrSale=\"" + std::string(1, t.side) + "\" OpenFlat=\"" + std::string(1, t.flat) +
              "\" ContPrice=\"" + Num(t.price) + "\" ContNum=\"" + std::to_string(t.num) + "\"/>";
    out->push_back(text + "</Rsp>");
  } else if (id == "2107") {
    std::string text = "<Rsp ID=\"2107\">";
    for (const Lot &l : lots_)
      text += "<Data WareID=" + Q(l.ware) + " SerialNo=" + Q(l.serial) + " ContNo=" + Q(l.contNo) + " BuyOrSale=\"" +
              std::string(1, l.side) + "\" ContPrice=\"" + Num(l.price) + "\" ContNum=\"" + std::to_string(l.num) +
              "\" BailMoney=\"0.00\" HoldLoss=\"0.00\" RealLoss=\"0.00\" Date=" + Q(options_.sysDate) + " ContTime=\"" +
              kTime + "\"/>";
    out->push_back(text + "</Rsp>");
  } else if (id == "2110") {
    // Lots and money per side, so that the average is weighted: 2 bought at 10 and 1 at 13 give 33
    // / 3 = 11.00. A side without lots sends 0 instead of dividing by zero.
    struct Sum {
      int b = 0, s = 0;
      double bc = 0, sc = 0;
    };
    std::map<std::string, Sum> sums;
    for (const Lot &l : lots_) {
      Sum &s = sums[l.ware];
      (l.side == 'B' ? s.b : s.s) += l.num;
      (l.side == 'B' ? s.bc : s.sc) += l.num * l.price;
    }
    std::string text = "<Rsp ID=\"2110\">";
    for (const auto &[ware, s] : sums)
      text += "<Data WareID=" + Q(ware) + " BHoldNum=\"" + std::to_string(s.b) + "\" BAVGPRICE=\"" +
              Num(s.b ? s.bc / s.b : 0) + "\" SHoldNum=\"" + std::to_string(s.s) + "\" SAVGPRICE=\"" +
              Num(s.s ? s.sc / s.s : 0) + "\"/>";
    out->push_back(text + "</Rsp>");
    const Holding &later = options_.laterOrder;
    // Runs after the summary text is made, so this 2110 does not include the order yet. The flag
    // is set before Insert, so it is tried once even if refused.
    if (!laterPlaced_ && later.price > 0 && later.num > 0) {
      laterPlaced_ = true;
      char price[32];
      // Six decimals, since Num would round the price to two.
      std::snprintf(price, sizeof price, "%f", later.price);
      Insert("2001",
             "<Send ID=\"2001\" WareID=" + Q(later.ware) + " OpenFlat=\"A\" BuyOrSale=\"" + std::string(1, later.side) +
                 "\" OrderPrice=\"" + price + "\" OrderNum=\"" + std::to_string(later.num) + "\" />",
             out);
      // Placed elsewhere: the terminal sees a push in place of the reply.
      constexpr const char *kReply = "<Rsp ID=\"2001\">";
      // A refusal has ErrCode after its number and so does not match; it stays a 2001.
      for (std::string &text : *out)
        if (text.rfind(kReply, 0) == 0) {
          text = "<Rsp ID=\"2201\">" + text.substr(std::strlen(kReply));
          break;
        }
    }
  } else if (id == "2100") {
    std::string text = "<Rsp ID=\"2100\">";
    for (const Contract &c : options_.contracts) text += "<Data WareID=" + Q(c.id) + " Point=\"" + Num(c.point) + "\"/>";
    out->push_back(text + "</Rsp>");
  } else if (id == "2102") {
    if (options_.noContractReply) return true;
    const std::string ware = Attr(request, "WareID");
    const Contract *c = FindContract(ware);
    if (!c) {
      out->push_back(Refused("2102", "-1", "没有该品种"));
    } else {
      out->push_back("<Rsp ID=\"2102\"><Data WareID=" + Q(c->id) + " WareName=" + Q(c->name) + " MinChgPrice=\"" +
                     Num(c->tick) + "\" MAXBQty=\"100\" MAXSQty=\"50\"/></Rsp>");
    }
  } else if (id == "1004") {
    // The funds come straight from the options and do not move with orders or fills.
    out->push_back("<Rsp ID=\"1004\"><Data AllEnableMoney=" + Q(Num(options_.funds)) +
                   " CurJQTBailMoney=\"0.00\" SaftRate=\"100.00\" Dange=\"N\"/></Rsp>");
  } else if (id == "1003") {
    out->push_back("<Rsp ID=\"1003\"/>");
  } else {
    return false;
  }
  return true;
}

}  // namespace broker
