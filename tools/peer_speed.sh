#!/usr/bin/env bash
# Our road against the LSP peer, side by side in one run on this machine: the same 60 s
# stereo 48 kHz pink noise (the peers' input), CPU seconds inside the processing calls
# with the thread clock's own cost taken off, the median of REPEATS runs of each, at
# 256- and 64-frame blocks. Peers: ../shared/bench/peers (README there); their Debian
# packages must be installed on the machine (not by tools/setup.sh).
#   tools/peer_speed.sh [BUILD_DIR=build/release] [REPEATS=5]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
repeats=${2:-5}
peers=${PEERS_DIR:-$(cd .. && pwd)/shared/bench/peers}
export PEERBENCH_DIR=${PEERBENCH_DIR:-/tmp/peerbench}
input=$PEERBENCH_DIR/noise60.wav
host=$build/bin/plendor-host
[ -x "$host" ] || { echo "peer_speed: no $host (build first)" >&2; exit 1; }
[ -f "$peers/run_peers.sh" ] || { echo "peer_speed: no peer set-up at $peers" >&2; exit 1; }
mkdir -p "$PEERBENCH_DIR"
if [ ! -f "$input" ]; then  # as run_peers.sh makes it
  sox -R -n -r 48000 -c 2 -b 32 -e floating-point "$input" synth 60 pinknoise pinknoise gain -n -10
fi
if [ ! -x "$PEERBENCH_DIR/lv2blk" ]; then
  cc -O2 -o "$PEERBENCH_DIR/lv2blk" "$peers/lv2blk.c" $(pkg-config --cflags --libs lilv-0 sndfile) -lm
fi
out=$(mktemp --suffix=.wav)
trap 'rm -f "$out"' EXIT

bells=()
for b in $(seq 1 12); do  # the peers' twelve bells: 50 Hz to 15 kHz, +6/-6 dB, Q 1
  freq=$(awk -v k="$b" 'BEGIN { printf "%.1f", 50 * (15000 / 50) ^ ((k - 1) / 11) }')
  gain=$(( b % 2 ? 6 : -6 ))
  bells+=(--set "Active $b=on" --set "Type $b=A - Peak" --set "Freq $b=$freq" --set "Gain $b=$gain" --set "Q $b=1")
done

ours() {  # block, settings...
  local block=$1; shift
  "$host" render "$input" "$out" --block "$block" --stats --set "OS Mode=Off" "$@" |
    awk -F'\t' '/render cpu seconds/ { print $2 }'
}
peer() {  # block, configuration
  LV2BLK_BLOCK=$1 bash "$peers/run_peers.sh" --one "$2" 2>&1 >/dev/null |
    sed -n 's/.*run_cpu_s=\([0-9.]*\).*/\1/p'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A runs
for ((r = 0; r < repeats; ++r)); do
  for block in 256 64; do
    runs[lsp_iir_$block]+="$(peer $block blk_lsp_iir) "
    runs[lsp_fir_$block]+="$(peer $block blk_lsp_fir) "
    runs[pass_$block]+="$(peer $block blk_pass) "
    runs[bells_$block]+="$(ours $block --set "Filter Mode=Zero Latency" "${bells[@]}") "
    runs[none_$block]+="$(ours $block --set "Filter Mode=Zero Latency") "
    runs[fir_$block]+="$(ours $block --set "Filter Mode=LinearPhase Eco" "${bells[@]}") "
  done
done
m() { echo "${runs[$1]}" | tr ' ' '\n' | grep . | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf("%.2f", (b > 0) ? a / b : 0) }'; }

printf '%-52s %9s %9s %7s %9s %9s\n' "case (CPU s per 60 s, median of $repeats)" "peer" "ours" "ratio" "ours@64" "64/256"
row() {  # label, peer key, our key
  local p=$(m "$2_256") o=$(m "$3_256") o64=$(m "$3_64")
  printf '%-52s %9s %9s %7s %9s %9s\n' "$1" "$p" "$o" "$(ratio "$o" "$p")" "$o64" "$(ratio "$o64" "$o")"
}
row "twelve bells, zero latency (LSP x16, IIR)" lsp_iir bells
row "no band active (x42 pass-through)" pass none
row "twelve bells, LinearPhase Eco (LSP x16, FIR)" lsp_fir fir
for key in lsp_iir lsp_fir pass; do
  printf '%-52s %9s %9s %7s %9s %9s\n' "  peer $key at 64 frames" "" "" "" "$(m "${key}_64")" \
    "$(ratio "$(m "${key}_64")" "$(m "${key}_256")")"
done
