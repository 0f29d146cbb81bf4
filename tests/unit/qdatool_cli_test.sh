#!/bin/sh
# qdatool end to end: qdatool_cli_test.sh QDATOOL CASE
#   round_trip  pack (stored and --bpe), list and extract give back every file exactly
#   failures    each failure exits non-zero with one line on stderr and leaves no output file
#   control_names  entry names with control bytes list escaped, one line each, no control out
set -u
tool=$1
case_name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect_failure STATUS PATTERN COMMAND...: exit status STATUS, one stderr line matching PATTERN.
expect_failure() {
  want=$1
  pattern=$2
  shift 2
  "$@" >out.txt 2>err.txt
  status=$?
  [ "$status" -eq "$want" ] || fail "$* exited $status, not $want"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "$* wrote $(wc -l <err.txt) lines to stderr"
  grep -q -- "$pattern" err.txt || fail "$*: '$(cat err.txt)' does not say '$pattern'"
}

printf 'BM' >fly_stop_R.bmp
head -c 30000 /dev/zero >>fly_stop_R.bmp
printf 'pixels' >>fly_stop_R.bmp
head -c 5000 /dev/urandom >noise.bin
: >empty.dat

case $case_name in
round_trip)
  for mode in "" --bpe; do
    # shellcheck disable=SC2086  # mode is empty or one word
    "$tool" pack $mode archive.qda fly_stop_R.bmp noise.bin empty.dat || fail "pack $mode"
    [ ! -e archive.qda.tmp ] || fail "pack $mode left its temporary file"
    "$tool" list archive.qda >list.txt || fail "list $mode"
    [ "$(wc -l <list.txt)" -eq 3 ] || fail "list $mode: $(cat list.txt)"
    grep -q "^fly_stop_R.bmp	30008	" list.txt || fail "list $mode: $(cat list.txt)"
    for file in fly_stop_R.bmp noise.bin empty.dat; do
      "$tool" extract archive.qda "$file" "out_$file" || fail "extract $mode $file"
      cmp -s "$file" "out_$file" || fail "extract $mode $file differs"
    done
  done
  "$tool" extract archive.qda FLY_STOP_R.BMP upper.bmp || fail "extract by capitals"
  cmp -s fly_stop_R.bmp upper.bmp || fail "extract by capitals differs"
  "$tool" pack --bpe small.qda fly_stop_R.bmp || fail "pack --bpe small"
  [ "$(wc -c <small.qda)" -lt 2000 ] || fail "--bpe did not shrink a mostly empty picture"
  ;;
failures)
  "$tool" pack archive.qda fly_stop_R.bmp || fail "pack"
  expect_failure 2 usage "$tool"
  expect_failure 2 usage "$tool" pack only.qda
  expect_failure 2 usage "$tool" list
  expect_failure 2 usage "$tool" extract archive.qda fly_stop_R.bmp
  expect_failure 2 usage "$tool" frobnicate archive.qda
  expect_failure 1 "missing.bin" "$tool" pack new.qda fly_stop_R.bmp missing.bin
  [ ! -e new.qda ] && [ ! -e new.qda.tmp ] || fail "a failed pack left a file"
  mkdir other && cp fly_stop_R.bmp other/FLY_STOP_R.BMP
  expect_failure 1 "two entries" "$tool" pack new.qda fly_stop_R.bmp other/FLY_STOP_R.BMP
  expect_failure 1 "missing.qda" "$tool" list missing.qda
  expect_failure 1 "Quadruple D Archiveの扱えるデータではありません" "$tool" list noise.bin
  expect_failure 1 "指定されたID 'nope.bmp' を持つデータが見つかりません" \
    "$tool" extract archive.qda nope.bmp out.bmp
  [ ! -e out.bmp ] || fail "a failed extract left a file"
  # Count claims far more entries than the file holds.
  cp archive.qda damaged.qda
  printf '\177' | dd of=damaged.qda bs=1 seek=10 conv=notrunc 2>/dev/null
  expect_failure 1 "アーカイブが壊れています" "$tool" list damaged.qda
  expect_failure 1 "アーカイブが壊れています" "$tool" extract damaged.qda fly_stop_R.bmp out.bmp
  ;;
control_names)
  # Names a damaged archive could hold: a screen-clearing sequence, a window title ended by BEL,
  # a line break and a tab.
  esc=$(printf '\033')
  bel=$(printf '\007')
  cp fly_stop_R.bmp "clear${esc}[2J.bmp"
  cp noise.bin "title${esc}]0;owned${bel}"
  cp empty.dat "two
lines	tab"
  "$tool" pack archive.qda "clear${esc}[2J.bmp" "title${esc}]0;owned${bel}" "two
lines	tab" || fail "pack"
  "$tool" list archive.qda >list.txt || fail "list"
  [ "$(wc -l <list.txt)" -eq 3 ] || fail "list: $(cat -v list.txt)"
  # Only the column tabs and the line ends are control bytes.
  if LC_ALL=C tr -d '\t\n' <list.txt | LC_ALL=C grep -q '[[:cntrl:]]'; then
    fail "list wrote a control byte: $(cat -v list.txt)"
  fi
  grep -qF 'clear\x1b[2J.bmp	30008	' list.txt || fail "list: $(cat -v list.txt)"
  grep -qF 'title\x1b]0;owned\x07	5000	' list.txt || fail "list: $(cat -v list.txt)"
  grep -qF 'two\x0alines\x09tab	0	' list.txt || fail "list: $(cat -v list.txt)"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
