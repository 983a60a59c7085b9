# Times commands against a reference, alternating them in one run; source this file.
#
# alternate RUNS WARMUP NAME COMMAND [NAME COMMAND]...
#   The first command is the reference. Each round runs every command once, whole
#   process (the shell forks and executes it, as hyperfine -N does), the order
#   reversed every other round so that a machine growing busier or quieter
#   weighs on all alike. Prints each command's median and spread and its median
#   as a ratio to the reference's. A command is a shell word list and may
#   redirect its output; its exit status must be 0.
#
# alternate_values RUNS WARMUP NAME COMMAND [NAME COMMAND]...
#   The same, but each command prints its own figure in microseconds on its
#   last line of standard output (for measurements a clock around the process
#   cannot take, such as the time to a window's first frame).

# One timed run of COMMAND; prints microseconds. The clock is read without a
# subshell, so only the command's own process lies between the two readings.
alternate_time_once() {
  local t0=$EPOCHREALTIME t1
  eval "$1" || { echo "alternate: '$1' failed" >&2; return 1; }
  t1=$EPOCHREALTIME
  echo $((10#${t1/[.,]/} - 10#${t0/[.,]/}))
}

# One run of a COMMAND that reports its own figure.
alternate_value_once() {
  local value
  value=$(eval "$1" | tail -n 1) || { echo "alternate: '$1' failed" >&2; return 1; }
  [[ "$value" =~ ^[0-9]+$ ]] || { echo "alternate: '$1' printed '$value'" >&2; return 1; }
  echo "$value"
}

alternate_run() {
  local once=$1 runs=$2 warmup=$3
  shift 3
  local names=() commands=()
  while (($# >= 2)); do
    names+=("$1")
    commands+=("$2")
    shift 2
  done
  local count=${#names[@]} dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/dotmold-alternate-XXXXXX")
  local round i k
  for ((round = 0; round < warmup + runs; ++round)); do
    for ((k = 0; k < count; ++k)); do
      i=$k
      ((round % 2 == 1)) && i=$((count - 1 - k))
      local us
      us=$("$once" "${commands[$i]}") || { rm -rf "$dir"; return 1; }
      ((round >= warmup)) && echo "$us" >>"$dir/$i"
    done
  done
  printf '%-46s %11s %11s %11s %9s\n' command "median ms" "min ms" "max ms" "ratio"
  local reference=""
  for ((i = 0; i < count; ++i)); do
    sort -n "$dir/$i" -o "$dir/$i"
    local median min max
    median=$(awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }' "$dir/$i")
    min=$(head -n 1 "$dir/$i")
    max=$(tail -n 1 "$dir/$i")
    [[ -z "$reference" ]] && reference=$median
    awk -v n="${names[$i]}" -v m="$median" -v lo="$min" -v hi="$max" -v r="$reference" \
      'BEGIN { printf "%-46s %11.2f %11.2f %11.2f %8.2fx\n", n, m / 1000, lo / 1000, hi / 1000, m / r }'
  done
  rm -rf "$dir"
}

alternate() { LC_ALL=C alternate_run alternate_time_once "$@"; }
alternate_values() { LC_ALL=C alternate_run alternate_value_once "$@"; }
