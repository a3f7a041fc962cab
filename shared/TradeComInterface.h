// The broker's trading component "TradeCOM.dll" as the plug-in uses it: two
// classes, each with its interface and the event interface of its
// connection point. Any component put in its place keeps these ids, the
// method slots and arguments, the send results and the reply event.
#pragma once

#include "platform/win/ComTypes.h"

namespace tradecom {

// The first object: created and watched, never called.
inline constexpr CLSID CLSID_Session{0x542E27B3, 0xE738, 0x422F, {0xB3, 0xAF, 0xE1, 0xBF, 0xC6, 0x2E, 0x04, 0x9A}};
inline constexpr IID IID_ISession{0x43BB5E36, 0xDF04, 0x4D60, {0xA8, 0x61, 0x87, 0x21, 0x11, 0xA0, 0x8F, 0x79}};
inline constexpr IID DIID_SessionEvents{0x585D32CD, 0x138F, 0x40AB, {0x9C, 0x5E, 0x5B, 0x25, 0xDD, 0xDB, 0xD7, 0x58}};

// The second object: login, requests and their replies.
inline constexpr CLSID CLSID_Trader{0xCCCE3582, 0x1368, 0x4019, {0x98, 0xC3, 0x27, 0x0B, 0xEE, 0x69, 0xF8, 0x91}};
inline constexpr IID IID_ITrader{0x88D49F4B, 0xBDF9, 0x4151, {0xB8, 0xCE, 0x0C, 0xB7, 0x76, 0x0F, 0xED, 0x92}};
inline constexpr IID DIID_TraderEvents{0x22396AB2, 0x7BDF, 0x4BDC, {0xBA, 0xEB, 0x66, 0xAD, 0x24, 0x75, 0xB8, 0x40}};

// The event of the trader's sink that carries one reply or push (one BSTR);
// 201 and 202 tell of the link and are ignored.
constexpr DISPID kReplyEvent = 203;
constexpr DISPID kLinkUpEvent = 201;
constexpr DISPID kLinkDownEvent = 202;

// What the plug-in passes as the login's fifth argument.
constexpr LONG kLoginWait = 10000;

// Send results.
constexpr LONG kSent = 0;
constexpr LONG kLinkDown = -1;
constexpr LONG kTooFrequent = -2;
constexpr LONG kTooFrequentToo = -3;

struct ISession : IDispatch {
 protected:
  ~ISession() = default;
};

// Slots after IDispatch's seven, in this order.
struct ITrader : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Login(BSTR address, LONG port, BSTR investor, BSTR password, LONG wait,
                                          LONG *result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Send(BSTR request, LONG *result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused() = 0;
  // The error text of the last failed send; the caller frees it.
  virtual HRESULT STDMETHODCALLTYPE LastError(BSTR *text) = 0;

 protected:
  ~ITrader() = default;
};

}  // namespace tradecom
