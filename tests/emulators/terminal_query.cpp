// Asks the terminal of /dev/tty one question and prints its answer, with the
// bytes below 32 and above 126 as \xNN, or "none" when the terminal does not
// answer it. The emulator tests use it to read the cursor style and position
// before and after a run of korv, and, with no question, to read what one key
// typed sends.
//
//   terminal_query QUESTION     the question as bytes
//   terminal_query '' SECONDS   the bytes of the next key typed within the time
//
// Every terminal answers the primary device attributes request (CSI c), and
// answers in order: sent after the question, its answer closes the answer to
// the question, or stands alone where the terminal ignored the question. So
// "none" is known, never guessed from a silence, however slow the machine.
// Exit status 0 with the answer; 1 when nothing came within the time (60
// seconds for a question); 2 for a usage or terminal error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kQuestionSeconds = 60;
// The bytes of one key come in one write of the terminal; once they have
// begun, the rest are there within this time.
constexpr int kKeyRestMs = 200;

// Reads one byte, waiting at most waitMs; false when none came.
bool ReadByte(int fd, int waitMs, char& byte) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, waitMs) <= 0) return false;
  return read(fd, &byte, 1) == 1;
}

// Whether bytes ends with a complete device attributes answer, CSI ? ... c;
// its start is put in start.
bool EndsWithAttributes(const std::string& bytes, std::size_t& start) {
  if (bytes.empty() || bytes.back() != 'c') return false;
  start = bytes.rfind("\x1b[?");
  if (start == std::string::npos) return false;
  for (std::size_t i = start + 3; i + 1 < bytes.size(); ++i) {
    const char c = bytes[i];
    if (!(c == ';' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

void Print(std::string_view answer) {
  if (answer.empty()) {
    std::printf("none\n");
    return;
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
}

}  // namespace

int main(int argc, char** argv) {
  const bool keyWanted = argc == 3 && argv[1][0] == '\0';
  if (!(argc == 2 && argv[1][0] != '\0') && !keyWanted) {
    std::fprintf(stderr, "usage: terminal_query QUESTION | terminal_query '' SECONDS\n");
    return 2;
  }
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
  if (fd < 0) return 2;
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return 2;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);

  std::string answer;
  bool complete = false;
  char byte = 0;
  if (keyWanted) {
    if (ReadByte(fd, std::atoi(argv[2]) * 1000, byte)) {
      answer.push_back(byte);
      while (ReadByte(fd, kKeyRestMs, byte)) answer.push_back(byte);
      complete = true;
    }
  } else {
    const std::string question = std::string(argv[1]) + "\x1b[c";
    if (write(fd, question.data(), question.size()) != static_cast<ssize_t>(question.size())) return 2;
    std::size_t start = 0;
    while (ReadByte(fd, kQuestionSeconds * 1000, byte)) {
      answer.push_back(byte);
      if (EndsWithAttributes(answer, start)) {
        answer.resize(start);
        complete = true;
        break;
      }
    }
  }
  tcsetattr(fd, TCSANOW, &saved);
  close(fd);
  if (!complete) {
    std::printf("no answer in time: ");
    Print(answer);
    return 1;
  }
  Print(answer);
  return 0;
}
