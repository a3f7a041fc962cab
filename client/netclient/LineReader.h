// One line received in pieces into a fixed buffer, as the local relay takes
// the account library's request and the terminal takes the login server's
// answer: each receive goes into the room left, the line ends at a receive
// whose last byte is '\n', and a buffer filled without one is a broken line.
#pragma once

enum LineState { kLineMore, kLineDone, kLineBroken };

class CLineReader {
 public:
  // `capacity` counts the NUL written behind the line.
  CLineReader(char *buffer, int capacity) : buffer_(buffer), capacity_(capacity) {}

  // Where the next receive goes and how many bytes it may take (never 0
  // while the line wants more).
  char *Tail() { return buffer_ + length_; }
  int Room() const { return capacity_ - 1 - length_; }
  // Takes the result of one receive into Tail(): more, done (the line is
  // terminated) or broken (the receive failed or brought nothing, or the
  // buffer is full without a line end).
  LineState Received(int n);
  int Length() const { return length_; }

 private:
  char *buffer_;
  int capacity_;
  int length_ = 0;
};
