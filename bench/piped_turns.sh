#!/bin/sh
# korv with both standard streams redirected, on seeded random turns of 1 to
# 8 piles of 1 to 50 matches (each answer ended by a carriage return, every
# stop answer 0 but the last one, 1), input from a file and output into one.
#
#   bench/piped_turns.sh [KORV]        (default: build/korv)
#
# 1. Instructions a turn, counted by callgrind (the same count on any
#    machine): a run of 1,000 turns less a run of one turn, over 999, so that
#    the start is not counted. The goal: at most 8,000.
# 2. 10,000 turns against the start of /bin/true: the two are timed side by
#    side, ROUNDS (11) times each, and the medians are compared. The goal:
#    korv's run at most 25 times /bin/true's.
# ANNOTATE=1 prints callgrind_annotate's table of the 1,000-turn run.
# Exit status 1 when a goal is missed.
set -eu
korv=${1:-"$(dirname "$0")/../build/korv"}
rounds=${ROUNDS:-11}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The input of TURNS turns from SEED: a xorshift generator of its own, so that
# the bytes are the same with any python3.
make_input() {
  python3 - "$1" "$2" <<'EOF'
import sys
turns, seed = int(sys.argv[1]), int(sys.argv[2])
mask = 2**64 - 1
state = seed * 2654435761 & mask or 1
def draw(n):
    global state
    state ^= state << 13 & mask
    state ^= state >> 7
    state ^= state << 17 & mask
    return state % n
out = []
for turn in range(turns):
    piles = 1 + draw(8)
    out.append("%d\r" % piles)
    for _ in range(piles):
        out.append("%d\r" % (1 + draw(50)))
    out.append("1\r" if turn == turns - 1 else "0\r")
sys.stdout.write("".join(out))
EOF
}

make_input 1 30 > "$scratch/one"
make_input 1000 30 > "$scratch/thousand"
make_input 10000 30 > "$scratch/tenthousand"

# The instructions of one run on the input.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$scratch/$2.out" "$korv" \
    < "$scratch/$1" > "$scratch/$1.dialogue" 2> "$scratch/$2.log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/$2.log"
}
one=$(instructions one one)
thousand=$(instructions thousand thousand)
per_turn=$(( (thousand - one) / 999 ))
if [ "${ANNOTATE:-0}" = 1 ]; then
  callgrind_annotate "$scratch/thousand.out" | sed -n '/^Ir/,$p' | head -40
fi
printf 'instructions: one turn %s, 1,000 turns %s: %s a turn (goal 8,000) %s\n' \
  "$one" "$thousand" "$per_turn" "$([ "$per_turn" -le 8000 ] && echo met || echo MISSED)"

# The medians of /bin/true and of 10,000 turns, in seconds, each run alone
# with nothing in between.
python3 - "$korv" "$scratch/tenthousand" "$scratch/out" "$rounds" <<'EOF' > "$scratch/times"
import os, statistics, sys, time
korv, turns, sink, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
def run(program, input_path):
    with open(input_path, "rb") as given, open(sink, "wb") as taken:
        started = time.perf_counter()
        pid = os.posix_spawn(program, [program], os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, given.fileno(), 0),
                                           (os.POSIX_SPAWN_DUP2, taken.fileno(), 1)])
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - started
    if program == korv and os.waitstatus_to_exitcode(status) != 0:
        sys.exit("korv did not end with status 0")
    return elapsed
trues, korvs = [], []
for _ in range(rounds):
    trues.append(run("/bin/true", os.devnull))
    korvs.append(run(korv, turns))
print("%.6f %.6f" % (statistics.median(trues), statistics.median(korvs)))
EOF
read -r true_s korv_s < "$scratch/times"
awk -v t="$true_s" -v k="$korv_s" -v n="$rounds" 'BEGIN {
  ratio = k / t
  printf "10,000 turns: %.2f ms, /bin/true %.3f ms (medians of %d): %.1f starts of /bin/true (goal 25) %s\n",
         k * 1000, t * 1000, n, ratio, ratio <= 25 ? "met" : "MISSED"
  exit ratio <= 25 ? 0 : 1
}' || exit 1
[ "$per_turn" -le 8000 ]
