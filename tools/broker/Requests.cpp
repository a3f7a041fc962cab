/*
 * Answers the request texts of one connection. Session::Take reads the root's attributes, deals
 * with the login itself and passes the other numbers, apart from 3003, to the book, which appends
 * its own replies. A successful login sets investor_, and until then every other readable request
 * fails with -3. MaskPassword stands apart and works on the raw text, so it also covers requests
 * that do not parse.
 */
#include "tools/broker/Requests.h"

#include <rapidxml/rapidxml.hpp>

#include <cstring>
#include <vector>

#include "tools/broker/Wire.h"

namespace broker {
namespace {

// The root's attributes of a request; false when it is no XML.
bool ReadRoot(const std::string &text, std::string *id, std::string *investor, std::string *password) {
  // The parser writes into its buffer and needs a closing zero, so it gets a copy; the attribute
  // values point into that copy and are turned into strings before it goes.
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  rapidxml::xml_document<> doc;
  try {
    doc.parse<0>(copy.data());
  } catch (const rapidxml::parse_error &) {
    return false;
  }
  const rapidxml::xml_node<> *root = doc.first_node();
  if (!root) return false;
  auto attribute = [&](const char *name) {
    const rapidxml::xml_attribute<> *a = root->first_attribute(name);
    return a ? std::string(a->value(), a->value_size()) : std::string();
  };
  *id = attribute("ID");
  *investor = attribute("InvestorID");
  *password = attribute("Password");
  return true;
}

std::string Failure(const std::string &id, const std::string &code, const std::string &message) {
  return "<Rsp ID=\"" + wire::EscapeAttribute(id) + "\" ErrCode=\"" + wire::EscapeAttribute(code) + "\" Msg=\"" +
         wire::EscapeAttribute(message) + "\"/>";
}

}  // namespace

std::string Session::Login(const std::string &investor, const std::string &password) {
  const Account *account = nullptr;
  for (const Account &a : options_.accounts)
    if (a.investor == investor && a.password == password) account = &a;
  // Comes before the account check, so even a right password gets this failure and investor_ stays
  // as it was.
  if (options_.hasErrCode) return Failure("1001", options_.errCode, options_.errMsg);
  if (!account) return Failure("1001", "-1", "资金帐号或密码错误");
  investor_ = investor;
  // A null from accountBook_ leaves the connection on the book it already uses.
  if (accountBook_)
    if (Book *book = accountBook_(investor)) book_ = book;
  if (options_.noData) return "<Rsp ID=\"1001\"/>";
  const std::string firm = account->firmId.empty() ? account->investor : account->firmId;
  return "<Rsp ID=\"1001\"><Data SysDate=\"" + wire::EscapeAttribute(options_.sysDate) + "\" FirmID=\"" +
         wire::EscapeAttribute(firm) + "\"/></Rsp>";
}

Verdict Session::Take(const std::string &request, const Hostile &hostile) {
  Verdict v;
  std::string id, investor, password;
  if (!ReadRoot(request, &id, &investor, &password)) {
    v.replies.push_back(Failure("0", "-2", "请求格式错误"));
    return v;
  }
  if (id == "1001") {
    if (options_.dropOnLogin) return v.drop = true, v;
    if (options_.no1001) return v;
  }
  if (options_.malformedFirst) v.replies.push_back("ID=\"" + id + "\" <Rsp");
  if (id == "1001")
    v.replies.push_back(Login(investor, password));
  else if (investor_.empty())
    v.replies.push_back(Failure(id, "-3", "尚未登录"));
  else if (id == "3003")
    v.replies.push_back("<Rsp ID=\"3003\"><Data VarietyID=\"cu\" ExchangeID=\"shfe\"/></Rsp>");
  else if (!book_->Take(id, request, hostile, &v.replies, &v.lateMs))
    v.replies.push_back(Failure(id, "-100", "不支持的请求"));
  return v;
}

std::string MaskPassword(const std::string &request) {
  std::string out = request;
  for (const char *name : {" Password=\"", " OldPasswd=\"", " NewPasswd=\""}) {
    const size_t at = out.find(name);
    if (at == std::string::npos) continue;
    const size_t from = at + std::strlen(name);
    // A quote inside a value is written as an entity, so the next plain quote ends it, and the
    // length counts the entity's characters too.
    const size_t end = out.find('"', from);
    // No closing quote: the rest is cut off, since it may all be password.
    if (end == std::string::npos) return out.substr(0, from) + "*?";
    out = out.substr(0, from) + "*" + std::to_string(end - from) + out.substr(end);
  }
  return out;
}

}  // namespace broker
