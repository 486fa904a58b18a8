// An input file read ahead in blocks, as both platforms read one: the
// platform supplies the read of a block and keeps the marks that its end of
// run and its handlers use.
//
// A byte taken counts as used only when the program asks for the next one:
// by then all that the byte caused is collected for output. So before each
// byte the platform's MarkInputUsed counts the bytes taken so far as used,
// and after it NoteInputTaken records the offset just after it (Taken());
// an end puts the file's offset just after the bytes used, so that what was
// written and what the next reader of the file gets fit together as in a run
// on the whole file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/system.hpp"

namespace korv {

class InputBlocks {
 public:
  // The input is a file read in blocks from this offset on.
  void Start(std::int64_t offset) {
    blockStart_ = offset;
    next_ = filled_ = 0;
  }
  bool Started() const { return blockStart_ >= 0; }
  // The next byte, or kEndOfInput. Once the block is used up,
  // readBlock(buffer, capacity) reads the next: the count read, 0 at the end
  // of the file, below 0 on an error.
  template <typename ReadBlock>
  int Next(ReadBlock&& readBlock) {
    if (next_ == filled_) {
      blockStart_ += filled_;
      next_ = filled_ = 0;
      const auto got = readBlock(block_.data(), block_.size());
      if (got <= 0) return kEndOfInput;
      filled_ = static_cast<int>(got);
    }
    return block_[static_cast<std::size_t>(next_++)];
  }
  // Whether the next byte needs a read.
  bool UsedUp() const { return next_ == filled_; }
  // The offset just after the last byte taken.
  std::int64_t Taken() const { return blockStart_ + next_; }

 private:
  // Bytes [next_, filled_) of the block read last, whose first byte is at
  // offset blockStart_; blockStart_ is -1 before Start.
  std::int64_t blockStart_ = -1;
  int next_ = 0;
  int filled_ = 0;
  std::array<unsigned char, 16384> block_{};
};

}  // namespace korv
