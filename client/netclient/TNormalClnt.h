// The client of the information and history server. The login thread makes
// it, connects (directly, through the relay or through a SOCKS4, SOCKS5 or
// HTTP proxy), logs in and runs the start-up transfers in blocking mode;
// StartAsync then hands it to the GUI thread, where requests go out through
// the queue and every frame that arrives is cut out of the stream and
// handed to DispatchInfoReply.
//
// Results of the connect and login operations: 0 success, 1 no socket
// ("网络初始化失败。"), 2 connection or login failed, 3 proxy unreachable or
// login refused, 4 authentication failed (proxy or relay), 5 (Login only)
// redirected. On every failure Message() says why.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/PackedDateTime.h"
#include "marketdata/StockKeys.h"
#include "netclient/ESock.h"
#include "netclient/InfoFrameHeader.h"
#include "netclient/InfoFrameReader.h"
#include "netclient/InfoReplyFiles.h"
#include "netclient/InfoRequest.h"
#include "netclient/LCompressLite.h"
#include "netclient/LoginInfo.h"
#include "netclient/NormalClntPtr.h"

constexpr int kRequestRefused = -2;
class CAnswerBounds;

class TNormalClnt : public ESock, public InfoFrameSink {
 public:
  TNormalClnt();
  // Reports an open connection's end, then turns socket locking back on.
  ~TNormalClnt() override;

  int Connect(const char *host, unsigned port, ULONG *resolved);
  int ConnectViaProxy(const char *target, unsigned port, int kind);
  int Login(LoginInfo &info);
  int LoginWithRedirects(HWND window, LoginInfo &info);
  int ConnectAndLogin(HWND window);
  int StartAsync();
  // The average answer time of the server-time echo in ms over the rounds
  // of section "SpeedTest", or -1. The socket stays open afterwards; closing
  // it from another thread ends a test in progress.
  int SpeedTest(const char *address, unsigned port);
  int SendHeartbeat();

  // Frames and sends one request: the bytes sent (the rest goes with the
  // next write event), 0 when the send would block, -1 when the link
  // failed (a send error, or unsent bytes leave no room for the frame),
  // kRequestRefused when no body can be made of the request (a kind not in
  // the table, a refused ranking request, a frame longer than the send
  // buffer): the caller's fault, and the link stays. The sequence number
  // advances in every case.
  int SendRequest(InfoRequest &request);
  static void MapInstrumentListToIds(uint8_t *entries, int count);

  // Requests while the program runs: each checks the right to the
  // instrument's class and the local file, then queues what is missing.
  static void RequestTickHistory(int marketIndex, int stockIndex, void *requester);
  static void RequestTrend(int marketIndex, int stockIndex, void *requester);
  static void RequestTicks(int marketIndex, int stockIndex, int count, void *requester);
  static void RequestHistoryTrend(int marketIndex, int stockIndex, PackedDateTime date, void *requester);
  // Bars of a period (its code, and N for N minutes): newer bars than the
  // file holds, older ones with the reload flag, all again with rebuild. A
  // bar file last written on an earlier day first loses that day's bars.
  static void RequestBars(int marketIndex, int stockIndex, int rebuild, int period, int n, int reload,
                          void *requester);
  // Whether to ask for bars (kind 8) or weights (12) of the file at `path`:
  // start comes in as the bar kind and end as the rebuild flag; both go out
  // as the times to ask from and to (0: open).
  static bool PrepareBarRequest(int kind, const STKPTR &key, const char *path, uint32_t &start, uint32_t &end,
                                int reload);
  static void RequestWeights(int marketIndex, int stockIndex, void *requester);
  // A ranking of a column: of block `blockOrCount`, or of the `blockOrCount`
  // instruments of `list` (a MemAlloc block the request then owns). The
  // answer goes by routing: 2 to `window`, 0 to the pane whose token it is,
  // 1 into the quote list's fast-change values.
  static void RequestSortData(uint32_t cookie, uint32_t columnCode, uint16_t blockOrCount, uint8_t *list,
                              void *window, uint16_t routing);
  static void RequestExtNameTable(int marketIndex);
  static void RequestBondValues(int marketIndex);
  // The next part of a name table after `head` (the 14-byte head of the
  // part received), or the first part when head is null.
  static void RequestNameTable(int marketIndex, const uint8_t *head);
  static void RequestSysMessages(uint16_t mode, uint16_t marketField);
  static void RequestStartupMessages() { RequestSysMessages(1, 0); }
  // All pushed messages, or only those after the last one held.
  static void RequestPushedMessages(bool all) { RequestSysMessages(2, all ? 1 : 2); }
  static void RequestSlowNetworkNotice() { RequestSysMessages(3, 0); }
  // At most 11 characters of the new password are sent.
  static void RequestPasswordChange(const char newPassword[12]);

  // Start-up transfers in blocking mode, on the login thread. Each sends
  // one request and reads its answer to the last frame; a failed send or
  // read gives -1 (or false).
  // 1 the updater was started, 2 it could not be, 0 no update, -1 error.
  int CheckForUpdate(HWND window);
  // 0 done, 2 the market table failed ("市场信息下载失败").
  int DownloadMarketInfo(HWND window);
  // The market count, or -1; a changed table replaces "..\cfg\mkinfo.cfg".
  int DownloadMarketTable();
  // The head records received, or -1; with `compare` each market's
  // name-table-changed flag is set from the local head file.
  int SyncNameTableHeads(bool compare);
  bool DownloadBlockTypes(int *changed);
  bool DownloadBlockIndex(uint8_t blockType, int *changed);
  // Adds the block to the batch (unless flushing) and sends the batch when
  // it holds 10, at the index's last block, or when flushing; 0 or -1.
  int RequestBlockFiles(uint8_t blockType, uint32_t blockId, uint8_t *batch, int &entries, bool last, bool flush);
  bool SyncBlocks();
  bool DownloadConfigFile(HWND window, const char *name, int step, CAnswerBounds *bounds = nullptr);
  // Every file of the list's section "SYSCFG", all within one time limit; 1.
  int DownloadSystemFiles(HWND window, const char *listFile, int firstStep);
  // One file into the folder; a partial download never replaces it. Within
  // the time of `bounds` when given, else of its own.
  bool DownloadFile(const char *name, const char *folder, CAnswerBounds *bounds = nullptr);
  bool DownloadBondsInfo();
  bool DownloadBondValues(uint16_t marketId);
  // The instruments loaded, 0 when the server refused, or -1.
  int DownloadNameTable(int marketIndex);
  // The company figures of a stock market; 0 or -1.
  int DownloadStockExtras(int marketIndex);

  // The asynchronous reader: consumes every complete frame in the receive
  // buffer; false when the stream is broken (the caller closes).
  bool AnalyzeInfoHead();
  // Handles the body of the current frame and of every complete frame
  // behind it; the bytes consumed, or -1.
  int AnalyzeInfoBody(uint8_t *bytes, int count);
  // The blocking readers: ReadHeader 1 when a valid header came; ReadBody
  // the length of the (decoded) body, now at Body(), or -1.
  int ReadHeader();
  int ReadBody();

  // One frame's body, decoded, from the asynchronous reader: 0, or -1 to
  // close the connection.
  int DispatchInfoReply(const uint8_t *body, int length) override;
  // Short causes of a broken stream; discarded. Never given secrets.
  void Trace(const char *cause) override;
  bool LinkOpen() const override { return IsOpen(); }

  void OnReceive(int error) override;
  void OnSend(int error) override;
  void OnOutOfBand(int error) override {}
  void OnAccept(int error) override {}
  void OnConnect(int error) override {}
  void OnClose(int error) override;

  const char *Message() const { return m_szMessage; }
  const InfoFrameHeader &Header() const { return m_Header; }
  const uint8_t *Body() const { return m_pBody; }
  int32_t BodyLength() const { return m_nBodyLength; }
  int32_t SendCount() const { return m_nSendCount; }
  int32_t ReceiveCount() const { return m_nRecvCount; }
  uint16_t Sequence() const { return m_nSequence; }
  bool IsAsync() const { return m_bAsync != 0; }
  // The record of the last login.
  const LoginInfo &LastLogin() const { return m_LoginInfo; }

 protected:
  void SetMessage(const char *text);
  // Fails a step: closes, keeps the reason, returns the result.
  int Fail(const char *text, int result);
  // Sends what the send buffer holds; false after an error other than would-block.
  bool Flush();
  int PassRelay();
  InfoFrameCursor Cursor();
  bool ReceiveExactly(void *buffer, int size);
  // One frame of a blocking answer: the body length, or -1 (a broken or
  // lost frame, or one past the bounds given, after which the connection is
  // closed).
  int ReadAnswerFrame(CAnswerBounds *bounds = nullptr);
  bool IsLastFrame() const { return m_Header.index + 1 >= m_Header.count; }
  // Reads the frames of the current answer left after the one just read.
  bool SkipRestOfAnswer(CAnswerBounds *bounds = nullptr);
  // Gives up the answer being read: the connection is closed; -1.
  int BreakOffAnswer();

  // Written by the thread that hands the client over, read by the GUI
  // thread's socket handlers and by DeleteClients.
  std::atomic<uint8_t> m_bAsync{0};
  InfoFrameHeader m_Header{};
  int32_t m_nHeaderPending = 0;
  uint8_t m_RecvBuf[kReceiveBufferSize];
  int32_t m_nRecvCount = 0;
  uint8_t m_SendBuf[kSendBufferSize];
  int32_t m_nSendCount = 0;
  uint16_t m_nSequence = 0;
  uint8_t m_Unpack[kUnpackAreaSize];
  LCompressLite *m_pDecoder = nullptr;
  const uint8_t *m_pBody = nullptr;
  int32_t m_nBodyLength = 0;
  char m_szMessage[256] = {};
  LoginInfo m_LoginInfo{};
  char m_szReached[254] = {};  // the host the last Connect went to
  bool m_bMessagesStored = false;  // a frame of the current system-message reply was stored
  bool m_bWeightsFailed = false;   // a write of the current weights reply failed
  InfoReplyState m_ReplyState;     // what the other replies carry from frame to frame
};
