#!/bin/bash
# Compares JtDecodeBench binaries built from variants of the JT reader (for
# instance with and without one of its uses of the thread pool) in one run.
# Each binary runs `taskset -c SET BINARY --pairs=N`; the binaries take turns
# within a processor set, the sets take turns within a round, so a change of
# machine load reaches every variant alike. What is compared: the JT read
# per triangle against the binary STL read (merging off) of the same
# triangles, on conrod.jt ("jt_read" / "stl_read/0") and on the larger file
# ("jt_read_large" / "stl_read_large"); each binary prints its pairs and
# their medians (JtDecodeBench.cpp says what each row times). The load
# average is recorded before and after every run.
#
#   bench/import/jt-variants.sh [-r ROUNDS] [-p PAIRS] [-s "SETS"] [-o DIR] [-n] NAME=BINARY...
#
#   ROUNDS  rounds over all sets and binaries (default 2)
#   PAIRS   --pairs of each run (default 6)
#   SETS    processor sets for taskset, "all" for every processor
#           (default "all 6-7 7": the 2- and 1-processor runs on the last
#           processors, away from the first ones other work tends to take)
#   DIR     where the logs go (default a new folder under /tmp)
#   -n      no runs: the summary of the logs already in DIR
#
# Example, variants built in folders of their own:
#   bench/import/jt-variants.sh as-is=a/build/bin/JtDecodeBench \
#       no-read-ahead=b/build/bin/JtDecodeBench
#
# The summary gives, per set and binary, the median of all its pairs' ratios
# (lower is faster JT) with the lowest and highest, and the load averages
# (1 min) seen around its runs.

set -u
rounds=2
pairs=6
sets="all 6-7 7"
out=""
summary_only=0
while getopts "r:p:s:o:n" opt; do
  case $opt in
  r) rounds=$OPTARG ;;
  p) pairs=$OPTARG ;;
  s) sets=$OPTARG ;;
  o) out=$OPTARG ;;
  n) summary_only=1 ;;
  *)
    sed -n "2,26p" "$0"
    exit 1
    ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  sed -n "2,26p" "$0"
  exit 1
fi
names=()
bins=()
for arg in "$@"; do
  names+=("${arg%%=*}")
  # A path as given, so that taskset runs that file and not one on PATH.
  bins+=("$(realpath -m "${arg#*=}")")
  if [ $summary_only -eq 0 ] && [ ! -x "${arg#*=}" ]; then
    echo "not an executable: ${arg#*=}" >&2
    exit 1
  fi
done
[ -n "$out" ] || out=$(mktemp -d /tmp/jt-variants.XXXXXX)
mkdir -p "$out"
all="0-$(($(nproc --all) - 1))"
load1() { cut -d' ' -f1 /proc/loadavg; }

echo "logs in $out; $(nproc --all) processors; rounds $rounds, pairs $pairs, sets: $sets"
[ $summary_only -eq 1 ] && rounds_run=0 || rounds_run=$rounds
for round in $(seq 1 "$rounds_run"); do
  for set in $sets; do
    cpus=$set
    [ "$set" = all ] && cpus=$all
    for i in "${!bins[@]}"; do
      log="$out/r$round-$set-${names[$i]}.log"
      before=$(load1)
      echo "# uptime before: $(uptime)" >"$log"
      taskset -c "$cpus" "${bins[$i]}" --pairs="$pairs" >>"$log" 2>&1
      echo "# exit code $?" >>"$log"
      echo "# uptime after: $(uptime)" >>"$log"
      echo "round $round, set $set, ${names[$i]}: load $before -> $(load1); $(grep -h '^median of .*JT read / STL' "$log" |
        sed -e 's/.*larger file.* per triangle \([0-9.]*\).*/large \1/' -e 's/.*JT read \/ STL read per triangle \([0-9.]*\).*/conrod \1/' |
        tr '\n' ' ')"
    done
  done
done

# Pair lines: "... JT read / STL 0.84, ...; larger file: ... JT / STL 0.21"
echo
echo "set     variant              pairs  conrod JT/STL median (min-max)  large JT/STL median (min-max)  load 1 min"
for set in $sets; do
  for i in "${!bins[@]}"; do
    for round in $(seq 1 "$rounds"); do
      cat "$out/r$round-$set-${names[$i]}.log" 2>/dev/null
    done | awk -v set="$set" -v name="${names[$i]}" '
      function med(a, n,   i, j, t) {
        for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      }
      /pair [0-9]+: per triangle/ {
        if (match($0, /JT read \/ STL [0-9.]+/)) { s = substr($0, RSTART, RLENGTH); sub(/.* /, "", s); c[++n] = s + 0 }
        if (match($0, /JT \/ STL [0-9.]+$/)) { s = substr($0, RSTART, RLENGTH); sub(/.* /, "", s); l[++m] = s + 0 }
      }
      /^# uptime/ { s = $0; sub(/.*load average: /, "", s); sub(/,.*/, "", s); s += 0
                    if (lo == "" || s < lo) lo = s; if (hi == "" || s > hi) hi = s }
      END {
        if (n == 0) { printf "%-7s %-20s no pairs (see the logs)\n", set, name; exit }
        cm = med(c, n); lm = med(l, m)
        printf "%-7s %-20s %5d  %.2f (%.2f-%.2f)%17s%.2f (%.2f-%.2f)%16s%s-%s\n", set, name, n, cm, c[1], c[n], "", lm, l[1], l[m], "", lo, hi
      }'
  done
done
