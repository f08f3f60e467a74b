# The bar chart of docs/performance.md, from the data files of ratios.py,
# which runs it with the goals it checks:
#   gnuplot -e "dir='DIR'; out='DIR/performance.png'; line_goal=1.2; frame_goal=1.0" bench/ratios.gnuplot
set terminal pngcairo size 1100,900 font "DejaVu Sans,11"
set output out
set multiplot layout 2,1
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set key top left autotitle columnheader
set grid ytics
set rmargin 10
set xtics nomirror
set logscale y
set yrange [0.1:*]
set title "Time per 320-pixel line / memcpy of 640 bytes (even source start; log scale, lower is faster)"
set arrow 1 from graph 0, first line_goal to graph 1, first line_goal nohead dashtype 2 lc rgb "#c00000"
set label 1 sprintf("goal %g", line_goal) at graph 1.01, first line_goal tc rgb "#c00000"
plot for [c=2:*] dir."/lines.dat" using c:xtic(1)
unset arrow 1
unset label 1
unset logscale y
set yrange [0:*]
set title "Frame time / eight-layer copy floor (lower is faster; screen2 and screen3 have eight layers)"
set arrow 2 from graph 0, first frame_goal to graph 1, first frame_goal nohead dashtype 2 lc rgb "#c00000"
set label 2 sprintf("goal %g", frame_goal) at graph 1.01, first frame_goal tc rgb "#c00000"
plot for [c=2:*] dir."/frames.dat" using c:xtic(1)
unset multiplot
