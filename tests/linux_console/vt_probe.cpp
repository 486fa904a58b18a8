// What the console test reads inside the virtual machine, one line each:
//   vt_probe screen N   the cells of virtual terminal N from /dev/vcsaN: its
//                       rows, columns, the cursor's column and row (0-based),
//                       then every cell as four hex digits, character and
//                       attribute
//   vt_probe glyphs N   the characters of its cells from /dev/vcsuN, as the
//                       hex numbers of their Unicode code points
//   vt_probe state N    what korv must give back at its end: the termios of
//                       /dev/ttyN, the keyboard mode, the meta mode, and the
//                       text cursor's first and last scan line and whether it
//                       is off, from the VGA registers
// A statically linked program, so that the guest needs no libraries.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/io.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::vector<unsigned char> ReadAll(const std::string& path) {
  std::vector<unsigned char> bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  unsigned char buffer[8192];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  close(fd);
  return bytes;
}

int Screen(const std::string& number) {
  const std::vector<unsigned char> bytes = ReadAll("/dev/vcsa" + number);
  if (bytes.size() < 4) return 1;
  std::printf("screen %d %d %d %d ", bytes[0], bytes[1], bytes[2], bytes[3]);
  for (std::size_t i = 4; i + 1 < bytes.size(); i += 2) std::printf("%02x%02x", bytes[i], bytes[i + 1]);
  std::printf("\n");
  return 0;
}

int Glyphs(const std::string& number) {
  const std::vector<unsigned char> bytes = ReadAll("/dev/vcsu" + number);
  std::printf("glyphs");
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    unsigned code = 0;
    std::memcpy(&code, &bytes[i], 4);
    std::printf(" %x", code);
  }
  std::printf("\n");
  return 0;
}

// The VGA's cursor start and end registers (CRTC 0x0A and 0x0B).
bool CursorRegisters(int& start, int& end) {
  constexpr unsigned short kIndex = 0x3D4;
  constexpr unsigned short kData = 0x3D5;
  if (ioperm(kIndex, 2, 1) != 0) return false;
  const unsigned char index = inb(kIndex);
  outb(0x0A, kIndex);
  start = inb(kData);
  outb(0x0B, kIndex);
  end = inb(kData);
  outb(index, kIndex);
  return true;
}

int State(const std::string& number) {
  const int fd = open(("/dev/tty" + number).c_str(), O_RDONLY | O_NOCTTY);
  if (fd < 0) return 1;
  termios settings{};
  tcgetattr(fd, &settings);
  int mode = -1;
  ioctl(fd, KDGKBMODE, &mode);
  int meta = -1;
  ioctl(fd, KDGKBMETA, &meta);
  close(fd);
  int start = -1;
  int end = -1;
  CursorRegisters(start, end);
  std::printf("state termios=%x,%x,%x,%x,", settings.c_iflag, settings.c_oflag, settings.c_cflag,
              settings.c_lflag);
  for (const cc_t c : settings.c_cc) std::printf("%02x", c);
  std::printf(" kbmode=%d meta=%d cursor=%d,%d,%s\n", mode, meta, start & 0x1F, end & 0x1F,
              (start & 0x20) ? "off" : "on");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string what = argv[1];
  int status = 2;
  if (what == "screen") status = Screen(argv[2]);
  if (what == "glyphs") status = Glyphs(argv[2]);
  if (what == "state") status = State(argv[2]);
  std::fflush(stdout);
  return status;
}
