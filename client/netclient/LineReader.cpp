/*
 * Advances the line by one receive; the byte Room() holds back takes the closing NUL.
 */
#include "netclient/LineReader.h"

LineState CLineReader::Received(int n) {
  if (n <= 0 || n > Room()) return kLineBroken;
  length_ += n;
  if (buffer_[length_ - 1] == '\n') {
    buffer_[length_] = 0;
    return kLineDone;
  }
  return Room() > 0 ? kLineMore : kLineBroken;
}
