// Asks the terminal of /dev/tty one question and prints its answer, with the
// bytes below 32 and above 126 as \xNN, or "none" when no answer comes within
// the time limit. The emulator tests use it to read the cursor style and
// position before and after a run of korv, and, with no question, to read
// what one key typed sends.
//
//   terminal_query QUESTION [MILLISECONDS]   (the question as bytes; the
//                                            time limit, 1500 by default)
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: terminal_query QUESTION [MILLISECONDS]\n");
    return 2;
  }
  const int limit = argc == 3 ? std::atoi(argv[2]) : 1500;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
  if (fd < 0) return 2;
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return 2;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  const std::string question = argv[1];
  if (write(fd, question.data(), question.size()) != static_cast<ssize_t>(question.size())) return 2;
  std::string answer;
  // The answer ends with ST (Esc \), BEL or, for a control sequence, its
  // final byte, and anything else a moment after its last byte; a terminal
  // that does not know the question says nothing.
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, answer.empty() ? limit : 200) <= 0) break;
    char byte = 0;
    if (read(fd, &byte, 1) != 1) break;
    answer.push_back(byte);
    if (byte == '\a' || answer.ends_with("\x1b\\")) break;
    // A control sequence ends with its final byte.
    if (answer.size() > 2 && answer.starts_with("\x1b[") && byte >= 0x40 && byte <= 0x7E) break;
  }
  tcsetattr(fd, TCSANOW, &saved);
  close(fd);
  if (answer.empty()) {
    std::printf("none\n");
    return 0;
  }
  for (const char c : answer) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte > 126 || byte == '\\') {
      std::printf("\\x%02X", byte);
    } else {
      std::putchar(c);
    }
  }
  std::printf("\n");
  return 0;
}
