// The client of the real-time quote server. It logs in with the session id
// of the information-server login, keeps the link alive with heartbeats,
// sends the subscription and turns the pushed frames into record handler
// calls. Everything after ConnectAndLogin runs on the GUI thread.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"
#include "marketdata/StockKeys.h"
#include "netclient/ESock.h"
#include "netclient/InflateStream.h"
#include "netclient/InfoFrameHeader.h"
#include "netclient/LCompressLite.h"
#include "netclient/RealDataWalk.h"

constexpr uint8_t kSlowFrameMarker = '#';
constexpr uint8_t kRealLoginType = 103;
constexpr uint8_t kRealHeartbeatType = 1;
constexpr uint8_t kRealSubscribeType = 100;
constexpr uint8_t kRealLogoffType = 52;
constexpr int kRealLoginFrameSize = 96;
constexpr int kSubscribeFrameSize = 1040;
constexpr int kMaxSubscribeKeys = 256;
constexpr int kLogoffNoticeSize = 148;
constexpr uint32_t kSlowNoticeInterval = 2700000;  // 45 minutes
constexpr uint32_t kRealHeartbeatIdle = 10000;      // a heartbeat after this much silence

// The unpack method that last worked: 0 none yet, 1 LZW, 2 zlib. One
// value for the process, so it outlives a replaced client.
extern int32_t RealUnpackMethod;

// Both markers, a body that fits the buffer, an index below the count.
bool IsValidRealHeader(const InfoFrameHeader &h);
void BuildRealLoginFrame(uint8_t (&frame)[kRealLoginFrameSize], uint32_t sessionId, const char *userName);
// Keys are STKMS: market index (low 8 bits used) then instrument index; the
// market field goes out as the market id.
void BuildSubscribeFrame(uint8_t (&frame)[kSubscribeFrameSize], const STKMS *keys, int count, int16_t newKeys);
// Decodes a compressed body by the process's unpack method, falling back to
// the other one; the decoded length, or -1 (cause then names the attempt order).
int UnpackRealBody(LCompressLite *decoder, InflateStream &inflater, const uint8_t *body, int length, uint8_t *out,
                   int capacity, const char **cause);

class TRealDataClnt : public ESock {
 public:
  TRealDataClnt();
  ~TRealDataClnt() override;

  int ConnectAndLogin(const char *userName);
  int SendHeartbeat();
  // Takes ownership of the list; 0, or -1 when the connection was closed.
  int Subscribe(EArray<STKMS> *keys, int16_t newKeys);

  void OnReceive(int error) override;
  void OnSend(int error) override;
  void OnOutOfBand(int error) override {}
  void OnAccept(int error) override {}
  void OnConnect(int error) override {}
  void OnClose(int error) override;

  // Consumes every whole frame in the receive buffer; false when the stream
  // is broken or a handler closed the link (the buffer is then left alone).
  bool MakeFrame();
  int MakeData(uint8_t *bytes, int count);
  int DispatchRecords(const uint8_t *body, int length);
  // Hands one record to the handler of its type.
  virtual void HandleRecord(int type, const uint8_t *body, int length);
  // Short texts of what happened on the link; writes nothing.
  virtual void TraceRealDataClient(const char *text) {}
  // Asks the information client, when there is one, for the slow-network message.
  virtual void RequestSlowNetworkNotice();
  // Queues the request for the pushed system messages after the last one
  // held (a type-30 record said some wait), with or without a client.
  virtual void RequestPushedMessages();
  // "Networkblocked" of "Parameter" in the settings: yyyymmdd, 0 when unset.
  virtual int32_t NetworkBlockedDate();

  bool IsSlowNetwork() const { return m_nSlowNetwork != 0; }
  uint32_t LastActivity() const { return m_nLastActivity; }
  // The main window's rule: a heartbeat is due once the link was idle for
  // kRealHeartbeatIdle (sends and receives both count as activity).
  bool HeartbeatDue() const;
  const char *Message() const { return m_szMessage; }
  // The list last sent with Subscribe, null before the first.
  const EArray<STKMS> *LastSubscription() const { return m_pSubscription; }
  const char *TraceCode() const { return m_szTraceCode; }
  int16_t TestMarket() const { return m_nTestMarket; }
  const char *TestCode() const { return m_szTestCode; }

 protected:
  void SlowNetworkRule(const char *where);
  // Sends what is queued; false after an error other than would-block.
  bool Flush();
  bool TakeHeader(const uint8_t *bytes, const char *where);

  InfoFrameHeader m_Header{};
  int32_t m_nHeaderPending = 0;
  char m_szTraceCode[21] = {};
  int16_t m_nTestMarket = 7000;
  char m_szTestCode[21] = "GOTZ";
  uint8_t m_RecvBuf[kReceiveBufferSize];
  int32_t m_nRecvCount = 0;
  uint8_t m_SendBuf[kSendBufferSize];
  int32_t m_nSendCount = 0;
  uint8_t m_Unpack[kUnpackAreaSize];
  LCompressLite *m_pDecoder = nullptr;
  InflateStream m_Inflater;  // zlib bodies; allocates once, not per frame
  uint32_t m_nLastSlowRequest = 0;
  uint32_t m_nLastActivity = 0;
  int32_t m_nSlowNetwork = 0;
  EArray<STKMS> *m_pSubscription = nullptr;
  char m_szMessage[256] = {};
};

extern TRealDataClnt *pRealDataClnt;
