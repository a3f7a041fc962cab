// Cutting the information server's byte stream into frames: asynchronously
// from the receive buffer, or by blocking reads on the login thread.
#include <cstring>

#include "netclient/TNormalClnt.h"

bool TNormalClnt::AnalyzeInfoHead() {
  if (m_nHeaderPending) {
    if (m_nRecvCount < m_Header.length) return true;
    const int used = AnalyzeInfoBody(m_RecvBuf, m_nRecvCount);
    if (used < 0) return false;
    std::memmove(m_RecvBuf, m_RecvBuf + used, m_nRecvCount - used);
    m_nRecvCount -= used;
    return true;
  }
  if (m_nRecvCount < kFrameHeaderSize) return true;
  std::memcpy(&m_Header, m_RecvBuf, kFrameHeaderSize);
  if (!IsValidInfoHeader(m_Header)) {
    Trace("收到错误的包头 (AnalyzeInfoHead)");
    return false;
  }
  const int after = m_nRecvCount - kFrameHeaderSize;
  if (after < m_Header.length) {
    std::memmove(m_RecvBuf, m_RecvBuf + kFrameHeaderSize, after);
    m_nRecvCount = after;
    m_nHeaderPending = 1;
    return true;
  }
  const int used = AnalyzeInfoBody(m_RecvBuf + kFrameHeaderSize, after);
  if (used < 0) return false;
  std::memmove(m_RecvBuf, m_RecvBuf + kFrameHeaderSize + used, after - used);
  m_nRecvCount = after - used;
  return true;
}

int TNormalClnt::AnalyzeInfoBody(uint8_t *bytes, int count) {
  int used = 0;
  for (;;) {
    // The current header's body is complete at bytes + used.
    const uint8_t *body = bytes + used;
    const int length = m_Header.length;
    int result;
    if (m_Header.flags & kFrameCompressed) {
      int32_t decoded = 0;
      if (!m_pDecoder || m_pDecoder->Decode(body, length, m_Unpack, kUnpackAreaSize, &decoded) != 0) {
        Trace("解压失败1 (AnalyzeInfoBody)");
        return -1;
      }
      result = DispatchInfoReply(m_Unpack, decoded);
    } else {
      result = DispatchInfoReply(body, length);
    }
    if (result < 0) return -1;
    used += length;
    if (count - used < kFrameHeaderSize) {
      m_nHeaderPending = 0;
      return used;
    }
    std::memcpy(&m_Header, bytes + used, kFrameHeaderSize);
    if (!IsValidInfoHeader(m_Header)) {
      Trace("收到错误的包头 (AnalyzeInfoBody)");
      return -1;
    }
    used += kFrameHeaderSize;
    if (count - used < m_Header.length) {
      m_nHeaderPending = 1;
      return used;
    }
  }
}

bool TNormalClnt::ReceiveExactly(void *buffer, int size) {
  auto *p = static_cast<uint8_t *>(buffer);
  for (int got = 0; got < size;) {
    const int n = Receive(p + got, size - got, 0);
    if (n <= 0) return false;
    got += n;
  }
  return true;
}

int TNormalClnt::ReadHeader() {
  if (!ReceiveExactly(&m_Header, kFrameHeaderSize)) return 0;
  return IsValidInfoHeader(m_Header) ? 1 : 0;
}

int TNormalClnt::ReadBody() {
  const int length = m_Header.length;
  if (!ReceiveExactly(m_RecvBuf, length)) return -1;
  if (m_Header.flags & kFrameCompressed) {
    int32_t decoded = 0;
    if (!m_pDecoder || m_pDecoder->Decode(m_RecvBuf, length, m_Unpack, kUnpackAreaSize, &decoded) != 0) return -1;
    m_pBody = m_Unpack;
    m_nBodyLength = decoded;
  } else {
    m_pBody = m_RecvBuf;
    m_nBodyLength = length;
  }
  return m_nBodyLength;
}
