#!/bin/sh
# The console test's agent in the virtual machine: it reads one command a line
# from the second serial port and answers on it, each answer ended by "END".
#   prepare      gives tty1 settings of its own, which korv must give back
#   start        runs korv on tty1 (TERM=linux, UTF-8), as a user's shell
#                runs it: the shell leads a session with tty1 as its
#                controlling terminal, and stays when korv ends
#   wait         waits for korv to end: "status N"
#   signal NAME  sends korv that signal
#   syscall      the system call korv is blocked in (/proc/PID/syscall)
#   mark         writes "#" on tty1 in its default colours
#   screen, glyphs, state   what vt_probe reads of tty1
exec < /dev/ttyS1 > /dev/ttyS1 2>&1
stty -echo -onlcr
echo READY
leader=
korv=
while read -r command argument; do
  case $command in
    prepare)
      # The last run's session ends (which hangs tty1 up and resets it), and
      # tty1 stays open from now on: the console also resets a tty's
      # settings when its last user closes it.
      [ -n "$korv" ] && kill -KILL "$korv" 2> /dev/null
      if [ -n "$leader" ]; then
        kill "$leader"
        wait "$leader"
      fi
      exec 3<> /dev/tty1
      stty -F /dev/tty1 erase '^H' -ixon
      ;;
    start)
      rm -f /tmp/status
      env TERM=linux LANG=C.UTF-8 setsid -c \
        sh -c '/korv; echo $? > /tmp/status; exec sleep 2147483647' \
        < /dev/tty1 > /dev/tty1 2>&1 &
      leader=$!
      until korv=$(pidof korv); do usleep 1000; done
      echo "started $korv"
      ;;
    wait)
      until [ -e /tmp/status ]; do usleep 10000; done
      echo "status $(cat /tmp/status)"
      ;;
    signal) kill -s "$argument" "$korv" && echo "sent $argument" ;;
    syscall) cat "/proc/$korv/syscall" ;;
    mark) printf '\033[0m#' > /dev/tty1 ;;
    screen | glyphs | state) /vt_probe "$command" 1 ;;
    *) echo "unknown $command" ;;
  esac
  echo END
done
