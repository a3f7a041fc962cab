// What the broker server stand-in answers to each request text of one
// connection: the login (1001), the contract parameters (3003), and a
// failure for every number it does not know.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/broker/Book.h"
#include "tools/broker/BrokerServer.h"

namespace broker {

struct Verdict {
  std::vector<std::string> replies;
  bool drop = false;  // close the connection without an answer
  int lateMs = 0;     // the replies go this much later (the hostile mode)
};

class Session {
 public:
  // `accountBook`, when given, hands out at the login the book that all
  // logins of that investor share, as a broker keeps an account across
  // connections; without, the connection keeps a book of its own.
  explicit Session(const Options &options, std::function<Book *(const std::string &investor)> accountBook = {})
      : options_(options), own_(options), accountBook_(std::move(accountBook)) {}
  Verdict Take(const std::string &request, const Hostile &hostile = {});
  // A fill stepped by the test (Book::FillWorking); 0 before the login.
  int Fill(int volume, const Hostile &hostile, std::vector<std::string> *pushes) {
    return investor_.empty() ? 0 : book_->FillWorking(volume, hostile, pushes);
  }
  // The investor this connection logged in as, empty before.
  const std::string &LoggedIn() const { return investor_; }

 private:
  std::string Login(const std::string &investor, const std::string &password);

  const Options &options_;
  Book own_;
  std::function<Book *(const std::string &investor)> accountBook_;
  Book *book_ = &own_;
  std::string investor_;
};

// The request for the journal: each password attribute's value ("Password",
// "OldPasswd", "NewPasswd") replaced by its length, as "*<n>".
std::string MaskPassword(const std::string &request);

}  // namespace broker
