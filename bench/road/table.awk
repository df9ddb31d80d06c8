# The road benchmark's table of one layout from bench_road's and
# bench_floor's result lines (walk_main.cpp and floor.cpp name their fields);
# -v size=WxH -v measure=S (the seconds each screen was measured). A
# transition line may carry its longest frame in ms after its time (field
# 10), shown in its own column. Exits 3 when the floors and the game did not
# show their frames the same way (their "path" lines differ), or when one
# did not say how.
function median(a, n,   i, j, t) {
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
  return n ? a[int((n + 1) / 2)] : 0
}
function ratio(v, floor) { return floor > 0 ? sprintf("%.1f", v / floor) : "-" }
# The CPU time a frame took on average: what a machine busy with other work
# stretches less than the frame's wall time.
function per_frame(cpu, frames) { return frames > 0 ? sprintf("%.1f", cpu / 100 * measure * 1000 / frames) : "-" }
function mib(kib) { return kib == "" ? "-" : sprintf("%.0f", kib / 1024) }
function or_dash(v) { return v == "" ? "-" : v }
# A frame over 100 ms is a stall a player sees.
function longest(ms) { return ms == "" ? "-" : ms (ms + 0 > 100 ? " (over 100)" : "") }
# The table's rows of one kind in the walk's order; a row the walk did not
# make, or made with a failure, shows why in its second column.
function rows(kind, blank,   i, k, f, fl, label) {
  for (i = 1; i <= ne; i++) {
    split(order[i], k, SUBSEP)
    if (k[1] != kind) continue
    if (!((kind SUBSEP k[2]) in row)) { printf "| %s | not reached%s %s\n", k[2], ended != "" ? ": " ended : "", blank; continue }
    split(row[kind SUBSEP k[2]], f, "\t")
    if (f[4] !~ /^ok|^paused/) { printf "| %s | %s %s\n", k[2], f[4], blank; continue }
    if (kind == "transition") {
      printf "| %s | %s | %s in %s | %s / %s | %s |\n", k[2], f[5], f[8], f[9], f[6], f[7], longest(f[10])
      continue
    }
    # A still screen with its music playing throughout is set against the
    # music floor, any other still one against the pump floor.
    if (f[3] != "still") { fl = "present"; label = "present (moves)" }
    else if (f[11] == "music") { fl = "music"; label = "music (still, music)" }
    else { fl = "pump"; label = "pump (still, " (f[11] == "" ? "music not read" : f[11]) ")" }
    printf "| %s%s | %s | %s | %s | %s | %s | %s / %s | %s / %s |\n", k[2], f[4] == "ok" ? "" : " (" f[4] ")", f[5], \
      label, ratio(f[5], fcpu[fl]), f[3] == "still" ? ratio(f[5], fcpu["pump"]) : "", per_frame(f[5], f[8]), f[6], f[7], \
      mib(f[9]), mib(f[10])
  }
}
$1 == "start_floor" { fw[++nf] = $2; fc[nf] = $3 }
$1 == "path" { path[$2] = $3 }
$1 == "floor" && $2 == "present" { pline[++np] = $0; pcpu[np] = $3 }
$1 == "floor" { fcpu[$2] = $3; fmed[$2] = $4; fp99[$2] = $5; fn[$2] = $6; fplayed[$2] = $7 }
$1 == "start" { sw = $2; sc = $3; splw = $4; splc = $5 }
$1 == "peak" { peak = $2 }
$1 == "slow" { slow = slow (slow == "" ? "" : "; ") $2 " (" $3 " ms)" }
$1 == "xserver" { failed = "the X server did not start" }
$1 == "walk" && ended == "" {
  ended = $3 ~ /^by the game/ ? "the walk ended " $3 : "the walk ended with status " $3 " (a crash, or over its time bound)"
}
$1 == "expect" { order[++ne] = $2 SUBSEP $3 }
$1 == "screen" || $1 == "transition" { row[$1 SUBSEP $2] = $0 }
END {
  print ""
  print "### " size
  if (failed != "") { print failed; exit }
  # Every floor and the game show their frames the same way, or no figure
  # here is a ratio to its floor.
  same = 1
  for (who in path) { if (the_path == "") the_path = path[who]; if (path[who] != the_path) same = 0 }
  split("floor present,floor pump,floor music,floor first,game", whos, ",")
  for (i = 1; i <= 5; i++) if (!(whos[i] in path)) { same = 0; path[whos[i]] = "(not said: it did not show a frame)" }
  if (same) print "Floors and game show their frames alike: " the_path "."
  else {
    print "**The floors do not show their frames as the game does: no ratio below holds.**"
    for (i = 1; i <= 5; i++) print "- " whos[i] ": " path[whos[i]]
    path_differs = 1
  }
  startw = median(fw, nf); startc = median(fc, nf)
  # The present floor of several runs: the run of the median CPU stands for them.
  runs = ""
  if (np > 1) {
    for (i = 1; i <= np; i++) sorted[i] = pcpu[i]
    mid = median(sorted, np)
    for (i = 1; i <= np; i++) {
      runs = runs (i > 1 ? ", " : "") pcpu[i]
      if (pcpu[i] == mid) { split(pline[i], f, "\t"); fcpu["present"] = f[3]; fmed["present"] = f[4]; fp99["present"] = f[5]; fn["present"] = f[6] }
    }
    runs = sprintf("median of %d runs: %s; ", np, runs)
  }
  printf "Floors: present %s%% of a core (%s%s ms CPU a frame; frame %s ms median, %s p99), pump %s%% (%s; %s, %s), music %s%% (%s; %s, %s; %s s of music played in the %s s).\n", \
    fcpu["present"], runs, per_frame(fcpu["present"], fn["present"]), fmed["present"], fp99["present"], fcpu["pump"], \
    per_frame(fcpu["pump"], fn["pump"]), fmed["pump"], fp99["pump"], or_dash(fcpu["music"]), \
    per_frame(fcpu["music"], fn["music"]), or_dash(fmed["music"]), or_dash(fp99["music"]), or_dash(fplayed["music"]), measure
  if (sw != "") {
    printf "Start to the first menu frame: %s ms (%s ms CPU); the first floor (the audio device and the window opened, one frame shown): %s ms (%s ms CPU), median of %d: %s times the wall, %s the CPU.\n", \
      sw, sc, startw, startc, nf, ratio(sw, startw), ratio(sc, startc)
    # The splash's fades are the game's own timing: the rest of the start is
    # what the first floor compares with. The CPU is not split: the
    # worker reads and decodes ahead behind the splash.
    if (splw != "")
      printf "Of that the splash, its first frame to its last: %s ms (%s ms CPU, the worker's reading ahead behind it included); the start outside it: %d ms, %s times the first floor's wall.\n", \
        splw, splc, sw - splw, ratio(sw - splw, startw)
  }
  print ""
  print "A screen is still when its picture once a second through its measurement and at its end is the one at its start, to the pixel; the CPU time of those looks is left out of its figure. A still screen whose music played at each of those looks is set against the music floor, any other still one against the pump floor (× pump: every still screen against it); a screen that moves against the present floor."
  print ""
  print "| screen | CPU % | floor | × floor | × pump | CPU ms a frame | frame median / p99 ms | RSS / live heap MiB on leaving |"
  print "|---|---:|---|---:|---:|---:|---:|---:|"
  rows("screen", "| | | | | | |")
  print ""
  print "| transition | fps | frames in ms | frame median / p99 ms | longest frame ms |"
  print "|---|---:|---:|---:|---:|"
  rows("transition", "| | | |")
  print ""
  printf "Peak resident set of the walk (VmHWM): %s MiB.%s\n", mib(peak), ended != "" ? " " ended "." : ""
  if (slow != "") printf "FAILED: a transition had a frame over 100 ms: %s.\n", slow
  if (path_differs) exit 3
}
