// The information client's readers: asynchronously from the receive
// buffer (InfoFrameReader), or by blocking reads on the login thread.
#include <cstring>

#include "netclient/TNormalClnt.h"

InfoFrameCursor TNormalClnt::Cursor() {
  return InfoFrameCursor{m_Header, m_nHeaderPending, m_RecvBuf, m_nRecvCount, m_pDecoder, m_Unpack};
}

bool TNormalClnt::AnalyzeInfoHead() {
  InfoFrameCursor cursor = Cursor();
  return ::AnalyzeInfoHead(cursor, *this);
}

int TNormalClnt::AnalyzeInfoBody(uint8_t *bytes, int count) {
  InfoFrameCursor cursor = Cursor();
  return ::AnalyzeInfoBody(cursor, *this, bytes, count);
}

// Loops because one Receive may return only part of what was asked. A result of zero or less gives
// false, and bytes already received stay in the buffer.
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

// Needs a header that ReadHeader has accepted. m_pBody points into m_RecvBuf or m_Unpack, so the
// body is good only until a later read overwrites that buffer. An empty body returns 0; failure is
// -1.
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
