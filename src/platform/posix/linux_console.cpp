/*
 * Queries the kernel's virtual terminal through ioctls and a module parameter, answering a failed
 * query with a plain default instead of an error.
 */
#include "platform/posix/linux_console.hpp"

#include <cstdio>

#include <sys/ioctl.h>

#ifdef __linux__
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#endif

#include "console/key_scans.hpp"

namespace korv::posix {

#ifdef __linux__

bool IsLinuxConsole(int fd) {
  // Only a virtual terminal has a keyboard type.
  char type = 0;
  return fd >= 0 && ioctl(fd, KDGKBTYPE, &type) == 0;
}

int LinuxConsoleModifiers(int fd) {
  // The byte carries the subcode in and the shift state out, so it must be set anew before each
  // call.
  char state = TIOCL_GETSHIFTSTATE;
  if (ioctl(fd, TIOCLINUX, &state) != 0) return 0;
  // Each KG_ constant is a bit number: state 5 has bits 0 and 2 set, giving Shift and Ctrl.
  const auto held = [state](int bit) { return (static_cast<unsigned char>(state) >> bit) & 1; };
  int modifiers = 0;
  if (held(KG_SHIFT) || held(KG_SHIFTL) || held(KG_SHIFTR)) modifiers |= kShiftModifier;
  if (held(KG_CTRL) || held(KG_CTRLL) || held(KG_CTRLR)) modifiers |= kCtrlModifier;
  if (held(KG_ALT)) modifiers |= kAltModifier;
  return modifiers;
}

std::uint8_t LinuxConsoleColours() {
  unsigned colours = 0x07;
  if (std::FILE* file = std::fopen("/sys/module/vt/parameters/color", "re")) {
    // Unparsable text or a value above one byte falls back too; the cast would cut 0x1F0 to 0xF0.
    if (std::fscanf(file, "%u", &colours) != 1 || colours > 0xFF) colours = 0x07;
    std::fclose(file);
  }
  return static_cast<std::uint8_t>(colours);
}

#else

bool IsLinuxConsole(int) { return false; }
int LinuxConsoleModifiers(int) { return 0; }
std::uint8_t LinuxConsoleColours() { return 0x07; }

#endif

}  // namespace korv::posix
