# The web build's chart in docs/performance.md, from bench/web_ratios.py's
# data file, which runs it with the goal it checks:
#   gnuplot -e "dir='DIR'; out='DIR/performance-web.png'; goal=0.8" bench/web.gnuplot
set terminal pngcairo size 900,420 font "DejaVu Sans,11"
set output out
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set key off
set grid ytics
set rmargin 10
set xtics nomirror
set yrange [0:*]
set title "Whole playlist, frames per second / native SSE2 (higher is faster; the module in headless Chromium)"
set arrow 1 from graph 0, first goal to graph 1, first goal nohead dashtype 2 lc rgb "#c00000"
set label 1 sprintf("goal %g", goal) at graph 1.01, first goal tc rgb "#c00000"
plot dir."/web.dat" using 2:xtic(1) lc rgb "#4477aa"
